// Undo and redo of the user's deletes of measurements and annotations.
#include "shell/DoxDelHistory.h"

#include "drawing/model/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "shell/ViewNotify.h"
#include "stores/SbvProjDBMgr.h"

#include <QStringList>

CSbvDoxDelHistory& CSbvDoxDelHistory::Get()
{
    static CSbvDoxDelHistory history;
    return history;
}

void CSbvDoxDelHistory::Begin(const QString& dwgId) { m_open = RStep{dwgId, {}}; }

void CSbvDoxDelHistory::Record(const CSbvDox& dox)
{
    if (!m_open)
        return;
    // The kept copy belongs to no drawing: the drawing may close before it comes back.
    std::unique_ptr<CSbvDox> kept = dox.Clone();
    kept->SetDwg(nullptr);
    m_open->doxs.push_back(std::move(kept));
}

void CSbvDoxDelHistory::End()
{
    if (m_open && !m_open->doxs.empty()) {
        m_undo.push_back(std::move(*m_open));
        m_redo.clear();
    }
    m_open.reset();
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
    std::vector<std::unique_ptr<CSbvDox>> refused;
    QStringList errors;
    for (auto& kept : step.doxs) {
        std::unique_ptr<CSbvDox> dox = kept->Clone();
        dox->SetDwg(&dwg);
        QString error;
        if (!db->AddDox(*dox, error)) {
            errors << error;
            refused.push_back(std::move(kept));
            continue;
        }
        const QString id = dox->GetOwnID();
        const bool tko = dox->IsTko();
        dwg.AddDox(std::move(dox));
        NotifyDoxAdded(nullptr, id, QString(), tko, dwg.GetID());
        back.doxs.push_back(std::move(kept));
    }
    step.doxs = std::move(refused);
    if (step.doxs.empty())
        m_undo.pop_back();
    if (!back.doxs.empty())
        m_redo.push_back(std::move(back));
    NotifyDoxSetChanged();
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
    for (auto& kept : step.doxs) {
        CSbvDox* dox = dwg.FindDoxById(kept->GetOwnID());
        if (!dox)
            continue;
        QString error;
        // A doxel whose rows stay stays on the drawing too.
        if (!db->DeleteDoxObj(*dox, error)) {
            errors << error;
            continue;
        }
        CSbvViewNotify::OnDoxDeleted(*dox);
        std::unique_ptr<CSbvDox> copy = dox->Clone();
        copy->SetDwg(nullptr);
        again.doxs.push_back(std::move(copy));
        dwg.DeleteDox(dox);
    }
    if (!again.doxs.empty())
        m_undo.push_back(std::move(again));
    NotifyDoxSetChanged();
    if (!errors.isEmpty())
        RMessageBox(errors.join(u'\n'), MB_OK | MB_ICONEXCLAMATION, {}, parent);
    return errors.isEmpty();
}

void CSbvDoxDelHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open.reset();
}
