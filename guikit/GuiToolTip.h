// The tooltip window of a root: asks the element under a resting mouse for a tip and lets the
// element paint it; rows also show a message just above themselves with it.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QWidget>

class CRGui;
class CRGuiRoot;

class CRGuiToolTip : public QWidget {
public:
    enum : int { ModeHidden = 0, ModePoint = 1, ModeAboveRow = 2 };

    explicit CRGuiToolTip(CRGuiRoot* root);
    ~CRGuiToolTip() override;

    // Every event of the root, before the root handles it.
    void RelayEvent(QEvent* e);
    // A tip for the element under a screen point (its top edge 24 pixels below the point).
    void ShowAtPoint(int screenX, int screenY, CRGui* element, const QString& text);
    // A message centred above a row; it stays until the row hides it.
    void ShowAboveRow(CRGui* row, const QString& text);
    // A null text keeps the text held.
    void Show(CRGui* owner, const RECT& screenRect, int mode, const QString* text);
    void Hide();

    const QString& GetText() const { return m_strText; }
    int GetMode() const { return m_nMode; }
    bool IsShown() const { return m_bShown != 0; }
    CRGui* GetOwner() const { return m_pOwner; }
    RECT GetWindowRect() const { return m_rect; }
    POINT GetHoverPoint() const { return m_hover; }

    std::int32_t m_nMargin = 4;
    COLORREF m_clrBack = RGB(255, 255, 225);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::int32_t m_nMode = ModeHidden;
    std::int32_t m_bShown = 0;
    RECT m_rect;
    QString m_strText;
    POINT m_hover;
    CRGui* m_pOwner = nullptr;
    CRGuiRoot* m_pRoot;
};
