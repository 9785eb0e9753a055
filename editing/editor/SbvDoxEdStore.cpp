// Storing what the editor drew: the commit of the working doxel, the write after each action,
// deletes, the write-back of the saved copies on cancel, and changes made by other windows.
#include "editing/editor/SbvDoxEd.h"

#include "stores/SbvProjDBMgr.h"
#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/DoxEdHost.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"

#include <QStringList>

namespace {

// Holds the busy flag while the editor writes, so the broadcasts its writes cause pass by.
class RBusy {
public:
    // Remembers the earlier value so that guards can nest. DeleteSelected sets the flag and
    // DeleteDoxRows sets it again; the inner guard restores 1, and only the outer one brings back
    // 0.
    explicit RBusy(int& flag) : m_flag(flag), m_old(flag) { m_flag = 1; }
    ~RBusy() { m_flag = m_old; }
    RBusy(const RBusy&) = delete;
    RBusy& operator=(const RBusy&) = delete;

private:
    int& m_flag;
    int m_old;
};

// Hooks are optional: these helpers skip one that is not set, so the editor also works without
// listeners.
void TellChanged(QWidget* owner, const CSbvDox& dox)
{
    if (const auto& hook = GetDoxEdHooks().doxChanged)
        hook(owner, dox.GetID(), dox.IsAssignable());
}

void TellSetChanged()
{
    if (const auto& hook = GetDoxEdHooks().doxSetChanged)
        hook();
}

void TellDeleting(const CSbvDox& dox)
{
    if (const auto& hook = GetDoxEdHooks().doxDeleting)
        hook(dox);
}

void TellGroupChanged(QWidget* origin)
{
    if (const auto& hook = GetDoxEdHooks().mpGroupChanged)
        hook(origin);
}

// The point editor's marks belong to the working copy, not to the drawing's doxel.
void ClearPtMarks(CSbvDox& dox)
{
    // Also guards the cast below, which is valid for measurements alone.
    if (!dox.IsTko())
        return;
    auto& tko = static_cast<CSbvDoxTko&>(dox);
    for (int i = tko.GetPtCount() - 1; i >= 0; --i)
        tko.SelectPt(i, false);
}

}  // namespace

// A drawing without an ID has no rows in the database. Commit and the deletes then change the
// drawing only and skip their database step.
bool CSbvDoxEd::StoredDwg() const
{
    CSorbelDwg* dwg = GetDwg();
    return dwg && !dwg->GetID().isEmpty();
}

// Some failures leave the error empty, such as StoreGroupMember with an index out of range, so a
// general text stands in for it.
void CSbvDoxEd::ShowStoreError(const QString& error) const
{
    RMessageBox(error.isEmpty() ? QStringLiteral("The measurement could not be stored in the project database.") : error,
                MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
}

// Tells a lost server from a refusal after a failed write: the first lets a measurement wait in
// m_kept, the second is reported to the user. Without a database object the answer is false.
bool CSbvDoxEd::ServerDown() const
{
    auto* db = static_cast<CRDBaseCtr*>(CSbvProjDBMgr::Get()->GetDatabase());
    return db && db->CheckServer() == DataNoServer;
}

// Compares by address on the drawing, so it must be given the drawing's own doxel; the working
// copy would not be found. The result points into m_kept and goes stale as soon as that list
// changes.
const CSbvDoxEd::RKeptDox* CSbvDoxEd::FindKept(const CSbvDox& dox) const
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return nullptr;
    for (const RKeptDox& kept : m_kept)
        if (kept.ref.Find(*dwg) == &dox)
            return &kept;
    return nullptr;
}

// Must run while the doxel is still on the drawing, because the reference is resolved there.
// Without a drawing no reference can be resolved and the whole list is emptied.
void CSbvDoxEd::DropKept(const CSbvDox& dox)
{
    CSorbelDwg* dwg = GetDwg();
    std::erase_if(m_kept, [&](const RKeptDox& kept) { return !dwg || kept.ref.Find(*dwg) == &dox; });
}

