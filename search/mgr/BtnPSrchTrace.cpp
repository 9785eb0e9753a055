// The trace button of the pattern and review dialogs.
#include "search/mgr/BtnPSrchTrace.h"

#include "search/run/PSrchSearch.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/records/Trace.h"
#include "model/search/PSrchPatDef.h"

#include <QPainter>

// Draws a trace as a swatch with its description beside it. The trace is read again from its
// stream text on each paint, from the search when one is set and otherwise from the pattern, so a
// change in either needs only a repaint. The setters keep bare pointers, so both objects must stay
// alive while they are set here.
CBtnPSrchTrace::CBtnPSrchTrace(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void CBtnPSrchTrace::SetPattern(const CPSrchPatDef* pattern)
{
    m_pattern = pattern;
    update();
}

void CBtnPSrchTrace::SetSearch(const CPSrchSearch* search)
{
    m_search = search;
    update();
}

QString CBtnPSrchTrace::TraceText() const
{
    if (m_search)
        return m_search->GetTraceInView();
    return m_pattern ? m_pattern->TraceText : QString();
}

QSize CBtnPSrchTrace::sizeHint() const
{
    const int h = fontMetrics().height() + 8;
    return {2 * h + fontMetrics().horizontalAdvance(QStringLiteral("Pattern Search Trace")) + 12, h};
}

void CBtnPSrchTrace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().base());
    const QString text = TraceText();
    if (text.isEmpty())
        return;
    CRTrace trace;
    trace.FromStr(text, true);
    // The swatch: twice the height less 2 wide, the height less 2 high, one pixel in.
    const int h = r.height();
    // With a height of 24 and the left edge at 0, the swatch runs from 2 to 46 across and from 2
    // to 22 down; the label then starts at 51.
    const RECT swatch{r.left() + 1 + 1, r.top() + 1 + 1, r.left() + 1 + 2 * h - 2 - 1, r.top() + 1 + h - 2 - 1};
    {
        // The inner block ends the graphics wrapper before the painter is used again for the text.
        CRGdipGraphics g(painter);
        DrawSamplePlus(trace, g, swatch);
    }
    painter.setPen(palette().text().color());
    const QRect label(int(swatch.right) + 1 + 4, r.top(), r.right() - int(swatch.right) - 4, h);
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, trace.Desc);
}
