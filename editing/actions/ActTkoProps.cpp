// Property actions of takeoff measurements.
#include "editing/actions/ActTkoProps.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActKeys.h"
#include "editing/actions/ActStore.h"
#include "drawing/fields/TraceDSrc.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/extensions/SbvExtInst.h"
#include "foundation/Font.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/TkoBrkdn.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"

namespace {

// Gives null both for no doxel and for one of another kind, so the actions can skip either with a
// single test.
CSbvDoxTko* AsTko(CSbvDox* dox) { return dox && dox->IsTko() ? static_cast<CSbvDoxTko*>(dox) : nullptr; }

// The measurement's values as they are, for a trace change to restore.
std::unique_ptr<CRTraceTko> SaveTrace(const CSbvDoxTko& tko, const QString& newExtId)
{
    auto saved = std::make_unique<CRTraceTko>();
    saved->Freeze = tko.GetTrFreeze() ? 1 : 0;
    if (const CRTrace* trace = tko.GetTrace())
        saved->Trace.Copy(*trace);
    // The instance is kept only when the new trace replaces it by one of another template.
    if (const CSbvExtInst* inst = tko.GetExtInst(); inst && inst->ExtID != newExtId)
        saved->ExtInst = inst->Copy();
    // Separate copies, so that later changes to the measurement's values do not reach the saved
    // ones.
    for (const auto& value : tko.GetBrkdns())
        saved->Brkdns.push_back(std::make_unique<CSbvTkoBrkdn>(*value));
    return saved;
}

// Empties what the measurement has now before setting the saved values, so that categories added
// since do not survive. With 3 and 7 present and only 3 saved, both are emptied and 3 is set
// again.
void RestoreBrkdns(CSbvDoxTko& tko, const CSbvTkoBrkdnArray& values)
{
    // The categories are collected first because SetBrkdnValue changes the values that GetBrkdns
    // lists, and that list should not be walked meanwhile.
    std::vector<int> now;
    for (const auto& value : tko.GetBrkdns())
        now.push_back(value->CatID);
    for (int category : now)
        tko.SetBrkdnValue(category, QString());
    for (const auto& value : values)
        tko.SetTkoBrkdn(value->CatID, value->CodeID, value->Code);
}

void RestoreTrace(CSbvDoxTko& tko, const CRTraceTko& saved, int freezeMode)
{
    // Mode 2 means the action left the freeze flag alone, so it is not put back either.
    if (freezeMode != 2)
        tko.SetTrFreeze(saved.Freeze != 0);
    tko.SetTrace(saved.Trace, saved.ExtInst.get());
    // Comes after SetTrace, so that the saved values have the last word over anything the trace
    // brings with it.
    RestoreBrkdns(tko, saved.Brkdns);
}

}  // namespace

CSbvDoxActTkoDesc::CSbvDoxActTkoDesc(CSbvDoxEd* editor, const QString& text, const CRFont* font, int x, int y,
                                     bool hasPos, COLORREF color, bool withColor)
    : CSbvDoxAct(editor, 1), m_withColor(withColor ? 1 : 0), m_hasPos(hasPos ? 1 : 0), m_color(color), m_pos{x, y},
      m_text(text), m_font(font ? std::make_unique<CRFont>(*font) : nullptr)
{
    m_qty = 0;
}

CSbvDoxActTkoDesc::~CSbvDoxActTkoDesc() = default;

// Reads the old text, font and color before it sets the new ones. Color, position and font change
// only when the action was given them; the text is set in any case, without blanks at its ends.
void CSbvDoxActTkoDesc::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    if (const CRTrace* trace = tko->GetTrace())
        m_oldColor = trace->TextColor;
    m_oldText = tko->GetDesc();
    m_oldFont = tko->GetFont() ? std::make_unique<CRFont>(*tko->GetFont()) : nullptr;
    if (m_withColor)
        tko->SetTextColor(m_color);
    tko->SetDesc(m_text.trimmed());
    // A position belongs to one label: given to a whole selection, it would put all the labels on
    // the same spot.
    if (m_hasPos && inSelection == 0) {
        bool fixed = false;
        m_oldPos = tko->GetLabelPos(fixed);
        m_posWasSet = fixed;
        tko->SetLabelPos(m_pos.x, m_pos.y);
    }
    if (m_font)
        tko->SetFont(m_font.get());
    if (inSelection)
        m_oldTexts[DoxKey(*tko)] = m_oldText;
}

