// Generated dimension annotations.
#include "editing/actions/ActDimGen.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/Geometry.h"
#include "foundation/ScanPoly.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <climits>
#include <cmath>

namespace {

// Without an image the offset is that of a 400 dots-per-inch sheet.
constexpr int kDpiWithoutImage = 400;

}  // namespace

CSbvDoxActDimGen::CSbvDoxActDimGen(CSbvDoxEd* editor, UINT command, int segment)
    : CSbvDoxAct(editor, 0), m_segment(segment), m_command(command)
{
    const CSorbelDwg* dwg = editor ? editor->GetDwg() : nullptr;
    const int dpi = dwg && dwg->GetImg() && dwg->GetDpiX() > 0 ? dwg->GetDpiX() : kDpiWithoutImage;
    m_offset = int(std::floor(dpi * 0.25 + 0.5));
}

void CSbvDoxActDimGen::Do()
{
    m_generated.clear();
    if (CSbvDox* work = m_editor->GetEditDox()) {
        ApplyTo(work, 0);
    } else if (CSorbelDwg* dwg = m_editor->GetDwg()) {
        // Each looked up in turn: the new dimensions join the drawing while the selection is walked.
        for (const RDoxRef& ref : Targets(*dwg))
            if (CSbvDox* dox = ref.Find(*dwg))
                ApplyTo(dox, 1);
    }
    m_editor->GetWindow().InvalidateAll();
    AnnounceDoxSetChanged();
}

void CSbvDoxActDimGen::Undo()
{
    // Database messages are not shown: a dimension that stays is the user's to delete.
    QString error;
    for (const RDoxRef& dim : m_generated)
        RemoveNewDox(*m_editor, dim, error);
    m_generated.clear();
    m_editor->GetWindow().InvalidateAll();
    AnnounceDoxSetChanged();
}

void CSbvDoxActDimGen::ApplyTo(CSbvDox* dox, int)
{
    const auto* tko = dynamic_cast<const CSbvDoxTko*>(dox);
    const CSorbelDwg* dwg = m_editor->GetDwg();
    if (!tko || !dwg || m_command < CmdHorz || m_command > CmdParPerp)
        return;
    if (m_command <= CmdHorzVert) {
        // Above and right of the measurement as the page shows it, whatever its rotation.
        RECT r = tko->GetBoundRect(nullptr, 0);
        dwg->DwgToImgRect(r);
        if (m_command != CmdVert)
            AddDim(*tko, dwg->ImgToDwg(r.left, r.top - m_offset), dwg->ImgToDwg(r.right, r.top - m_offset));
        if (m_command != CmdHorz)
            AddDim(*tko, dwg->ImgToDwg(r.right + m_offset, r.top), dwg->ImgToDwg(r.right + m_offset, r.bottom));
        return;
    }
    const int n = tko->GetPtCount();
    POINT a{};
    POINT b{};
    if (m_segment < 0 || m_segment >= n || !tko->GetPoint(m_segment, a) ||
        !tko->GetPoint(m_segment + 1 == n ? 0 : m_segment + 1, b))
        return;
    // In a frame where the segment runs along the x axis the dimensions are horizontal and
    // vertical again.
    CRRotXform turn;
    turn.SetFromLine(a.x, a.y, b.x, b.y);
    RECT r{INT_MAX, INT_MAX, 0, 0};
    std::vector<POINT> pts;
    tko->GetAllPoints(pts, nullptr);
    for (const POINT& p : pts)
        ExtendRectByPoint(r, turn.FromFrame(p));
    AddDim(*tko, turn.ToFrame({r.left, r.top - m_offset}), turn.ToFrame({r.right, r.top - m_offset}));
    if (m_command == CmdParPerp)
        AddDim(*tko, turn.ToFrame({r.right + m_offset, r.top}), turn.ToFrame({r.right + m_offset, r.bottom}));
}

void CSbvDoxActDimGen::AddDim(const CSbvDoxTko& tko, POINT a, POINT b)
{
    CSorbelDwg* dwg = m_editor->GetDwg();
    auto dim = std::make_unique<CSbvDoxAnoDim>(dwg);
    dim->LoadDefaultProps();
    // In the measurement's colour: its line, else its points.
    if (const CRTrace* trace = tko.GetTrace()) {
        if (trace->LineStyle != CRTrace::LineNone)
            dim->SetLineColor(trace->LineColor);
        else if (trace->PtStyle != CRTrace::PtNone)
            dim->SetLineColor(trace->PtColor);
    }
    dim->SetPage(tko.GetVals().Page);
    dim->AddPoint(a.x, a.y, false);
    dim->AddPoint(b.x, b.y, false);
    dim->StampCreated();
    QString error;
    if (CSbvDox* added = AddNewDox(*m_editor, std::move(dim), error))
        m_generated.emplace_back(*added);
}
