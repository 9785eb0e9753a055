// The trace preview window.
#include "standards/dialogs/WndTracePrvw.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/records/Trace.h"

#include <QPainter>

// Paints the trace given by its owner on white inside a sunken frame. The trace is read at paint
// time, so a change made in place shows with the next repaint, and calling SetTrace again with the
// same pointer is enough to ask for one.
CWndTracePrvw::CWndTracePrvw(QWidget* parent, const CRTrace* trace) : QFrame(parent), m_trace(trace)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(120, 120);
}

void CWndTracePrvw::SetTrace(const CRTrace* trace)
{
    m_trace = trace;
    update();
}

void CWndTracePrvw::paintEvent(QPaintEvent* e)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own; a widget may
        // have one active painter at a time.
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.fillRect(inside, Qt::white);
        if (m_trace && !m_trace->IsUnset()) {
            painter.setClipRect(inside);
            painter.setRenderHint(QPainter::Antialiasing);
            CRGdipGraphics g(painter);
            // QRect's right and bottom are the last pixels inside, the RECT's lie one past them:
            // left 2 and width 116 give right() 117 and a RECT right of 118.
            DrawPreviewPlus(*m_trace, g, RECT{inside.left(), inside.top(), inside.right() + 1, inside.bottom() + 1},
                            false);
        }
    }
    QFrame::paintEvent(e);
}
