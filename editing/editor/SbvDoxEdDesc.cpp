// Descriptions through the description dialog, and measurements and annotations started from
// favourites.
#include "editing/editor/SbvDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxDescVals.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/records/Trace.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// White text would not show on the dialog's white.
constexpr COLORREF kShownForWhite = 0xC0C0C0;

}  // namespace

// Three cases are tried in order: the annotation being edited, the measurement being edited, then
// the measurements of a multiple selection. A measurement is changed through a CSbvDoxActTkoDesc
// action, and a dialog that is cancelled or closed without a change creates none.
void CSbvDoxEd::EditDescription()
{
    const RDoxViewMap* view = GetViewMap();
    if (const CSbvDoxAno* ano = GetEditAno()) {
        EditAnoDesc(*ano);
        return;
    }
    RDoxDescVals vals;
    vals.Kind = 1;
    vals.FontAllowed = 1;
    if (const CSbvDoxTko* tko = GetEditTko()) {
        if (const CRFont* font = tko->GetFont())
            vals.Font = *font;
        const CRTrace* trace = tko->GetTrace();
        const COLORREF text = trace ? trace->TextColor : 0;
        vals.BkColor = kWhite;
        vals.TextColor = text == kWhite ? kShownForWhite : text;
        vals.Text = tko->GetDisplayDesc();
        POINT at{};
        if (tko->GetPtCount() > 0 && view) {
            // The dialog opens over the label: moving it moves the label.
            bool fixed = false;
            at = m_window.WndToScreen(view->DwgToWnd(tko->GetLabelPos(fixed)));
            vals.Placed = 1;
            vals.X = at.x;
            vals.Y = at.y;
            vals.LabelMoved = fixed ? 1 : 0;
        }
        // EditDesc writes its answers back into vals, so the text shown has to be kept beforehand
        // to tell a real edit from a plain OK.
        const QString shown = vals.Text;
        if (!m_window.EditDesc(vals))
            return;
        // LabelMoved goes in with the flag set by GetLabelPos, so the flag by itself does not
        // prove a move. Where a position was given, it must also differ from the one the dialog
        // opened at.
        const bool moved = vals.LabelMoved && (!vals.Placed || vals.X != at.x || vals.Y != at.y);
        if (!vals.FontChanged && !vals.TextColorChanged && !moved && vals.Text == shown)
            return;
        POINT label{};
        if (vals.LabelMoved && view)
            label = view->WndToDwg(m_window.ScreenToWnd(POINT{vals.X, vals.Y}));
        // A colour left as shown keeps the trace's own.
        const COLORREF color = vals.TextColorChanged ? vals.TextColor : text;
        // The text is cut to kMaxDescChars, and a null font stands for a font that was not
        // changed. The label stays at 0, 0 unless LabelMoved is set, which is why the flag is
        // passed beside it.
        DoAction(std::make_unique<CSbvDoxActTkoDesc>(this, vals.Text.left(kMaxDescChars),
                                                     vals.FontChanged ? &vals.Font : nullptr, label.x, label.y,
                                                     vals.LabelMoved != 0, color));
        return;
    }
    const CSorbelDwg* dwg = GetDwg();
    if (m_tool != ToolMultSel || !dwg || dwg->GetSelection().empty())
        return;
    // The selected measurements' common description, or a mark that they differ.
    bool first = true;
    // Descriptions "Wall", "Wall", "Door" end as "<various>". The flag, not an empty text, marks
    // the first measurement, because a description may itself be empty.
    for (const CSbvDox* dox : dwg->GetSelection()) {
        if (!dox->IsTko())
            continue;
        const QString desc = dox->GetDisplayDesc();
        if (first)
            vals.Text = desc;
        else if (desc != vals.Text)
            vals.Text = QStringLiteral("<various>");
        first = false;
    }
    // Still set means that the selection holds no measurement, so there is nothing to describe.
    if (first)
        return;
    const QString shown = vals.Text;
    if (!m_window.EditDesc(vals) || vals.Text == shown)
        return;
    DoAction(std::make_unique<CSbvDoxActTkoDesc>(this, vals.Text.left(kMaxDescChars), nullptr, 0, 0, false, 0,
                                                 false));
}

void CSbvDoxEd::UseFavourite(const CSbvFav& fav, bool keepLinkTarget, bool repeat)
{
    CSorbelDwg* dwg = GetDwg();
    // When the commit is refused, nothing of the favourite or of an earlier repeat has been
    // touched yet.
    if (!dwg || !Commit(true, true, false, 1))
        return;
    if (fav.GetType() == CSbvFav::TypeTko) {
        if (!CheckPageScale(0))
            return;
        const std::unique_ptr<CSbvDox> made = fav.CreateDoxel();
        const auto* from = dynamic_cast<const CSbvDoxTko*>(made.get());
        if (!from)
            return;
        // What the favourite measures and shows; its points stay with the favourite.
        auto tko = std::make_unique<CSbvDoxTko>(dwg);
        tko->SetDesc(from->GetDesc());
        tko->SetFont(from->GetFont());
        if (const CRTrace* trace = from->GetTrace())
            tko->SetTrace(*trace, from->GetExtInst());
        StartTool(ToolNewTko, std::move(tko), false);
        // Comes after StartTool because the rubber band is worked out from the measurement being
        // edited and the current tool.
        ShowRubberFromLast(0);
        m_keep = 0;
        return;
    }
    if (fav.GetType() != CSbvFav::TypeAno)
        return;
    // An earlier repeat is dropped first, so a favourite used without repeat also ends the
    // previous one's.
    m_repeatCmd = 0;
    m_favCopy.reset();
    m_favKeepLink = keepLinkTarget ? 1 : 0;
    if (repeat) {
        m_repeatCmd = RDoxEdCmd::RepeatFav;
        // The repeat outlives this call, so it keeps a clone and not the caller's reference.
        // CompleteAno posts m_repeatCmd, and the command then starts from this copy.
        m_favCopy = fav.Clone();
    }
    StartAnoFromFav(fav, keepLinkTarget);
}
