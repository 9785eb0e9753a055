// The open project of the command manager: opening, reopening at the start, leaving with the
// automatic backup, closing, the project list and the recently opened projects.
#include "shell/CmdMgr.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/projects/SbvProj.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/ViewNotify.h"
#include "foundation/widgets/WndImgLst.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Keeps one project open at a time and brings the rest of the shell into line when it changes.
// OpenProject lets the document and the search hook refuse, leaves the previous project, loads the
// new one into m_proj and then updates drawings, label and listeners. LeaveProject stamps the
// times and may run the backup, while CloseProject clears the state without doing either. The open
// state is held in m_projOpen, since m_proj keeps an object even when nothing is open. The recent
// list is read on first use, and each addition cuts it to kRecentMax entries and writes it back.
constexpr int kRecentMax = 16;

}  // namespace

// Empty when no project is open, even if m_proj still carries an ID; much of this class uses the
// empty ID as its test for that.
QString CSbvCmdMgr::GetCurProjId() const { return m_projOpen ? m_proj->ProjID : QString(); }

QString CSbvCmdMgr::GetCurProjDesc() const { return m_proj->Desc; }

// A refusal by the document or the hook returns 0 with the current project untouched. A project
// that cannot be read also returns 0, but by then the previous one has been left and its drawings
// are freed.
int CSbvCmdMgr::OpenProject(const QString& projId, bool reloadDwgs, bool openDwg, bool reserved,
                            bool refreshPlanroom)
{
    CMainFrame* frame = GetMainFrame();
    if (frame && !frame->GetActiveDocument()->SaveModified())
        return 0;
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.psrchConfirmLeave && !hooks.psrchConfirmLeave(projId))
        return 0;
    const QString kept = GetCurProjId();
    // Reopening the same project does not count as leaving it, so no time is stamped and no backup
    // runs.
    if (!kept.isEmpty() && kept != projId)
        LeaveProject(true);

    int result = 0;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Read into a separate object, so m_proj never holds a half-read project.
    auto read = std::make_unique<CSbvProj>();
    if (db->IsOpen() && !projId.isEmpty() && db->GetProj(projId, *read)) {
        m_proj = std::move(read);
        m_projOpen = 1;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteStr(RPref::LastProjID, projId);
        AddRecent(projId);
        if (projId != kept) {
            m_chgStamp.SetProject(projId);
            if (hooks.brkdnSetProject)
                hooks.brkdnSetProject(projId);
        }
        // Templates changed since the project last saw them: its takeoffs store what they
        // computed then, so rewrite them before anything shows their results.
        CSbvExtMgr& ext = CSbvExtMgr::Get();
        if (ext.IsStdExtChgCntChanged(projId)) {
            db->ResaveDwgTkos(projId);
            ext.StoreStdExtChgCnt(projId);
        }
        result = 1;
    } else {
        // A project that cannot be read leaves none open, and no stale name on show.
        m_proj = std::make_unique<CSbvProj>();
        m_projOpen = 0;
        m_chgStamp.SetProject({});
    }
    if (result) {
        if (reloadDwgs) {
            ReloadDwgList(projId == kept);
            // The project's synchroniser comes with it, its folders holding the records.
            GetLabelMgr();
        } else if (projId != kept) {
            // The same project may keep its list without a reload, but another project's drawings
            // must not stay.
            FreeDwgs();
        }
        if (openDwg)
            OpenLastDwg();
    } else {
        FreeDwgs();
    }
    SetProjLabel(m_proj->Desc);
    // After a failed opening the ID is empty, which is the same notice CloseProject gives.
    OnProjectChanged(GetCurProjId());
    // The drawing tree's kept expansion belongs to the rows of the previous list.
    ClearTreeCaches(true, false);
    return result;
}

void CSbvCmdMgr::OpenLastDwg()
{
    if (m_dwgs.empty()) {
        CloseCurDwg();
        return;
    }
    QString lastId;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen())
        db->GetProjPref(GetCurProjId(), RProjPref::LastDwgID, lastId, true);
    // The stored ID may be empty or name a drawing no longer listed; the first drawing of the list
    // then takes its place.
    CSbvDwgTag* record = FindDwgById(lastId);
    if (!record)
        record = m_dwgs.front().get();
    if (!OpenDwgTag(*record, false))
        CloseCurDwg();
}