void CSbvDoxEd::KeepUnstored(CSbvDox& dox, bool added)
{
    // An existing entry keeps its added flag. A measurement that waits to be added and is then
    // edited must still be added, not updated, since it has no row yet.
    if (!FindKept(dox))
        m_kept.push_back({RDoxRef(dox), added});
    RMessageBox(QStringLiteral("The project database server is not responding.\nThe %1 \"%2\" is kept here and will be "
                               "stored as soon as the server answers.")
                    .arg(dox.GetKindName(false), dox.GetDisplayDesc()),
                MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
}

// Ownership goes to the drawing and the caller gets a plain pointer to the doxel there. Without a
// drawing or a doxel the result is null.
CSbvDox* CSbvDoxEd::KeepNewDox(std::unique_ptr<CSbvDox> dox)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !dox)
        return nullptr;
    CSbvDox* added = dox.get();
    dwg->AddDox(std::move(dox));
    KeepUnstored(*added, true);
    return added;
}

// True only for an entry that was waiting to be added, meaning there is no row to delete. An entry
// waiting for an update is left in the list.
bool CSbvDoxEd::ForgetKeptNew(const CSbvDox& dox)
{
    const RKeptDox* kept = FindKept(dox);
    if (!kept || !kept->added)
        return false;
    DropKept(dox);
    return true;
}

// Writes one waiting doxel. Changes to a stored doxel are a plain update; a new one is first
// looked up by its ID and GUID, because repeating an add whose answer was lost would give a second
// row.
bool CSbvDoxEd::StoreKeptDox(CSbvDox& dox, bool added, QString& error)
{
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    if (!added)
        return mgr->UpdateDox(dox, error);
    // An ID given by an earlier attempt is used again, which is what lets the lookup below find
    // that attempt's row.
    if (dox.GetOwnID().isEmpty() && !mgr->NewDoxId(dox))
        return false;
    const QString guid = dox.GetVals().Guid;
    if (!guid.isEmpty()) {
        // An earlier add may have reached the database though its answer never came back: the
        // row is brought up to date instead of being added twice.
        if (std::unique_ptr<CSbvDox> row = mgr->LoadDox(dox.GetOwnID(), 0, 0); row && row->GetVals().Guid == guid) {
            // The doxel has not seen the version the database gave the row, so it takes that over
            // before updating.
            dox.SetRowVersion(row->GetRowVersion());
            if (!mgr->UpdateDox(dox, error))
                return false;
            // The GUID entry is written separately from the row and may be missing after an
            // interrupted add, so it is made good here.
            if (!mgr->FindGuid(guid, nullptr, nullptr))
                mgr->AddGuid(guid, QStringLiteral("D"), dox.GetOwnID());
            return true;
        }
        // A failed load can mean that there is no row or that the server is gone. Only in the
        // first case is adding right, so this is settled before going on.
        if (ServerDown())
            return false;
    }
    return mgr->AddDox(dox, error) != 0;
}

// Tries to store what is waiting and asks only if something is still left. No is the default
// button, so a hasty Enter does not give up measurements.
bool CSbvDoxEd::AgreeToLeaveDwg()
{
    if (m_kept.empty() || StoreKept())
        return true;
    const QString text =
        QStringLiteral("The project database server is still not responding.\n%1 measurement(s) of this drawing "
                       "are not stored yet and are lost if the drawing is left now.\n\nLeave the drawing anyway?")
            .arg(m_kept.size());
    return RMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {}, GetOwner()) == IDYES;
}

