// The trace list.
#include "standards/dialogs/ListBoxTrace.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/records/Trace.h"

#include <QPainter>

// Shows traces in the pictured list with a sample three row heights wide. The base keeps bare
// const void* pointers, and the casts back to CRTrace hold because AddTrace puts in nothing else.
CListBoxTrace::CListBoxTrace(QWidget* parent) : CListBoxPictured(3, parent) {}

int CListBoxTrace::MeasureItemHeight() const
{
    // Integer halves: a text height of 15 gives 15 + 7 = 22.
    const int text = fontMetrics().height();
    return text + text / 2;
}

void CListBoxTrace::PaintPicture(QPainter& painter, const QRect& area, const void* object) const
{
    CRGdipGraphics g(painter);
    DrawSamplePlus(*static_cast<const CRTrace*>(object), g,
                   RECT{area.left() + 1, area.top() + 1, area.right(), area.bottom()});
}

int CListBoxTrace::AddTrace(const CRTrace* trace) { return AddObject(trace->Desc, trace); }

const CRTrace* CListBoxTrace::GetTrace(int row) const { return static_cast<const CRTrace*>(GetObject(row)); }

const CRTrace* CListBoxTrace::GetSelTrace() const { return static_cast<const CRTrace*>(GetSelObject()); }

int CListBoxTrace::FindDesc(const QString& desc) const
{
    // Compares with regard to case, unlike the sort order, so the rows are searched one by one.
    for (int i = 0; i < count(); ++i) {
        if (GetTrace(i)->Desc == desc)
            return i;
    }
    return -1;
}