void CSbvCmdMgr::ReopenLastProject()
{
    QString last;
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs && prefs->ReadStr(RPref::LastProjID, last) && !last.isEmpty()) {
        OpenProject(last, true, true, true, true);
        return;
    }
    CMainFrame* frame = GetMainFrame();
    if (frame && CSbvProjDBMgr::Get()->IsOpen() && !CSbvProjDBMgr::Get()->HasProjects())
        frame->GetActiveDocument()->UpdateAllViews(CSorbelDoc::HintStartPage);
}

void CSbvCmdMgr::LeaveProject(bool runBackup)
{
    const QString projId = GetCurProjId();
    if (projId.isEmpty())
        return;
    // Times: last automatic backup, last change, last manual backup, last left. Other users
    // write them too: each change keeps the later time.
    const std::int64_t left = QDateTime::currentSecsSinceEpoch();
    // A stamp that follows another project says nothing about this one. The 0 used instead cannot
    // replace a later stored time and also rules out the backup.
    const bool tracked = m_chgStamp.GetProjId() == projId;
    const std::int64_t changed = tracked ? m_chgStamp.GetLastChange() : 0;
    CSbvProjAddlInfo info;
    info.Change(projId, [&](CSbvProjAddlInfo& i) {
        i.Times[3] = std::max(i.Times[3], left);
        i.Times[1] = std::max(i.Times[1], changed);
    });
    const RShellHooks& hooks = GetShellHooks();
    // The backup needs the project's flag and a change later than the last backup: a change at 900
    // runs it after a backup at 800, but not after one at 900.
    if (runBackup && info.Flag && changed != 0 && changed > info.Times[0] && hooks.backupProject) {
        // The start time is stored rather than the end, so a change made while the backup runs is
        // later than it and leads to another backup.
        const std::int64_t started = QDateTime::currentSecsSinceEpoch();
        if (hooks.backupProject(projId))
            info.Change(projId, [&](CSbvProjAddlInfo& i) { i.Times[0] = std::max(i.Times[0], started); });
    }
}

void CSbvCmdMgr::CloseProject()
{
    m_projOpen = 0;
    m_hiddenProjCount = 0;
    ClearTreeCaches(true, true);
    // The folders refer to the records, so they are detached before the records are freed.
    DetachLabelMgr();
    FreeDwgs();
    m_proj->ProjID.clear();
    m_chgStamp.SetProject({});
    OnProjectChanged({});
    SetProjLabel({});
}

void CSbvCmdMgr::RefreshProjList()
{
    m_projs.clear();
    m_hiddenProjCount = 0;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db->IsOpen())
        db->ListProjs(m_projs, false, &m_hiddenProjCount);
}

void CSbvCmdMgr::SetProjLabel(const QString& text)
{
    if (CRWndImgLst* label = GetProjCtl()) {
        label->SetImage(-1);
        label->SetText(text);
        label->Refresh();
    }
}

void CSbvCmdMgr::LoadRecent()
{
    m_recent.clear();
    // Set before anything is read, so a missing preference is not looked up again at each call.
    m_recentLoaded = true;
    QString stored;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs || !prefs->ReadStr(RPref::ProjRecent, stored))
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    qsizetype pos = 0;
    while (pos < stored.size()) {
        const QString id = ReadListStr(stored, pos);
        QString desc;
        // An ID whose project has no description to be found drops out here, and the next
        // AddRecent stores the shorter list.
        if (!id.isEmpty() && db->IsOpen() && db->GetProjDesc(id, desc))
            m_recent.push_back(id);
    }
}

int CSbvCmdMgr::GetRecentCount() { return int(GetRecent().size()); }

const QStringList& CSbvCmdMgr::GetRecent()
{
    if (!m_recentLoaded)
        LoadRecent();
    return m_recent;
}

void CSbvCmdMgr::AddRecent(const QString& projId)
{
    if (projId.isEmpty())
        return;
    // The stored list has to be in memory first, or the write below would replace it with this one
    // ID.
    if (!m_recentLoaded)
        LoadRecent();
    // Removing before prepending keeps an ID from appearing twice: adding B to A, B, C gives B, A,
    // C.
    m_recent.removeAll(projId);
    m_recent.prepend(projId);
    while (m_recent.size() > kRecentMax)
        m_recent.removeLast();
    QString stored;
    for (const QString& id : m_recent)
        AppendListStr(stored, id);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::ProjRecent, stored);
}