// Tries each waiting doxel and returns true when none is left. With three entries, where the first
// is stored, the second refused and the third meets a lost server, one is reported as stored, two
// stay in the list and the result is false.
bool CSbvDoxEd::StoreKept()
{
    CSorbelDwg* dwg = GetDwg();
    if (m_kept.empty() || !dwg || !StoredDwg())
        return m_kept.empty();
    if (ServerDown())
        return false;
    RBusy busy(m_busy);
    QStringList stored;
    QStringList errors;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        CSbvDox* dox = it->ref.Find(*dwg);
        // The doxel is no longer on the drawing, so there is nothing left to store.
        if (!dox) {
            it = m_kept.erase(it);
            continue;
        }
        QString error;
        if (!StoreKeptDox(*dox, it->added, error)) {
            // The server went away during the loop. This entry and those after it stay for the
            // next call, without an error for each.
            if (ServerDown())
                break;
            // Refused for another reason: told, and still kept so that nothing drawn is lost.
            errors << error;
            ++it;
            continue;
        }
        // The doxel being edited has a separate working copy. It needs the ID, GUID and row
        // version the write just gave, or its next commit would go out with outdated ones.
        if (m_workDox && GetSourceDox() == dox) {
            m_workDox->SetID(dox->GetOwnID());
            m_workDox->SetGuid(dox->GetVals().Guid);
            m_workDox->SetRowVersion(dox->GetRowVersion());
        }
        stored << QStringLiteral("%1 \"%2\"").arg(dox->GetKindName(true), dox->GetDisplayDesc());
        if (it->added) {
            if (const auto& hook = GetDoxEdHooks().doxAdded)
                hook(GetOwner(), dox->GetOwnID(), QString(), dox->IsTko(), dwg->GetID());
        } else {
            TellChanged(GetOwner(), *dox);
        }
        it = m_kept.erase(it);
    }
    if (!stored.isEmpty()) {
        RefreshLegend();
        RMessageBox(QStringLiteral("The project database server answers again. Stored now:\n") +
                        stored.join(QLatin1Char('\n')),
                    MB_OK | MB_ICONINFORMATION, {}, GetOwner());
    }
    ShowErrors(errors);
    return m_kept.empty();
}

