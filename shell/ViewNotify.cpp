// The notification chain, the mask and the broadcasts to the command panes.
#include "shell/ViewNotify.h"

#include "data/projdb/SbvProjDBMgr.h"
#include "drawing/model/DwgHooks.h"
#include "drawing/model/SorbelDwg.h"
#include "shell/CmdMgr.h"
#include "shell/CtrlPanel.h"
#include "shell/DwgViewWnd.h"
#include "shell/ShellHooks.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"

namespace {

CSbvViewNotify* g_head = nullptr;

template <class F>
void ForEachPanel(F call)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!g_head || !mgr)
        return;
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n) {
        if (RCtrlPanel* panel = mgr->GetPanel(n))
            call(*panel);
    }
}

// The quantity worksheet window shows; it does not exist yet in this program.
bool IsItemTreeShown() { return false; }

bool MayRecalc(const QString& id)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen())
        return false;
    return IsItemTreeShown() || !db->IsItemTreeRecalcFlagged(ProjIdOf(id));
}

// The open drawing's trace legend is built again and the drawing window repainted.
void RepaintDwgLegend()
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    if (!dwg || !dwg->GetLegend())
        return;
    dwg->GetLegend()->SetRebuild();
    if (RDwgViewWnd* wnd = doc->GetView().GetDwgWnd())
        wnd->GetWidget()->update();
}

}  // namespace

CSbvViewNotify::CSbvViewNotify()
{
    m_next = g_head;
    if (g_head)
        g_head->m_prev = this;
    g_head = this;
}

CSbvViewNotify::~CSbvViewNotify()
{
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    if (g_head == this)
        g_head = m_next;
}

CSbvViewNotify* CSbvViewNotify::GetHead() { return g_head; }

void CSbvViewNotify::SetDlgOpen(bool set, WORD bits)
{
    if (set)
        m_dlgMask |= bits;
    else
        m_dlgMask &= WORD(~bits);
}

void CSbvViewNotify::SetDoxFilter(int kind, const QString& text)
{
    m_filterKind = kind;
    m_filterText = text;
}

bool ViewNoDlgOpen() { return !g_head || g_head->NoDlgOpen(); }

bool ViewCanEdit() { return !g_head || g_head->CanEdit(); }

bool ViewNoBlockingDlg() { return !g_head || g_head->NoBlockingDlg(); }

bool CanLeaveDwgTool() { return true; }

bool CanLeaveItemTree() { return true; }

bool GetCurProjIdText(QString& out)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!mgr || !mgr->IsProjOpen())
        return false;
    out = mgr->GetCurProjId();
    return !out.isEmpty();
}

void NotifyCtrlPanels(int event)
{
    // The drawing records changed: the drawing selector reads its own again when it next needs them.
    if (event == CSbvViewNotify::DwgRecsChanged && GetShellHooks().selectorDwgListChanged)
        GetShellHooks().selectorDwgListChanged();
    ForEachPanel([event](RCtrlPanel& panel) { panel.OnChange(event); });
}

void NotifyPanesViewMoved(int value)
{
    ForEachPanel([value](RCtrlPanel& panel) { panel.OnViewMoved(value); });
}

void PanesIdle(int count)
{
    ForEachPanel([count](RCtrlPanel& panel) { panel.OnIdle(count); });
}

bool ShowPSrchPane()
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    if (!g_head || !mgr)
        return false;
    int lastVisible = -1;
    int hiddenWithPanel = -1;
    for (int n = 0; n < CSbvCmdMgr::kPaneCount; ++n) {
        RCtrlPanel* panel = mgr->GetPanel(n);
        if (!mgr->GetPane(n))
            continue;
        if (mgr->IsPaneVisible(n)) {
            if (panel && panel->HasPSrchPanel())
                return false;
            lastVisible = n;
        } else if (hiddenWithPanel < 0 && panel && panel->HasPSrchPanel()) {
            hiddenWithPanel = n;
        }
    }
    if (hiddenWithPanel >= 0) {
        mgr->ShowPane(hiddenWithPanel, true);
        return true;
    }
    int chosen = lastVisible;
    if (chosen < 0) {
        mgr->ShowPane(0, true);
        chosen = 0;
    }
    if (RCtrlPanel* panel = mgr->GetPanel(chosen))
        panel->ShowPSrchPanel();
    return true;
}

void NotifyDoxChanged(const void* origin, const QString& doxId, bool recompute)
{
    if (!g_head || doxId.isEmpty())
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (recompute && db && db->IsOpen()) {
        QStringList nodeIds;
        db->ListDoxAsnNodeIds(doxId, &nodeIds);
        RecalcItemsForDoxes(nodeIds);
    }
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = doc ? doc->GetDwg() : nullptr;
    if (dwg && origin != &doc->GetFrame() && ProjIdOf(doxId) == dwg->GetProjID()) {
        QWidget* wnd = doc->GetView().GetDwgWnd() ? doc->GetView().GetDwgWnd()->GetWidget() : nullptr;
        dwg->ReloadDoxsById(doxId, [wnd](const RECT*) {
            if (wnd)
                wnd->update();
        });
    }
    if (const auto& selector = GetShellHooks().selectorDoxChanged)
        selector(origin, doxId);
    NotifyCtrlPanels(CSbvViewNotify::DoxChanged);
}

void NotifyItemsChanged() { NotifyCtrlPanels(CSbvViewNotify::ItemsChanged); }

void NotifyTracesChanged() { NotifyCtrlPanels(CSbvViewNotify::TracesChanged); }

void NotifyFilterChanged()
{
    NotifyCtrlPanels(CSbvViewNotify::FilterChanged);
    RepaintDwgLegend();
}

void NotifyScalesChanged()
{
    NotifyCtrlPanels(CSbvViewNotify::ScalesChanged);
    RepaintDwgLegend();
}

void NotifyLabelsChanged() { NotifyCtrlPanels(CSbvViewNotify::LabelsChanged); }

void NotifyPageChanged() { NotifyCtrlPanels(CSbvViewNotify::PageChanged); }

void NotifyRotated() { NotifyCtrlPanels(CSbvViewNotify::Rotated); }

void NotifyCurDwgRecChanged() { NotifyCtrlPanels(CSbvViewNotify::CurDwgRecChanged); }

void NotifyDoxValueChanged() { NotifyCtrlPanels(CSbvViewNotify::DoxChanged); }

void NotifyBrkdnChanged() { NotifyCtrlPanels(CSbvViewNotify::BrkdnChanged); }

void NotifyDeactivated() { NotifyCtrlPanels(CSbvViewNotify::Deactivated); }

void OnProjectChanged(const QString& projId)
{
    if (!g_head)
        return;
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.extSetProject)
        hooks.extSetProject(projId);
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->ClearCurItem();
    ForEachPanel([&projId](RCtrlPanel& panel) { panel.SetProject(projId); });
    if (hooks.psrchSetProject)
        hooks.psrchSetProject(projId);
}

void LeaveForClose()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->LeaveProject(true);
    // Its windows are saved for the user and the project, then closed.
    if (const auto& selector = GetShellHooks().selectorSetProject)
        selector(QString());
}

void RecalcItemsForDoxes(const QStringList& itemIds)
{
    if (!itemIds.isEmpty() && MayRecalc(itemIds.front()))
        RecalcItemsFormulas(itemIds);
}

void RecalcItem(const QString& itemId)
{
    if (MayRecalc(itemId))
        RecalcItemFormulas(itemId);
}

void RecalcProjItems(const QString& projId)
{
    if (MayRecalc(projId))
        CSbvProjDBMgr::Get()->RecalcItemTree(projId);
}
