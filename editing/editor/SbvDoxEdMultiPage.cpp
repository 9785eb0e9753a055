// Multi-page measurements in the editor: storing a page as a member of its group, continuing a
// measurement on another drawing and taking that back, and joining selected measurements.
#include "editing/editor/SbvDoxEd.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/actions/ActTkoGrp.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "drawing/hints/DlgHintTools.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"

#include <QStringList>

#include <utility>

// Adds or updates the row of the page at CurIndex, then brings the root row, member 0, into line
// with it. A page counts as stored only when both the member entry and the measurement carry an
// ID; otherwise it goes in as a new row. False with an empty error is possible, for instance when
// CurIndex is outside 0 to GetMemberCount() - 1, so callers show a text of their own.
bool CSbvDoxEd::StoreGroupMember(CSbvDoxTko& tko, QString& error)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!mgr)
        return false;
    CSbvMPTko& group = tko.GetMPTko();
    if (group.CurIndex < 0 || group.CurIndex >= group.GetMemberCount())
        return false;
    CSbvMPTkoMem& member = group.GetMember(group.CurIndex);
    if (!member.DoxID.isEmpty() && !tko.GetOwnID().isEmpty()) {
        if (!mgr->UpdateDox(tko, error))
            return false;
    } else {
        if (!mgr->NewDoxId(tko))
            return false;
        tko.StampCreated();
        // The group entry needs the new ID before the write. If the add fails, both IDs are
        // cleared again, so the next attempt takes this branch once more instead of updating a row
        // that does not exist.
        member.SetIDs(tko);
        if (!mgr->AddDox(tko, error)) {
            member.DoxID.clear();
            tko.SetID(QString());
            return false;
        }
    }
    // Member 0 is the root itself, so its own write above already carried the shared data.
    if (group.CurIndex == 0)
        return true;
    // The root carries the list of pages and what all pages share; a root that cannot be read
    // is left as it is and the page stays stored.
    std::unique_ptr<CSbvDox> loaded = mgr->LoadDox(group.GetMember(0).DoxID, 0, 3);
    auto* root = dynamic_cast<CSbvDoxTko*>(loaded.get());
    if (!root)
        return true;
    root->CopyCommonFrom(tko);
    root->GetMPTko().SyncMembers(group);
    // Kept apart from the caller's error: the page is stored by now, so trouble with the root is
    // shown here and the method still returns true.
    QString rootError;
    if (!mgr->UpdateDox(*root, rootError) && !rootError.isEmpty())
        RMessageBox(rootError, MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
    return true;
}

// Starts the step to a further drawing. The page must be complete and on a stored drawing, and it
// is committed first so that the continuation refers to a row with an ID. The action is then run,
// put on the undo stack and remembered as pending, and the page is put away.
bool CSbvDoxEd::ContinueOnAnotherDwg()
{
    CSbvDoxTko* tko = GetEditTko();
    if (!tko || tko->IsEmpty() || !tko->IsComplete() || !StoredDwg() || !IsFullWindow())
        return false;
    if (!Commit(true, true, false, 1))
        return false;
    // Read again because Commit can reset the editor and replace or drop the working doxel, which
    // would leave the earlier pointer stale.
    tko = GetEditTko();
    if (!tko || tko->GetOwnID().isEmpty())
        return false;
    DropPendingMPM();
    auto action = std::make_unique<CSbvDoxActTkoMPM>(this, *tko);
    // A plain pointer to an action the undo stack will own. It has to be cleared whenever that
    // entry leaves the stack, and it also serves to recognise the entry there by its address.
    m_pendingMPM = action.get();
    action->Do();
    PushAction(std::move(action));
    FinishMultiPagePage();
    return true;
}

// Takes the pending continuation off the undo stack wherever it sits and destroys it without
// undoing it. If it is no longer in the stack, just the pointer is cleared.
void CSbvDoxEd::DropPendingMPM()
{
    if (!m_pendingMPM)
        return;
    for (auto it = m_undo.begin(); it != m_undo.end(); ++it) {
        if (it->get() == m_pendingMPM) {
            m_undo.erase(it);
            break;
        }
    }
    m_pendingMPM = nullptr;
}