// Brings the working doxel into the database and onto the drawing; true means the caller may go
// on. With a source the row and the drawing's copy are updated, without one a new row and a new
// drawing doxel are made. The parameter ask allows the question about incomplete work, and ask
// with reselect also renews the copies RevertSelection writes back. On most failures m_changed
// stays set, so a later call tries again.
bool CSbvDoxEd::Commit(bool ask, bool warnHidden, bool reselect, int ntsMode)
{
    StoreKept();
    if (!m_workDox || !m_changed)
        return true;
    CSorbelDwg* dwg = GetDwg();
    const bool empty = m_workDox->IsEmpty();
    const bool complete = m_workDox->IsComplete();
    if (warnHidden && !m_workDox->IsVisible())
        m_window.PostCommand(RDoxEdCmd::HiddenLayerNotice);
    if (!empty && !complete && ask) {
        const QString text = QStringLiteral("Discard the incomplete %1 you're working on?").arg(m_workDox->GetKindName(false));
        return RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, GetOwner()) == IDYES;
    }
    CSbvDox* source = GetSourceDox();
    if (source) {
        // A doxel edited down to nothing usable is deleted, not stored. Passing false skips the
        // multi-page question, so in a group only this page goes.
        if (empty || !complete) {
            InvalidateEditDox();
            DeleteWorkDox(false);
            if (m_workDox)
                m_workDox->SetID(QString());
            if (ask)
                Reset(false, -1);
            m_changed = 0;
            return true;
        }
        bool keep = false;
        bool refused = false;
        if (StoredDwg() && FindKept(*source)) {
            // Not in the database yet: the drawing's copy takes the change and is stored later.
        } else if (StoredDwg()) {
            RBusy busy(m_busy);
            QString error;
            CSbvDoxTko* page = GetEditTko();
            const bool member = page && page->IsMultiPage();
            if (!(member ? StoreGroupMember(*page, error) : CSbvProjDBMgr::Get()->UpdateDox(*m_workDox, error))) {
                // Only a single measurement can wait for the server. A page of a group is reported
                // and the commit ends here, before the drawing's copy is touched.
                keep = !member && ServerDown();
                if (!keep) {
                    // The row keeps the last stored version; the user sees why.
                    ShowStoreError(error);
                    if (member)
                        return false;
                    refused = true;
                }
            } else if (member) {
                TellGroupChanged(nullptr);
            } else {
                TellChanged(GetOwner(), *m_workDox);
            }
        }
        if (refused) {
            // A row another user changed is read again into the drawing and the working copy, so
            // that the next edit goes through; one that is gone leaves the drawing. A row still as
            // it was read (another user holds it locked) keeps the edit for the next try.
            CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
            // The row as it is now decides between three outcomes: missing, changed, or still as
            // read. Suppose the working copy was read at version 7: a row at 8 is loaded again and
            // the edit is given up, while a row still at 7 leaves the edit and m_changed as they
            // are. All three return false.
            const std::unique_ptr<CSbvDox> row = mgr->LoadDox(source->GetOwnID(), 0, 0);
            if (!row && dwg && !ServerDown()) {
                // The hook below needs the doxel's data after the drawing has deleted the
                // original.
                std::unique_ptr<CSbvDox> gone = source->Clone();
                m_changed = 0;
                dwg->SetEditDox(m_workDox.get(), nullptr);
                dwg->DeleteDox(source);
                SetSource(nullptr);
                Reset(false, ToolSelect);
                if (const auto& hook = GetDoxEdHooks().doxDeleted)
                    hook(*gone);
                TellSetChanged();
                m_window.InvalidateAll();
            } else if (row && dwg && row->GetRowVersion() != m_workDox->GetRowVersion() &&
                       mgr->ReloadDox(*source, true)) {
                // Invalidated before and after the copy, because the old and the new shape may
                // cover different parts of the window.
                InvalidateEditDox();
                source->CloneInto(*m_workDox);
                m_changed = 0;
                dwg->OnDoxChanged(*source);
                SaveSelCopies(*source);
                InvalidateEditDox();
                UpdatePanes();
            }
            return false;
        }
        // Reached once the database has accepted the change, or when there is none to ask or the
        // change has to wait. The drawing therefore does not show an edit the database refused.
        m_workDox->CloneInto(*source);
        if (m_ptEditor)
            ClearPtMarks(*source);
        if (keep)
            KeepUnstored(*source, false);
        if (dwg)
            dwg->OnDoxChanged(*source);
        if (ask && reselect)
            SaveSelCopies(*source);
        m_changed = 0;
        return true;
    }
    // A new doxel without a usable result has no row and no place on the drawing, so there is
    // nothing to write or delete.
    if (empty || !complete) {
        m_changed = 0;
        return true;
    }
    if (m_workDox->IsTko() && !CheckNotToScale(ntsMode))
        return false;
    CSbvDoxTko* page = GetEditTko();
    const bool member = page && page->IsMultiPage();
    bool keep = false;
    if (StoredDwg()) {
        RBusy busy(m_busy);
        CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
        QString error;
        if (member) {
            if (!StoreGroupMember(*page, error)) {
                ShowStoreError(error);
                return false;
            }
        } else {
            const bool numbered = mgr->NewDoxId(*m_workDox);
            // Stamped even when no ID could be had: if the server is gone the doxel waits on the
            // drawing, and StoreKeptDox adds it later without stamping it.
            m_workDox->StampCreated();
            if (!numbered || !mgr->AddDox(*m_workDox, error)) {
                // With the server gone the measurement goes on the drawing and waits there; a
                // refusal of the database leaves it new in the editor, never shown as stored.
                keep = ServerDown();
                if (!keep) {
                    m_workDox->SetID(QString());
                    ShowStoreError(error);
                    return false;
                }
            }
        }
        if (!keep)
            RefreshLegend();
    }
    if (!dwg) {
        m_changed = 0;
        return true;
    }
    // The drawing gets a copy of its own and the editor keeps the working doxel. The copy becomes
    // the source, so the next commit takes the update path instead of adding again.
    std::unique_ptr<CSbvDox> copy = m_workDox->Clone();
    if (m_ptEditor)
        ClearPtMarks(*copy);
    CSbvDox* added = copy.get();
    dwg->AddDox(std::move(copy));
    SetSource(added);
    dwg->SetEditDox(m_workDox.get(), added);
    if (ask && reselect)
        SaveSelCopies(*added);
    if (keep) {
        // Marked as added, so that StoreKept later inserts a row rather than updating one.
        KeepUnstored(*added, true);
    } else if (StoredDwg()) {
        if (member)
            TellGroupChanged(GetOwner());
        else if (const auto& hook = GetDoxEdHooks().doxAdded)
            hook(GetOwner(), m_workDox->GetID(), QString(), m_workDox->IsTko(), dwg->GetID());
    }
    TellSetChanged();
    m_changed = 0;
    return true;
}

