// Undo and redo of the user's deletes of measurements and annotations.
#include "shell/DoxDelHistory.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"

#include <QStringList>

namespace {

// The doxel's rows of the worksheet assignments, as they stand.
std::vector<CSbvDoxAsn> ListAsns(CSbvProjDBMgr& db, const QString& doxId)
{
    std::vector<CSbvDoxAsn> asns;
    QStringList items;
    if (doxId.isEmpty() || db.ListDoxAsnNodeIds(doxId, &items) == 0)
        return asns;
    items.removeDuplicates();
    for (const QString& item : items) {
        std::vector<std::unique_ptr<CSbvDoxAsn>> ofItem;
        db.ListItemDoxAsns(item, ofItem);
        for (const auto& asn : ofItem)
            if (asn->DoxelID == doxId)
                asns.push_back(*asn);
    }
    return asns;
}

}  // namespace

CSbvDoxDelHistory& CSbvDoxDelHistory::Get()
{
    static CSbvDoxDelHistory history;
    return history;
}

void CSbvDoxDelHistory::Begin(const QString& dwgId)
{
    m_open = RStep{dwgId, {}};
    m_noted.clear();
}

void CSbvDoxDelHistory::NoteAsns(const CSbvDox& dox)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (m_open && db && db->IsOpen())
        m_noted.insert(dox.GetOwnID(), ListAsns(*db, dox.GetOwnID()));
}

void CSbvDoxDelHistory::Record(const CSbvDox& dox)
{
    if (!m_open)
        return;
    // The kept copy belongs to no drawing: the drawing may close before it comes back.
    std::unique_ptr<CSbvDox> kept = dox.Clone();
    kept->SetDwg(nullptr);
    m_open->doxs.push_back({std::move(kept), m_noted.take(dox.GetOwnID())});
}

void CSbvDoxDelHistory::End()
{
    if (m_open && !m_open->doxs.empty()) {
        m_undo.push_back(std::move(*m_open));
        m_redo.clear();
    }
    m_open.reset();
    m_noted.clear();
}

bool CSbvDoxDelHistory::IsFor(const std::vector<RStep>& steps, const CSorbelDwg* dwg)
{
    return dwg && !steps.empty() && !dwg->GetID().isEmpty() && steps.back().dwgId == dwg->GetID();
}

bool CSbvDoxDelHistory::CanUndo(const CSorbelDwg* dwg) const { return IsFor(m_undo, dwg); }

bool CSbvDoxDelHistory::CanRedo(const CSorbelDwg* dwg) const { return IsFor(m_redo, dwg); }

bool CSbvDoxDelHistory::Undo(CSorbelDwg& dwg, QWidget* parent)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!CanUndo(&dwg) || !db)
        return false;
    RStep& step = m_undo.back();
    RStep back{step.dwgId, {}};
    std::vector<RKept> refused;
    QStringList errors;
    QStringList items;
    for (RKept& kept : step.doxs) {
        std::unique_ptr<CSbvDox> dox = kept.dox->Clone();
        dox->SetDwg(&dwg);
        QString error;
        if (!db->AddDox(*dox, error)) {
            errors << error;
            refused.push_back(std::move(kept));
            continue;
        }
        // Assigned again as it was; an item deleted meanwhile refuses and is told.
        for (const CSbvDoxAsn& asn : kept.asns) {
            if (db->AddDoxAsn(asn, error))
                items << asn.NodeID;
            else
                errors << error;
        }
        // The drawing takes it back from its row, as from any other window, and shows it.
        const QString id = dox->GetOwnID();
        NotifyDoxAdded(nullptr, id, QString(), dox->IsTko(), dwg.GetID());
        if (!kept.asns.empty())
            NotifyDoxChanged(nullptr, id, true);
        back.doxs.push_back(std::move(kept));
    }
    items.removeDuplicates();
    RecalcItemsForDoxes(items);
    step.doxs = std::move(refused);
    if (step.doxs.empty())
        m_undo.pop_back();
    if (!back.doxs.empty())
        m_redo.push_back(std::move(back));
    NotifyDoxSetChanged();
    errors.removeAll(QString());
    if (!errors.isEmpty())
        RMessageBox(errors.join(u'\n'), MB_OK | MB_ICONEXCLAMATION, {}, parent);
    return errors.isEmpty();
}

bool CSbvDoxDelHistory::Redo(CSorbelDwg& dwg, QWidget* parent)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!CanRedo(&dwg) || !db)
        return false;
    RStep step = std::move(m_redo.back());
    m_redo.pop_back();
    RStep again{step.dwgId, {}};
    QStringList errors;
    for (RKept& kept : step.doxs) {
        const QString id = kept.dox->GetOwnID();
        // What is stored now goes, and is what the next undo brings back.
        std::unique_ptr<CSbvDox> row = dwg.FindDoxById(id) ? db->LoadDox(id, 0, 3) : nullptr;
        if (!row)
            continue;
        std::vector<CSbvDoxAsn> asns = ListAsns(*db, id);
        QString error;
        // A doxel whose rows stay stays on the drawing too.
        if (!db->DeleteDoxObj(*row, error)) {
            errors << error;
            continue;
        }
        // Told as a delete made elsewhere: the drawing drops it, an editor working on it lets
        // go, and the window and the lists follow.
        CSbvViewNotify::OnDoxDeleted(*row);
        again.doxs.push_back({std::move(row), std::move(asns)});
    }
    if (!again.doxs.empty())
        m_undo.push_back(std::move(again));
    NotifyDoxSetChanged();
    if (!errors.isEmpty())
        RMessageBox(errors.join(u'\n'), MB_OK | MB_ICONEXCLAMATION, {}, parent);
    return errors.isEmpty();
}

void CSbvDoxDelHistory::DropRedo() { m_redo.clear(); }

void CSbvDoxDelHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open.reset();
    m_noted.clear();
}