void CSbvDoxEd::FinishMultiPagePage()
{
    // Read later by ContinueOnDwg, which goes to the other drawing only while this is set.
    m_keep = 1;
    InvalidateEditDox();
    // The drawing holds a plain pointer to the working doxel, so it must let go before DropWorkDox
    // destroys it.
    if (CSorbelDwg* dwg = GetDwg())
        dwg->SetEditDox(nullptr, nullptr);
    DropWorkDox();
    UpdatePanes();
    m_window.PostCommand(RDoxEdCmd::Select);
    if (m_mpHint || !CDlgHintMPTko::IsOn())
        return;
    RToolHintOwner owner;
    // The callbacks hold this editor by plain pointer, so they may run only while the editor
    // exists.
    owner.forget = [this] { ForgetMultiPageHint(); };
    owner.post = [this](UINT command) { m_window.PostCommand(int(command)); };
    owner.cancelStep = [this] { CancelMultiPageStep(); };
    auto* hint = new CDlgHintMPTko(std::move(owner), m_window.GetOwner());
    m_mpHint = hint;
    hint->show();
}

CDlgHintTool* CSbvDoxEd::GetMultiPageHint() const { return m_mpHint.data(); }

CDlgHintTool* CSbvDoxEd::GetPolarHint() const { return m_polarHint.data(); }

void CSbvDoxEd::ForgetMultiPageHint() { m_mpHint = nullptr; }

void CSbvDoxEd::ForgetPolarHint() { m_polarHint = nullptr; }

// The member is emptied before Dismiss, so a forget callback arriving during the dismissal finds
// nothing left to clear.
void CSbvDoxEd::CloseMultiPageHint()
{
    if (CDlgHintTool* hint = std::exchange(m_mpHint, nullptr))
        hint->Dismiss();
}

void CSbvDoxEd::ClosePolarHint()
{
    if (CDlgHintTool* hint = std::exchange(m_polarHint, nullptr))
        hint->Dismiss();
}

// Undoes the continuation when asked to by the hint. With a stack of A, continuation it is undone;
// with A, continuation, B nothing happens.
void CSbvDoxEd::CancelMultiPageStep()
{
    // Only the continuation on top of the stack is the pending step; anything the user did
    // after it is not undone from a hint.
    if (!m_pendingMPM || m_undo.empty() || m_undo.back().get() != m_pendingMPM)
        return;
    Undo();
}

// Ends the pending state without leaving the page's group. With closeHint false the hint is only
// let go of and not dismissed. Clearing m_keep stops a later ContinueOnDwg from changing drawings.
void CSbvDoxEd::EndMultiPageContinuation(bool closeHint)
{
    if (!m_pendingMPM)
        return;
    if (closeHint)
        CloseMultiPageHint();
    else
        ForgetMultiPageHint();
    // Dropped without undoing: the page stays where it is.
    DropPendingMPM();
    m_keep = 0;
}