// Called after an edit. A doxel already on the drawing, or a page of a group, is written at once
// and without questions. A new measurement stays in the editor until some later Commit, unless
// automatic assignment is on and it is complete.
void CSbvDoxEd::AfterAction()
{
    m_changed = 1;
    if (!m_workDox)
        return;
    if (GetSourceDox() || m_workDox->IsMultiPage()) {
        Commit(false, false, false, 0);
        return;
    }
    if (m_workDox->IsEmpty() || !m_workDox->IsComplete())
        return;
    const RDoxEdHooks& hooks = GetDoxEdHooks();
    if (!hooks.isAutoAssign || !hooks.isAutoAssign(true))
        return;
    // Assignment goes by ID, so a measurement that has none, as on a drawing outside the database,
    // is left out.
    if (Commit(false, false, false, 0) && hooks.assignToCurItem && !m_workDox->GetID().isEmpty())
        hooks.assignToCurItem(m_workDox->GetID());
}

// Makes dox the working doxel once the current one is committed. False means the commit was
// refused or declined and the editor has not moved on. A null dox just clears the editor and
// counts as success.
bool CSbvDoxEd::SelectDox(CSbvDox* dox)
{
    if (!Commit(true, true, true, 1))
        return false;
    Reset(true, -1);
    CSorbelDwg* dwg = GetDwg();
    if (!dox || !dwg)
        return true;
    TakeAsWorkDox(*dox);
    UpdatePanes();
    return true;
}

// Edits are made on a clone while the drawing keeps its own doxel as the source, so the two differ
// until Commit copies the change back. The saved copy is taken first, as the state that cancelling
// returns to.
void CSbvDoxEd::TakeAsWorkDox(CSbvDox& dox)
{
    CSorbelDwg* dwg = GetDwg();
    SaveSelCopies(dox);
    m_workDox = dox.Clone();
    m_workDox->SetDwg(dwg);
    SetSource(&dox);
    m_changed = 0;
    if (dwg)
        dwg->SetEditDox(m_workDox.get(), &dox);
    InvalidateEditDox();
    ClearFeedback();
}

void CSbvDoxEd::SaveSelCopies(const CSbvDox& dox)
{
    m_selCopies.clear();
    m_selCopies.push_back(dox.Clone());
}

// Deletes the working doxel's row and its source on the drawing. The working object itself stays,
// without ID and source, so a later commit would treat it as new. On a database error nothing is
// taken off the drawing.
bool CSbvDoxEd::DeleteWorkDox(bool askMultiPage)
{
    RBusy busy(m_busy);
    CSorbelDwg* dwg = GetDwg();
    CSbvDox* source = GetSourceDox();
    if (!m_workDox || !dwg)
        return false;
    if (m_workDox->IsMultiPage())
        return DeleteMultiPage(askMultiPage);
    // Comes before FindKept because storing erases entries and would leave the pointer stale. A
    // doxel stored here is then deleted like any other row.
    StoreKept();
    const RKeptDox* kept = source ? FindKept(*source) : nullptr;
    std::unique_ptr<CSbvDox> deleted;
    if (kept && kept->added) {
        // Never stored: nothing to delete in the database.
        DropKept(*source);
    } else if (StoredDwg()) {
        if (!m_workDox->GetID().isEmpty()) {
            // The clone outlives the drawing's doxel and is what the doxDeleted hook receives at
            // the end.
            std::unique_ptr<CSbvDox> copy = m_workDox->Clone();
            QString error;
            TellDeleting(*copy);
            if (!CSbvProjDBMgr::Get()->DeleteDoxObj(*copy, error)) {
                RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
                return false;
            }
            deleted = std::move(copy);
        }
        // A change still waiting for this row must go too, or StoreKept would try to update a
        // deleted row.
        if (source)
            DropKept(*source);
    }
    if (source) {
        dwg->SetEditDox(m_workDox.get(), nullptr);
        dwg->DeleteDox(source);
    }
    // Told once it is off the drawing: the panels count what the drawing holds.
    if (deleted)
        if (const auto& hook = GetDoxEdHooks().doxDeleted)
            hook(*deleted);
    m_workDox->SetID(QString());
    SetSource(nullptr);
    return true;
}

