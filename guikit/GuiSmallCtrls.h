// Small control helpers: the sizing clamp of dialogs, an icon button, an edit that selects its
// whole text on focus, and the drag outline drawn over a window while shapes are dragged across
// it.
#pragma once

#include "foundation/XORItem.h"
#include "platform/wintypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <vector>

class QPainter;
class QWidget;

// Sizing edges of a window being sized.
enum : int {
    WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

// Keeps the rectangle at least the minimum size, moving the edge being dragged.
void ClampSizing(int edge, RECT& rect, int minWidth, int minHeight);

class CRXButtonIcon : public QPushButton {
public:
    explicit CRXButtonIcon(QWidget* parent = nullptr);
    explicit CRXButtonIcon(const QString& text, QWidget* parent = nullptr);

    // The icon resource ":/Veltrano/ICON/<id>" (magenta transparent) at width × height; a
    // height below 1 takes the width. False when the icon is missing.
    bool SetIcon(int iconId, int width, int height);
};

class CREditSel : public QLineEdit {
public:
    explicit CREditSel(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
};

// Draws one shape of a drag outline moved by (dx, dy); a rectangle or ellipse with fewer than
// two points draws nothing.
void DrawXORItem(QPainter& painter, const CRXORItem& item, int dx, int dy);

// The outline of the dragged shapes, painted on an overlay above the window: showing it at
// a point draws it there, hiding it takes it away.
class CRDragGhost {
public:
    explicit CRDragGhost(QWidget* window);
    ~CRDragGhost();
    CRDragGhost(const CRDragGhost&) = delete;
    CRDragGhost& operator=(const CRDragGhost&) = delete;

    void AddShape(std::unique_ptr<CRXORItem> shape);
    void Show(int x, int y);
    void Hide();
    // The offsets at which outlines stand on the window now.
    const std::vector<POINT>& GetShownOffsets() const { return m_shown; }
    const std::vector<std::unique_ptr<CRXORItem>>& GetShapes() const { return m_shapes; }

    std::int32_t m_bShown = 0;
    std::int32_t m_nOriginX = 0;
    std::int32_t m_nOriginY = 0;
    std::int32_t m_nCurX = 0;
    std::int32_t m_nCurY = 0;

private:
    // Drawing an outline where one stands takes it away, as inverting twice does.
    void Toggle(POINT offset);

    QPointer<QWidget> m_pWindow;
    std::unique_ptr<QWidget> m_pOverlay;
    std::vector<POINT> m_shown;
    std::vector<std::unique_ptr<CRXORItem>> m_shapes;
};