void CSbvDoxActTkoDesc::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    if (inSelection) {
        // A measurement that ApplyTo did not reach has no entry and keeps its text.
        if (const auto it = m_oldTexts.find(DoxKey(*tko)); it != m_oldTexts.end())
            tko->SetDesc(it->second);
        return;
    }
    if (m_withColor)
        tko->SetTextColor(m_oldColor);
    tko->SetDesc(m_oldText);
    // Tests the new font, because only then was the font replaced; m_oldFont may be null, which
    // stands for a measurement that had no font.
    if (m_font)
        tko->SetFont(m_oldFont.get());
    if (m_hasPos) {
        // Only a position that was fixed before is written back. For one that was not, (-1, -1)
        // goes in instead of the spot that ApplyTo read.
        if (m_posWasSet)
            tko->SetLabelPos(m_oldPos.x, m_oldPos.y);
        else
            tko->SetLabelPos(-1, -1);
    }
}

CSbvDoxActTkoTrace::CSbvDoxActTkoTrace(CSbvDoxEd* editor, const CRTrace& trace, int freezeMode)
    : CSbvDoxAct(editor, 1), m_freezeMode(freezeMode), m_trace(std::make_unique<CRTrace>())
{
    m_trace->Copy(trace);
    m_qty = 1;
}

CSbvDoxActTkoTrace::~CSbvDoxActTkoTrace() = default;

// Announces once after the base class has run, not from ApplyTo, which would repeat it for each
// measurement.
void CSbvDoxActTkoTrace::Do()
{
    CSbvDoxAct::Do();
    AnnounceDoxSetChanged();
}

void CSbvDoxActTkoTrace::Undo()
{
    CSbvDoxAct::Undo();
    AnnounceDoxSetChanged();
}

void CSbvDoxActTkoTrace::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko || !tko->HasTrace())
        return;
    // Must come before any change below. The new trace's ExtID decides whether the extension
    // instance is saved too: it is when the measurement's own has a different one.
    std::unique_ptr<CRTraceTko> saved = SaveTrace(*tko, m_trace->GetExtID());
    if (inSelection)
        m_saved[DoxKey(*tko)] = std::move(saved);
    else
        m_old = std::move(saved);
    // Mode 0 freezes, 2 leaves the flag as it is, and any other value unfreezes.
    if (m_freezeMode != 2)
        tko->SetTrFreeze(m_freezeMode == 0);
    tko->SetTrace(*m_trace, nullptr);
    // Follows SetTrace, so the breakdown values are applied to a measurement that already has the
    // new trace.
    tko->ApplyTraceBrkdn(*m_trace);
    // The legend and panes are refreshed for the working measurement only, not once for each one
    // in the selection.
    if (!inSelection) {
        m_editor->RefreshLegend();
        m_editor->UpdatePanes();
    }
}

void CSbvDoxActTkoTrace::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko || !tko->HasTrace())
        return;
    if (inSelection) {
        if (const auto it = m_saved.find(DoxKey(*tko)); it != m_saved.end())
            RestoreTrace(*tko, *it->second, m_freezeMode);
        return;
    }
    // Stays null when ApplyTo skipped the working measurement, for instance because it could not
    // have a trace.
    if (!m_old)
        return;
    RestoreTrace(*tko, *m_old, m_freezeMode);
    m_editor->UpdatePanes();
    m_editor->RefreshLegend();
}

CSbvDoxActTkoTrMult::CSbvDoxActTkoTrMult(CSbvDoxEd* editor, std::unique_ptr<CRTraceDSrc> edits)
    : CSbvDoxAct(editor, 1), m_edits(std::move(edits))
{
    m_qty = 1;
}