// Puts the current page away and goes to the given doxel on another drawing. A stored page of a
// group is first taken out of the group in the database and then off the drawing; any other
// working doxel is merely detached and its drawing copy stays.
void CSbvDoxEd::ContinueOnDwg(const QString& doxId, const QString& dwgId)
{
    InvalidateEditDox();
    CSorbelDwg* dwg = GetDwg();
    if (CSbvDoxTko* tko = GetEditTko(); tko && dwg) {
        if (!tko->GetOwnID().isEmpty() && StoredDwg() && tko->IsMultiPage()) {
            QString error;
            {
                const int old = m_busy;
                m_busy = 1;
                const bool left = CSbvDoxTko::LeaveMultiPage(*tko, error);
                // Restored before the hooks below are called, so only the database step itself
                // runs under the busy flag.
                m_busy = old;
                if (!left) {
                    // Nothing changed in the database: the page stays in its group.
                    RMessageBox(error.isEmpty() ? QStringLiteral("The page could not be taken out of its measurement.")
                                                : error,
                                MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
                    m_keep = 0;
                    return;
                }
            }
            if (const auto& hook = GetDoxEdHooks().doxDeleted)
                hook(*tko);
            if (const auto& hook = GetDoxEdHooks().mpGroupChanged)
                hook(nullptr);
            // Fetched while the editor still has its working doxel. The drawing gives up its edit
            // pointers first and deletes its copy afterwards, so it does not keep a pointer to a
            // deleted doxel.
            CSbvDox* source = GetSourceDox();
            dwg->SetEditDox(nullptr, nullptr);
            if (source)
                dwg->DeleteDox(source);
        } else {
            dwg->SetEditDox(nullptr, nullptr);
        }
        DropWorkDox();
    }
    CloseMultiPageHint();
    UpdatePanes();
    if (m_keep && m_window.GotoDox(dwgId, doxId)) {
        m_window.InvalidateAll();
        ClearFeedback();
    }
    m_keep = 0;
}

// Merges the selected measurements into the one nearest to p. The work is done on a clone, so
// until the database has accepted the result the drawing is unchanged and a failure can simply
// return. False also means that no selected measurement was hit.
bool CSbvDoxEd::JoinSelected(POINT p)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return false;
    const CSbvDoxPtrList selection = dwg->GetSelection();
    CSbvDoxTko* hit = nullptr;
    double best = 0.0;
    for (CSbvDox* dox : selection) {
        if (!dox->IsTko())
            continue;
        // Stays -1 unless an item is hit, which is how a miss is told from a distance of 0. On
        // equal distances the earlier one wins: with hits at 4, 2 and 2 the second is taken.
        int number = -1;
        const double d = static_cast<CSbvDoxTko*>(dox)->HitTestItems(p.x, p.y, number);
        if (number >= 0 && (!hit || d < best)) {
            hit = static_cast<CSbvDoxTko*>(dox);
            best = d;
        }
    }
    if (!hit)
        return false;
    std::unique_ptr<CSbvDox> clone = hit->Clone();
    auto* joined = static_cast<CSbvDoxTko*>(clone.get());
    std::vector<CSbvDox*> merged;
    for (CSbvDox* dox : selection) {
        // A page of a multi-page measurement stays: deleting its row would take every page.
        if (dox == hit || !dox->IsTko() || dox->IsMultiPage())
            continue;
        joined->AppendItemsFrom(*static_cast<CSbvDoxTko*>(dox));
        merged.push_back(dox);
    }
    joined->Recalc(3);
    // The joined measurement is written before the others go, so a failed write loses nothing.
    if (StoredDwg()) {
        const int old = m_busy;
        m_busy = 1;
        QString error;
        const bool written = CSbvProjDBMgr::Get()->UpdateDox(*joined, error);
        m_busy = old;
        if (!written) {
            ShowStoreError(error);
            return false;
        }
    }
    // Cleared before the merged doxels are deleted, so the selection does not keep pointers to
    // them.
    dwg->ClearSelection();
    QStringList errors;
    for (CSbvDox* dox : merged)
        DeleteDoxRows(*dox, errors);
    ShowErrors(errors);
    Reset(false, ToolSelect);
    // The result is copied into the existing object instead of replacing it, so pointers to hit
    // stay valid. The clone itself then becomes the working doxel.
    joined->CloneInto(*hit);
    dwg->OnDoxChanged(*hit);
    SaveSelCopies(*hit);
    m_workDox = std::move(clone);
    m_workDox->SetDwg(dwg);
    SetSource(hit);
    dwg->SetEditDox(m_workDox.get(), hit);
    // The joined state is already written, so the next Commit has nothing to store.
    m_changed = 0;
    if (StoredDwg())
        if (const auto& hook = GetDoxEdHooks().doxChanged)
            hook(GetOwner(), m_workDox->GetID(), true);
    m_window.InvalidateAll();
    ClearUndo();
    SetCursorForTool();
    UpdatePanes();
    return true;
}
