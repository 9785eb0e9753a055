// Search patterns, drawing searches and matches: turns, copies, sorting and deletion.
#include "model/search/PSrchPatDef.h"

#include <algorithm>

// Keeps the in-memory rules for patterns, their searches and matches: quarter-turn codes, sizes,
// sorting, deletion and refinement lookup. A pattern owns its searches by unique pointer and a
// search holds its matches by value, so sorting or deleting matches invalidates pointers into that
// list. Refinement indexes are shared by the expansion and trace methods, where a negative index
// means the pattern itself.
int RotDegToCode(int degrees)
{
    switch (degrees) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

// A turn and its inverse add up to a full circle, so 1 and 3 swap while 0 and 2 undo themselves.
int RotCodeInverse(int code)
{
    switch (code) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
    }
}

namespace {

SIZE TurnedSize(const CPSrchBitmap& mask, int rotDsp)
{
    if (mask.GetWidth() == 0 || mask.GetHeight() == 0)
        return {};
    // Odd turns swap the sides: a 40 by 20 image with rotDsp 1 gives 20 by 40.
    if (rotDsp == 1 || rotDsp == 3)
        return {mask.GetHeight(), mask.GetWidth()};
    return {mask.GetWidth(), mask.GetHeight()};
}

}  // namespace

POINT CPSrchMch::GetCenter() const
{
    // Adding 1 rounds odd sizes up: Left 100 and width 5 give 103, width 4 gives 102.
    return {Left + (Image.GetWidth() + 1) / 2, Top + (Image.GetHeight() + 1) / 2};
}

SIZE CPSrchMch::GetImageSize() const { return TurnedSize(Image, RotDsp); }

SIZE CPSrchMch::GetExpandedSize() const { return TurnedSize(Expanded, RotDsp); }

CPSrchRefine::~CPSrchRefine() = default;

CPSrchDwgSrch::~CPSrchDwgSrch() = default;

void CPSrchDwgSrch::SortMatches(int mode, int index)
{
    // An index out of range falls back to the nearest refinement rank instead of reading outside
    // RefRanks.
    index = std::clamp(index, 0, int(CPSrchMch::RefineMax) - 1);
    // std::sort needs these strict comparisons, and it leaves matches with equal keys in no
    // particular order.
    std::sort(Matches.begin(), Matches.end(), [mode, index](const CPSrchMch& a, const CPSrchMch& b) {
        switch (mode) {
        case SortLeft: return a.Left < b.Left;
        case SortRank: return a.Rank > b.Rank;
        default: return a.RefRanks[size_t(index)] > b.RefRanks[size_t(index)];
        }
    });
}

void CPSrchDwgSrch::DeleteMatch(int index)
{
    if (index >= 0 && index < int(Matches.size()))
        Matches.erase(Matches.begin() + index);
}

void CPSrchDwgSrch::DeleteKept()
{
    std::erase_if(Matches, [](const CPSrchMch& m) { return m.Kept; });
}

void CPSrchDwgSrch::DeleteUnkept()
{
    std::erase_if(Matches, [](const CPSrchMch& m) { return !m.Kept; });
}

void CPSrchDwgSrch::ClearExpanded()
{
    for (CPSrchMch& m : Matches)
        m.Expanded = CPSrchBitmap();
}

CPSrchPatDef::~CPSrchPatDef() = default;

CPSrchDwgSrch* CPSrchPatDef::AddDwgSrch(std::unique_ptr<CPSrchDwgSrch> search)
{
    // The search is dereferenced here, so it must not be null, and this has to come before the
    // move empties the pointer.
    search->PatDefID = PatDefID;
    Searches.push_back(std::move(search));
    return Searches.back().get();
}

void CPSrchPatDef::RemoveDwgSrch(const CPSrchDwgSrch* search)
{
    // Matches by address and destroys the search, so the caller's pointer dangles afterwards.
    std::erase_if(Searches, [search](const auto& s) { return s.get() == search; });
}

bool CPSrchPatDef::SetExpand(int index, int width, int height)
{
    if (index < 0) {
        ExpWd = width;
        ExpHt = height;
        return true;
    }
    if (index >= int(Refines.size()))
        return false;
    Refines[size_t(index)].ExpWd = width;
    Refines[size_t(index)].ExpHt = height;
    return true;
}

bool CPSrchPatDef::AddRefine(const CPSrchBitmap& mask, const QString& traceText, int expWd, int expHt, int selPcnt)
{
    // A match keeps ten refinement ranks.
    if (Refines.size() >= size_t(CPSrchMch::RefineMax))
        return false;
    CPSrchRefine refine;
    refine.Mask = mask;
    refine.TraceText = traceText;
    refine.ExpWd = expWd;
    refine.ExpHt = expHt;
    refine.SelPcnt = selPcnt;
    Refines.push_back(std::move(refine));
    return true;
}

void CPSrchPatDef::RemoveLastRefine()
{
    if (!Refines.empty())
        Refines.pop_back();
}

const QString& CPSrchPatDef::GetTraceText(int index) const
{
    if (index >= 0 && index < int(Refines.size()))
        return Refines[size_t(index)].TraceText;
    return TraceText;
}

void CPSrchPatDef::SetTraceText(int index, const QString& text, const QString& desc)
{
    if (index >= 0 && index < int(Refines.size())) {
        Refines[size_t(index)].TraceText = text;
        return;
    }
    TraceText = text;
    TraceDesc = desc;
}

double CPSrchPatDef::GetSizeInches(double* height) const
{
    // Each axis uses its own resolution: 600 pixels at 300 dpi give 2.0 inches.
    if (height)
        *height = DpiY > 0 ? double(Pattern.GetHeight()) / DpiY : 0.0;
    return DpiX > 0 ? double(Pattern.GetWidth()) / DpiX : 0.0;
}

void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out)
{
    // The page goes in as passed: "D1", 0 and "All" give "D1-0-All".
    out = QString::asprintf("%s-%d-%s", drawingId.toUtf8().constData(), page, areaId.toUtf8().constData());
}