CSbvDoxActTkoTrMult::~CSbvDoxActTkoTrMult() = default;

void CSbvDoxActTkoTrMult::Do()
{
    CSbvDoxAct::Do();
    AnnounceDoxSetChanged();
}

void CSbvDoxActTkoTrMult::Undo()
{
    CSbvDoxAct::Undo();
    AnnounceDoxSetChanged();
}

// Each measurement keeps its own trace and gets only the edits on top, where CSbvDoxActTkoTrace
// gives the same trace to all. The edits are made on a copy, so that the old trace is still there
// to be saved.
void CSbvDoxActTkoTrMult::ApplyTo(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko || !tko->HasTrace() || !m_edits)
        return;
    CRTrace trace;
    trace.Copy(*tko->GetTrace());
    m_edits->ApplyTo(trace);
    // Stands between the edits and SetTrace: it needs the ExtID of the edited trace but the values
    // of the untouched measurement.
    m_saved[DoxKey(*tko)] = SaveTrace(*tko, trace.GetExtID());
    tko->SetTrace(trace, nullptr);
}

void CSbvDoxActTkoTrMult::RestoreOn(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    // Passes 2 because this action does not touch the freeze flag, so Undo must not reset it.
    if (const auto it = m_saved.find(DoxKey(*tko)); it != m_saved.end())
        RestoreTrace(*tko, *it->second, 2);
}

CSbvDoxActTkoBrkdnVal::CSbvDoxActTkoBrkdnVal(CSbvDoxEd* editor, int category, const QString& value)
    : CSbvDoxAct(editor, 1), m_category(category), m_value(value)
{
    m_qty = 0;
}

// Remembers the old value for each measurement, then sets the new one and offers it to the
// project's list of values.
void CSbvDoxActTkoBrkdnVal::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    // Stays empty on a drawing that is not stored, which keeps the value out of that list below.
    QString projId;
    if (const CSorbelDwg* dwg = m_editor->GetDwg(); dwg && !dwg->GetID().isEmpty())
        SplitCompoundId(dwg->GetID(), &projId, nullptr);
    const QString old = tko->GetBrkdnValue(m_category);
    m_oldValues[DoxKey(*tko)] = old;
    tko->SetBrkdnValue(m_category, m_value);
    const QString catId = QString::number(m_category);
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // Without a project a typed value would become a standards default behind the standards
    // editing lock: it stays on the measurement only.
    if (!projId.isEmpty())
        mgr.AddValueIfNew(catId, m_value, projId);
    // Only a value that really changed on a new working measurement becomes the most recently used
    // one; a selection or an existing measurement does not alter it.
    if (!inSelection && m_value != old && m_editor->IsNewTko())
        mgr.SetMRU(catId, m_value);
}

void CSbvDoxActTkoBrkdnVal::RestoreOn(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    const auto it = m_oldValues.find(DoxKey(*tko));
    tko->SetBrkdnValue(m_category, it == m_oldValues.end() ? QString() : it->second);
}

// One of two ways to build the action: this one fills m_values, whose entries are worked into each
// measurement's own instance, while the other fills m_new, which replaces the instance whole. The
// other member stays null, and ApplyTo chooses by that.
CSbvDoxActTkoExtEdit::CSbvDoxActTkoExtEdit(CSbvDoxEd* editor, const CSbvExtVarDataMap& values, const QString& stdExtId)
    : CSbvDoxAct(editor, 1), m_stdExtId(stdExtId), m_values(std::make_unique<CSbvExtVarDataMap>(values))
{
    m_qty = 1;
}

CSbvDoxActTkoExtEdit::CSbvDoxActTkoExtEdit(CSbvDoxEd* editor, const CSbvExtInst& inst)
    : CSbvDoxAct(editor, 1), m_stdExtId(inst.ExtID), m_new(inst.Copy())
{
    m_qty = 1;
}

CSbvDoxActTkoExtEdit::~CSbvDoxActTkoExtEdit() = default;

