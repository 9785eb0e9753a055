// The tooltip window: shown when the mouse rests over an element that has a tip, or above a row
// that shows a message, and painted by the element it belongs to.
#include "guikit/GuiToolTip.h"

#include "foundation/QtRect.h"
#include "foundation/ScreenFns.h"
#include "guikit/Gui.h"
#include "guikit/GuiRoot.h"

#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

// Shows a small window whose inside is painted by the element that owns it. While it is hidden,
// RelayEvent answers a tooltip event by asking the root for a tip at that point. While a tip shown
// at a point is up, the same method hides it once the mouse leaves the owner or presses a button.
// A tip above a row ignores these events and stays until it is hidden or replaced.
CRGuiToolTip::CRGuiToolTip(CRGuiRoot* root)
    : QWidget(root, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_pRoot(root)
{
    // Disabled: the tip never takes the mouse, the focus or the activation.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CRGuiToolTip::~CRGuiToolTip() = default;

void CRGuiToolTip::Show(CRGui* owner, const RECT& screenRect, int mode, const QString* text)
{
    m_nMode = mode;
    m_pOwner = owner;
    m_rect = screenRect;
    // A null text keeps the one already held, which is empty after Hide.
    if (text)
        m_strText = *text;
    setGeometry(ToQRect(screenRect));
    show();
    raise();
    update();
    m_bShown = 1;
}

void CRGuiToolTip::Hide()
{
    // The fields below are reset even when the window is already invisible.
    if (isVisible())
        hide();
    m_nMode = ModeHidden;
    m_bShown = 0;
    m_strText.clear();
    m_pOwner = nullptr;
}

void CRGuiToolTip::ShowAtPoint(int screenX, int screenY, CRGui* element, const QString& text)
{
    int widthUsed = 0;
    // Lines wrap at about four inches, going by the root's horizontal resolution.
    const int limit = 4 * m_pRoot->GetDpiX();
    const int h = m_pRoot->MeasureWrapped(text, limit, nullptr, &widthUsed);
    // Placed 24 below the point, with the margin on both sides: text of 100 x 15 and a margin of 4
    // give a window of 108 x 23.
    RECT r{screenX, screenY + 24, screenX + widthUsed + 2 * m_nMargin, screenY + 24 + h + 2 * m_nMargin};
    KeepRectOnScreenRect(r);
    Show(element, r, ModePoint, &text);
}

void CRGuiToolTip::ShowAboveRow(CRGui* row, const QString& text)
{
    const RECT rr = row->GetRect();
    // The margins taken off here return in the window's width, which keeps it centred. For a row
    // from 0 to 200, a margin of 5 and text 100 wide, left is (190 - 100) / 2 = 45 and the window
    // spans 45 to 155.
    const int inner = (rr.right - rr.left) - 2 * m_nMargin;
    int w = 0;
    const int h = m_pRoot->MeasureWrapped(text, inner, nullptr, &w);
    // Centred on the row, its lower edge on the row's upper edge; not moved onto the screen.
    const int left = rr.left + (inner - w) / 2;
    const int top = rr.top - 2 * m_nMargin - h;
    const QPoint screen = m_pRoot->mapToGlobal(QPoint(left, top));
    const RECT r{screen.x(), screen.y(), screen.x() + w + 2 * m_nMargin, screen.y() + h + 2 * m_nMargin};
    Show(row, r, ModeAboveRow, &text);
}

void CRGuiToolTip::RelayEvent(QEvent* e)
{
    if (!m_bShown) {
        if (e->type() == QEvent::ToolTip) {
            const QPoint global = static_cast<QHelpEvent*>(e)->globalPos();
            m_hover = {global.x(), global.y()};
            m_pRoot->ShowToolTip(global.x(), global.y(), *this);
        }
        return;
    }
    if (m_nMode != ModePoint)
        return;
    switch (e->type()) {
    case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        // Without an owner there is no rectangle to test the pointer against.
        if (!m_pOwner) {
            Hide();
            break;
        }
        const RECT owner = m_pOwner->GetScreenRect();
        if (!owner.Contains(POINT{global.x(), global.y()}))
            Hide();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Leave:
        Hide();
        break;
    default:
        break;
    }
}

void CRGuiToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_clrBack));
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep it visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Two less than the margin, which leaves the owner 4 more each way than the measured text.
    const int inset = m_nMargin - 2;
    const RECT inner{inset, inset, width() - inset, height() - inset};
    if (m_pOwner)
        m_pOwner->PaintToolTip(painter, inner, *this);
}
