// The size grip and the anchored layout of a resizable dialog.
#include "vrnoExcel/widgets/DlgAnchor.h"

#include "guikit/GuiSmallCtrls.h"

#include <QStyle>
#include <QWidget>

// Makes a dialog's controls follow its right and bottom borders. Attach records the client size
// and the rectangles of the listed controls, OnSize lays them out from that record plus the growth
// since, and Remember takes a new record. OnSize has to be called after a resize; nothing here
// listens for one. The grip answers hits as the lower right corner and is listed like any other
// control.
int CRWndSzGrip::OnNcHitTest(QPoint local) const
{
    const int plain = rect().contains(local) ? HTCLIENT : 0;
    return plain == HTCLIENT ? HTBOTTOMRIGHT : plain;
}

CRDlgAnchor::CRDlgAnchor(bool withGrip) : m_withGrip(withGrip) {}

CRDlgAnchor::~CRDlgAnchor()
{
    // The grip is the anchor list's, though Qt parents it to the dialog.
    delete m_grip.data();
}

RECT CRDlgAnchor::RectOf(const QWidget& w)
{
    const QRect g = w.geometry();
    // Right and bottom are exclusive here, unlike QRect::right(), so that right - left is the
    // width.
    return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void CRDlgAnchor::Add(QWidget* control, int flags)
{
    if (!control)
        return;
    Entry entry{control, flags, {}};
    if (m_parent)
        entry.rect = RectOf(*control);
    m_anchors.insert(m_anchors.begin(), entry);
}

void CRDlgAnchor::Attach(QWidget* parent)
{
    m_parent = parent;
    if (!parent)
        return;
    const QRect client = parent->rect();
    m_client = RECT{0, 0, client.width(), client.height()};
    // A second Attach finds the grip still there and makes no other.
    if (m_withGrip && !m_grip) {
        auto* grip = new CRWndSzGrip(parent);
        grip->setObjectName(QStringLiteral("CRWndSzGrip"));
        const QSize size = grip->sizeHint();
        grip->setGeometry(m_client.right - size.width(), m_client.bottom - size.height(), size.width(), size.height());
        grip->show();
        m_grip = grip;
        Add(grip, MoveX | MoveY);
    }
    Remember();
}

void CRDlgAnchor::Remember()
{
    if (!m_parent)
        return;
    m_client = RECT{0, 0, m_parent->width(), m_parent->height()};
    for (Entry& e : m_anchors)
        if (e.control)
            e.rect = RectOf(*e.control);
}

void CRDlgAnchor::OnSize()
{
    if (!m_parent)
        return;
    const int dx = m_parent->width() - m_client.right;
    const int dy = m_parent->height() - m_client.bottom;
    for (const Entry& e : m_anchors) {
        if (!e.control)
            continue;
        // Starting from the record and not from the present place keeps repeated calls from adding
        // up.
        RECT r = e.rect;
        if (dx != 0) {
            // Moving shifts both edges, sizing the right one alone: with dx 60, 100..175 moves to
            // 160..235, while 3..273 stretches to 3..333.
            if (e.flags & MoveX)
                r.left += dx;
            if (e.flags & (MoveX | SizeX))
                r.right += dx;
        }
        if (dy != 0) {
            if (e.flags & MoveY)
                r.top += dy;
            if (e.flags & (MoveY | SizeY))
                r.bottom += dy;
        }
        e.control->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void CRDlgAnchor::Redraw()
{
    if (!m_parent)
        return;
    for (const Entry& e : m_anchors)
        if (e.control)
            e.control->update();
    m_parent->update();
}

void LimitSizingRect(int edge, RECT& rect, int minWidth, int minHeight) { ClampSizing(edge, rect, minWidth, minHeight); }