void CSbvDoxActTkoExtEdit::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    // Variable values make sense only within their own template, so a measurement with another
    // ExtID, or with no instance, is passed over.
    if (!inst || inst->ExtID != m_stdExtId)
        return;
    if (inSelection)
        m_oldInsts[DoxKey(*tko)] = inst->Copy();
    else
        m_old = inst->Copy();
    if (!m_values) {
        if (m_new)
            tko->SetExtInst(m_new.get());
        return;
    }
    // The measurement hands out its instance as const, so the values go into a copy that is then
    // set as a whole.
    std::unique_ptr<CSbvExtInst> copy = inst->Copy();
    ApplyExtVarMap(*m_values, *copy);
    tko->SetExtInst(copy.get());
}

void CSbvDoxActTkoExtEdit::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxTko* tko = AsTko(dox);
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    // The ExtID is tested again: if the measurement has an instance of another template by now,
    // the old one does not replace it.
    if (!inst || inst->ExtID != m_stdExtId)
        return;
    const CSbvExtInst* kept = m_old.get();
    if (inSelection) {
        const auto it = m_oldInsts.find(DoxKey(*tko));
        kept = it == m_oldInsts.end() ? nullptr : it->second.get();
    }
    if (!kept)
        return;
    tko->SetExtInst(kept);
    if (!inSelection)
        m_editor->UpdatePanes();
}

CSbvDoxActTkoFlipRot::CSbvDoxActTkoFlipRot(CSbvDoxEd* editor, int operation, const RECT* rect)
    : CSbvDoxAct(editor, 1), m_operation(operation), m_hasRect(rect != nullptr)
{
    // Copies the rectangle, since the caller's pointer need not live as long as the action.
    if (rect)
        m_rect = *rect;
    m_qty = 1;
}

// Serves both directions, as Undo is just the inverse operation. Without a rectangle it passes
// null on to Flip and Rotate; an unknown operation returns before Recalc and changes nothing.
void CSbvDoxActTkoFlipRot::Run(CSbvDoxTko& tko, int operation) const
{
    const RECT* rect = m_hasRect ? &m_rect : nullptr;
    switch (operation) {
    case FlipH: tko.Flip(true, rect); break;
    case FlipV: tko.Flip(false, rect); break;
    case Rot90: tko.Rotate(90, rect); break;
    case Rot180: tko.Rotate(180, rect); break;
    case Rot270: tko.Rotate(270, rect); break;
    case Reverse: tko.ReverseAllItems(); break;
    default: return;
    }
    tko.Recalc(3);
}

namespace {

// The operation that takes each one back.
int InverseOf(int operation)
{
    switch (operation) {
    case CSbvDoxActTkoFlipRot::Rot90: return CSbvDoxActTkoFlipRot::Rot270;
    case CSbvDoxActTkoFlipRot::Rot270: return CSbvDoxActTkoFlipRot::Rot90;
    // Both flips, the half turn and the reversal undo themselves when repeated: 180 + 180 = 360
    // degrees. Quarter turns need their counterpart, as 90 + 270 = 360.
    default: return operation;
    }
}

}  // namespace

void CSbvDoxActTkoFlipRot::ApplyTo(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    Run(*tko, m_operation);
    // The check needs the turned measurement, so the operation is tried first. When the check
    // fails, the inverse turns it back and the key is remembered for Undo.
    if (!tko->CheckDetailScale(true, 1)) {
        Run(*tko, InverseOf(m_operation));
        m_refused.insert(DoxKey(*tko));
    }
}

void CSbvDoxActTkoFlipRot::RestoreOn(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    // A refused measurement is already in its old state; after a refused Rot90, running Rot270
    // here would turn it away from that.
    if (!tko || m_refused.contains(DoxKey(*tko)))
        return;
    Run(*tko, InverseOf(m_operation));
    tko->CheckDetailScale(false, 1);
}

CSbvDoxActTkoNTS::CSbvDoxActTkoNTS(CSbvDoxEd* editor, const std::vector<RNtsLen>& lengths)
    : CSbvDoxAct(editor, 1), m_new(lengths)
{
}

