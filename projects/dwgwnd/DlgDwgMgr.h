// The extra drawing windows of the main drawing window's project: opening, the windows kept per
// user and project across project switches and program runs, and the change notices they follow.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRDlgDwg;
class CRDlgDwgMgr;
class CRWndDwg;
class CSbvDwgTag;
class QWidget;

// Chains the manager into the main window's tool-window hooks, keeping what they did before:
// the windows follow the shown drawing's project, finish their edits with the others, and take
// the open command. Call it once the main window and its manager exist.
void ConnectDlgDwgMgr(CRDlgDwgMgr& mgr);
// The same for whichever manager the lookup finds when a hook runs (none: the hooks only do
// what they did before); for a program whose main window may come and go.
void ConnectDlgDwgMgr(std::function<CRDlgDwgMgr*()> find);

class CRDlgDwgMgr {
public:
    explicit CRDlgDwgMgr(CRWndDwg& main);
    ~CRDlgDwgMgr();
    CRDlgDwgMgr(const CRDlgDwgMgr&) = delete;
    CRDlgDwgMgr& operator=(const CRDlgDwgMgr&) = delete;

    CRWndDwg& GetMainWnd() const { return m_main; }
    const QString& GetProjID() const { return m_projId; }

    // A new window, shown modeless; null without a project.
    CRDlgDwg* OpenNew();
    // "Open Extra Drawing Window" (33129) of the main window: enabled while it shows a drawing
    // of a project. False for other ids.
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui);
    // Saves and closes the windows of the old project, then restores those of the new one.
    void SetProject(const QString& projId);
    // The project's drawing record, loaded on first use; null for a drawing of another project.
    const CSbvDwgTag* FindDwgTag(const QString& dwgId);
    // The project's shown drawing records sorted by description with their has-measurements
    // marks, read on first use; hidden, when given, is how many hidden ones are left out.
    const std::vector<std::unique_ptr<CSbvDwgTag>>& GetDwgTags(int* hidden = nullptr);
    // The windows' views finish their current edits (except the window to skip); false at the
    // first refusal.
    bool CanSwitchAll();
    bool EndEditsExcept(QWidget* skip);
    // A deleted drawing: windows showing it hide and drop it.
    void OnDwgDeleted(const QString& dwgId);
    // The records are read again at the next lookup; the windows show their records anew.
    void OnDwgListChanged();
    // A doxel stored in one window: every other window showing its drawing reads and paints it.
    void OnDoxAdded(const QWidget* source, const QString& doxId, const QString& dwgId);
    // A deleted doxel leaves the windows showing its drawing.
    void OnDoxDeleted(const QString& doxId, const QString& dwgId);
    // A stored doxel changed: every window but the source that shows it reads it again.
    void OnDoxChanged(const QWidget* source, const QString& doxId);

    // A closed window leaves the array; the highest saved slot goes with it.
    void Remove(CRDlgDwg* wnd);
    // "DlgDwg%d/PosDwgVw": drawing ID, placement, view text and rectangle of a window showing
    // a drawing.
    void SavePos(int number, const CRDlgDwg& wnd);

    int GetCount() const { return int(m_wnds.size()); }
    CRDlgDwg* GetWnd(int i) const { return m_wnds[size_t(i)].get(); }

private:
    void CloseAll(bool save);
    static bool IsSource(const CRDlgDwg& wnd, const QWidget* source);

    CRWndDwg& m_main;
    QString m_projId;
    std::vector<std::unique_ptr<CRDlgDwg>> m_wnds;
    std::vector<std::unique_ptr<CSbvDwgTag>> m_tags;    // the list, shown drawings only
    std::vector<std::unique_ptr<CSbvDwgTag>> m_others;  // hidden ones looked up by ID
    bool m_tagsLoaded = false;
    int m_hiddenTags = 0;
};