void CSbvDoxEd::DeleteSelected()
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return;
    StoreKept();
    RBusy busy(m_busy);
    // A copy of the list, because deleting doxels changes the drawing's selection during the loop.
    const CSbvDoxPtrList selection = dwg->GetSelection();
    QStringList errors;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        CSbvDox* dox = *it;
        // The pointer is looked up before it is used, since the doxel may already have left the
        // drawing. On a stored drawing, pages of a group are passed over here and stay.
        if (dwg->IndexOfDox(dox) < 0 || (StoredDwg() && dox->IsMultiPage()))
            continue;
        DeleteDoxRows(*dox, errors);
    }
    ShowErrors(errors);
    m_window.InvalidateAll();
    TellSetChanged();
}

// Deletes one doxel from the database and then from the drawing. Errors are collected and not
// shown, so that a caller deleting several can report them together. After true the reference is
// no longer valid.
bool CSbvDoxEd::DeleteDoxRows(CSbvDox& dox, QStringList& errors)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return false;
    const RKeptDox* kept = FindKept(dox);
    RBusy busy(m_busy);
    std::unique_ptr<CSbvDox> deleted;
    if (StoredDwg() && !(kept && kept->added)) {
        QString error;
        TellDeleting(dox);
        // The doxel stays on the drawing when its rows could not be deleted.
        if (!CSbvProjDBMgr::Get()->DeleteDoxObj(dox, error)) {
            errors << error;
            return false;
        }
        // Cloned before the drawing destroys the doxel, since the hook below still needs its data.
        deleted = dox.Clone();
    }
    // Must come before DeleteDox, because the entry is found by resolving its reference on the
    // drawing.
    DropKept(dox);
    dwg->DeleteDox(&dox);
    // Told once it is off the drawing: the panels count what the drawing holds.
    if (deleted)
        if (const auto& hook = GetDoxEdHooks().doxDeleted)
            hook(*deleted);
    return true;
}