// Pairs lengths with groups by index and stops at the shorter list: 3 lengths on 5 groups change
// groups 0 to 2. Each group is taken out, altered and put back at the same index before the next,
// so the indexes hold throughout.
void CSbvDoxActTkoNTS::Set(CSbvDoxTko& tko, const std::vector<RNtsLen>& lengths)
{
    const int count = std::min(int(lengths.size()), tko.GetItemCount());
    for (int g = 0; g < count; ++g) {
        CRTkoItem item = tko.DetachItem(g);
        item.NtsLength = lengths[size_t(g)].Length;
        item.NtsText = lengths[size_t(g)].Text;
        tko.InsertItem(g, item);
    }
    tko.Recalc(2);
}

void CSbvDoxActTkoNTS::ApplyTo(CSbvDox* dox, int)
{
    CSbvDoxTko* tko = AsTko(dox);
    if (!tko)
        return;
    // Do can run again after Undo; without this the new entries would land behind the old ones and
    // Undo would read the wrong ones.
    m_old.clear();
    const int count = std::min(int(m_new.size()), tko->GetItemCount());
    for (int g = 0; g < count; ++g)
        m_old.push_back({tko->GetItem(g).NtsLength, tko->GetItem(g).NtsText});
    Set(*tko, m_new);
}

void CSbvDoxActTkoNTS::RestoreOn(CSbvDox* dox, int)
{
    if (CSbvDoxTko* tko = AsTko(dox))
        Set(*tko, m_old);
}

CSbvDoxActAsnItem::CSbvDoxActAsnItem(CSbvDoxEd* editor) : CSbvDoxAct(editor, 1) { m_qty = 0; }

CSbvDoxActAsnItem::~CSbvDoxActAsnItem() = default;

void CSbvDoxActAsnItem::Do()
{
    // Fetched before the base class runs, and kept, so that Undo unassigns from this item even if
    // another one is current by then.
    if (const auto& curItem = GetDoxEdHooks().curItemId)
        m_itemId = curItem();
    CSbvDoxAct::Do();
}

void CSbvDoxActAsnItem::ApplyTo(CSbvDox* dox, int inSelection)
{
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    // The hooks work by ID, so a doxel that was never stored is skipped, as it is when there is no
    // current item or the item does not accept it.
    if (!dox || dox->GetOwnID().isEmpty() || m_itemId.isEmpty() || !hooks.canAssignTo ||
        !hooks.canAssignTo(dox->GetOwnID()) || !hooks.assignToCurItem)
        return;
    const CRTrace* trace = dox->GetTrace();
    // Copied before the assignment, because that may change the doxel's trace.
    std::unique_ptr<CRTrace> kept = trace ? std::make_unique<CRTrace>(*trace) : nullptr;
    if (!hooks.assignToCurItem(dox->GetOwnID()))
        return;
    // Only successful assignments are noted, so Undo leaves alone a doxel that the hook turned
    // down.
    m_assigned.insert(dox->GetOwnID());
    if (inSelection) {
        m_oldTraces[dox->GetOwnID()] = std::move(kept);
    } else {
        m_oldTrace = std::move(kept);
        if (trace)
            m_editor->UpdatePanes();
    }
}

void CSbvDoxActAsnItem::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (!dox || !m_assigned.contains(dox->GetOwnID()))
        return;
    if (inSelection && m_oldTraces.find(dox->GetOwnID()) == m_oldTraces.end())
        return;
    if (const auto& unassign = GetDoxEdHooks().unassignFromItem)
        unassign(dox->GetOwnID(), m_itemId);
    // Forgets the assignment, so that a second Undo does not unassign the doxel again.
    m_assigned.remove(dox->GetOwnID());
    const CRTrace* kept = inSelection ? m_oldTraces[dox->GetOwnID()].get() : m_oldTrace.get();
    // The old trace goes back only when there was one to keep and the doxel still has a trace.
    if (dox->GetTrace() && kept)
        dox->SetTrace(*kept, nullptr);
    if (!inSelection)
        m_editor->UpdatePanes();
}
