// An image-and-text label: the project name and current drawing on the project tool bar, a
// label of the item tool bar, the drawing selector. Text that does not fit shows whole in a
// tooltip while the cursor is over it.
#pragma once

#include "foundation/ImageList.h"
#include "platform/wintypes.h"

#include <QBasicTimer>
#include <QFont>
#include <QWidget>

#include <memory>

class CRWndImgLst : public QWidget {
    Q_OBJECT
public:
    // The image list stays the caller's.
    explicit CRWndImgLst(const RImageList* images = nullptr, QWidget* parent = nullptr);
    ~CRWndImgLst() override;

    // A child of the parent at the rectangle (client coordinates of the parent).
    BOOL Create(QWidget* parent, const RECT& rect, int id);
    // Replaces the font by one of the face at a size in tenths of a point, and repaints.
    void SetFont(int pointTenths, const QString& face);
    // The font used while item data is set.
    void SetSecondFont(int pointTenths, const QString& face);

    void SetImage(int index) { m_image = index; }
    int GetImage() const { return m_image; }
    void SetText(const QString& text) { m_text = text; }
    const QString& GetText() const { return m_text; }
    void SetItemData(const void* data) { m_itemData = data; }
    const void* GetItemData() const { return m_itemData; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    // Repaints when the window exists.
    void Refresh();

    RECT GetScreenRect() const;
    // Where the text goes, in client coordinates: right of the image (as wide as the client
    // is high, less 2) when there is one.
    QRect TextArea() const;
    bool TextFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    const QFont& PaintFont() const;
    void HideTip();

    const RImageList* m_images;
    int m_image = -1;
    const void* m_itemData = nullptr;
    COLORREF m_textColor;
    QString m_text;
    std::unique_ptr<QFont> m_font;
    std::unique_ptr<QFont> m_secondFont;
    QBasicTimer m_tipTimer;
    bool m_tipShown = false;
};