void CSbvDoxEd::ShowErrors(QStringList errors) const
{
    // Failures without a text add no blank line, and if nothing else is in the list no box
    // appears.
    errors.removeAll(QString());
    if (!errors.isEmpty())
        RMessageBox(errors.join(QLatin1Char('\n')), MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
}

// Writes the copies saved by SaveSelCopies back to the database. The one with the working doxel's
// ID updates its row; any other is added again. One failure does not stop the rest, and the errors
// are shown together at the end.
void CSbvDoxEd::RevertSelection()
{
    if (!m_workDox || !StoredDwg())
        return;
    StoreKept();
    RBusy busy(m_busy);
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    QStringList errors;
    const QString id = m_workDox->GetOwnID();
    for (const auto& copy : m_selCopies) {
        QString error;
        if (copy->GetOwnID() == id) {
            // The row holds what this editor stored last: the copy takes back only those writes,
            // never another user's.
            copy->SetRowVersion(m_workDox->GetRowVersion());
            if (!mgr->UpdateDox(*copy, error)) {
                errors << error;
                continue;
            }
            TellChanged(GetOwner(), *copy);
        } else if (!mgr->AddDox(*copy, error)) {
            errors << error;
        } else if (const auto& hook = GetDoxEdHooks().doxAdded) {
            hook(GetOwner(), copy->GetOwnID(), QString(), copy->IsTko(), copy->GetVals().DwgID);
        }
    }
    // The drawing's doxel goes back to the saved state as well, so that it does not keep showing
    // the cancelled edit.
    if (CSbvDox* source = GetSourceDox(); source && !m_selCopies.empty() && m_selCopies.front()->GetOwnID() == id)
        m_selCopies.front()->CloneInto(*source);
    ShowErrors(errors);
    TellSetChanged();
}

// Answers a delete made elsewhere. The editor's own deletes run with m_busy set and are ignored
// here, otherwise the reset would pull the working doxel away from under them.
void CSbvDoxEd::OnDoxDeleted(const QString& id)
{
    if (m_busy || !m_workDox)
        return;
    if (m_workDox->GetID() == id || m_workDox->GetOwnID() == id)
        Reset(false, ToolSelect);
}

// Takes over a change made elsewhere. The working copy is refreshed from the drawing's doxel, and
// an empty id matches whatever is being edited. Without a working doxel, the multiple selection
// tool drops the reloaded doxel from the selection.
void CSbvDoxEd::OnDoxReloaded(const QString& id)
{
    if (m_busy)
        return;
    CSbvDox* source = GetSourceDox();
    if (m_workDox && source) {
        if (id.isEmpty() || m_workDox->GetID() == id || m_workDox->GetOwnID() == id) {
            source->CloneInto(*m_workDox);
            UpdatePanes();
        }
        return;
    }
    CSorbelDwg* dwg = GetDwg();
    if (m_tool == ToolMultSel && dwg)
        if (CSbvDox* dox = dwg->FindSelectedById(id)) {
            // Found among the selected ones, so toggling takes it out.
            dwg->ToggleSelect(dox);
            m_window.InvalidateDox(dox, 0);
        }
}

// Deletes the working page or its whole measurement. A negative choice cancels, 0 deletes
// everything and any other value removes this page alone. Without asking, or with no question hook
// set, the choice is 1.
bool CSbvDoxEd::DeleteMultiPage(bool ask)
{
    CSbvDoxTko* tko = GetEditTko();
    CSorbelDwg* dwg = GetDwg();
    if (!tko || !dwg)
        return false;
    int choice = 1;
    if (ask) {
        const auto& question = GetDoxEdTrackerHooks().askDeleteMultiPage;
        choice = question ? question(GetOwner()) : 1;
        if (choice < 0)
            return false;
    }
    RBusy busy(m_busy);
    QString error;
    CSbvDox* source = GetSourceDox();
    if (StoredDwg() && !tko->GetOwnID().isEmpty()) {
        bool done = false;
        if (choice == 0) {
            // The copy is what the hook gets, so the working doxel is not handed to the delete.
            std::unique_ptr<CSbvDox> copy = tko->Clone();
            done = CSbvProjDBMgr::Get()->DeleteDoxObj(*copy, error);
            if (done)
                if (const auto& hook = GetDoxEdHooks().doxDeleted)
                    hook(*copy);
        } else if (tko->IsMPMember()) {
            // A member just leaves its group, while the root has to pass its role on first so that
            // the other pages stay together.
            done = CSbvDoxTko::LeaveMultiPage(*tko, error);
        } else {
            done = CSbvDoxTko::PassMultiPageRoot(*tko, error);
        }
        // Both steps of a page's removal happen together or not at all: the rows stay as they were.
        if (!done) {
            RMessageBox(error.isEmpty() ? QStringLiteral("The measurement could not be deleted from the project database.")
                                        : error,
                        MB_OK | MB_ICONEXCLAMATION, {}, GetOwner());
            return false;
        }
        // For choice 0 the hook has already been called above. Here the pages that remain have a
        // changed group, which the second call announces.
        if (choice != 0) {
            if (const auto& hook = GetDoxEdHooks().doxDeleted)
                hook(*tko);
            TellGroupChanged(GetOwner());
        }
    }
    if (source) {
        // The drawing lets go of the source before deleting it, while the working doxel stays its
        // edit doxel.
        dwg->SetEditDox(m_workDox.get(), nullptr);
        dwg->DeleteDox(source);
    }
    m_workDox->SetID(QString());
    SetSource(nullptr);
    TellSetChanged();
    m_window.InvalidateAll();
    return true;
}
