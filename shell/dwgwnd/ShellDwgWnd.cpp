// The main drawing window as the view's drawing window, and the drawing windows' hooks into the
// main frame, the command panes and the document's history.
#include "shell/dwgwnd/ShellDwgWnd.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvFav.h"
#include "panels/bar/GuiCPnlFav.h"
#include "panels/dialogs/IssLstOwner.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "shell/DwgHistory.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

namespace {

// A measurement or annotation favourite double-clicked in the favourites list starts in the
// editor (a detail scale is the window's to place); false when none waits.
bool UseFavourite(CRWndDwg& wnd)
{
    // Peeking leaves the favourite waiting, so when its type is refused here, OnCmdMsg can pass
    // the same command to the window, which still finds it pending.
    const RFavPlacement pending = PeekPendingFav();
    if (!pending.fav || (pending.fav->GetType() != CSbvFav::TypeAno && pending.fav->GetType() != CSbvFav::TypeTko))
        return false;
    // The favourite is taken before the editor is looked up, so without a drawing or an editor of
    // the expected kind it is used up all the same, and the command counts as handled.
    TakePendingFav();
    if (auto* editor = wnd.GetDwg() ? dynamic_cast<CSbvDwgDoxEd*>(wnd.GetDoxEd()) : nullptr)
        editor->GetEditor().UseFavourite(*pending.fav, true, pending.repeat != 0);
    return true;
}

// Adapts CRWndDwg to the interface the view works with, mostly by forwarding calls. It is also the
// command target in front of the window, and it owns the manager of the extra drawing windows,
// which therefore lives as long as this adapter.
class RShellDwgWnd : public RDwgViewWnd, public RCmdTarget {
public:
    explicit RShellDwgWnd(QWidget* parent)
        : m_wnd(new CRWndDwg(parent)), m_extra(std::make_unique<CRDlgDwgMgr>(*m_wnd))
    {
        m_wnd->setObjectName(QStringLiteral("RWndDwg"));
    }
    // The frame may already be gone for the lookups: the windows are saved and closed here.
    ~RShellDwgWnd() override { m_extra->SetProject(QString()); }

    CRDlgDwgMgr& GetExtraWnds() const { return *m_extra; }

    QWidget* GetWidget() override { return m_wnd; }
    // The drawing is painted in the scroll area's viewport, which the area's own update leaves alone.
    void Repaint() override { m_wnd->viewport()->update(); }
    RCmdTarget* GetCmdTarget() override { return this; }
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override
    {
        // PlaceFav is caught only for CN_COMMAND and only when UseFavourite takes it; with another
        // code, or with a favourite it refuses, the command goes on to the window like the rest.
        if (id == RCmd::PlaceFav && code == CN_COMMAND && UseFavourite(*m_wnd))
            return TRUE;
        return m_wnd->OnCmdMsg(id, code, ui);
    }
    void SetDwg(CSorbelDwg* dwg) override { m_wnd->SetDwg(dwg); }
    bool CanLeave() override { return m_wnd->CanLeave(); }
    bool CanLeaveDwg() override { return m_wnd->CanLeaveDwg(); }
    void ReloadDox(const QString& doxId) override
    {
        CSorbelDwg* dwg = m_wnd->GetDwg();
        if (!dwg)
            return;
        // The drawing calls back with the area to repaint, or with null when no single area will
        // do and the whole viewport is repainted.
        dwg->ReloadDoxsById(doxId, [this](const RECT* area) {
            if (area)
                m_wnd->InvalidateDwgRect(*area);
            else
                m_wnd->viewport()->update();
        });
        // The editor is told after the drawing has reloaded the doxel, so that it does not go on
        // with the state from before. PeekDoxEd may give null, and then there is nobody to tell.
        if (RDwgEditor* editor = m_wnd->PeekDoxEd())
            editor->OnDoxReloaded(doxId);
    }
    void OnDoxDeleted(const QString& doxId) override
    {
        if (RDwgEditor* editor = m_wnd->PeekDoxEd())
            editor->OnDoxDeleted(doxId);
    }
    QString GetViewText(bool withPage) override { return m_wnd->GetVwMgr().FormatView(withPage); }
    void SetViewText(const QString& text) override
    {
        // The view text is applied against the viewport's current pixel size. The scroll state is
        // updated after that, because it has to follow the new view, and the repaint comes last.
        const QSize client = m_wnd->viewport()->size();
        m_wnd->GetVwMgr().ApplyView(client.width(), client.height(), text, true);
        m_wnd->UpdateScroll();
        m_wnd->viewport()->update();
    }
    void SaveLastView() override { m_wnd->SaveLastView(); }
    void RefreshView() override { m_wnd->RefreshView(); }
    bool ShowDox(const QString& doxId) override { return m_wnd->ShowDox(doxId) != 0; }
    bool IsAtTop() override { return m_wnd->GetVwMgr().IsAtTop(); }
    bool IsAtBottom() override { return m_wnd->GetVwMgr().IsAtBottom(); }
    void ScrollPage(bool down) override
    {
        if (down)
            m_wnd->ScrollPageDown();
        else
            m_wnd->ScrollPageUp();
    }
    void ScrollToBottom() override { m_wnd->ScrollToBottom(); }
    bool GetViewImgRect(RECT& rect) override
    {
        const CRDwgVwMgr& view = m_wnd->GetVwMgr();
        // For a full view the result is false and rect is left as it was, so a caller must test
        // the result before reading rect.
        if (view.IsFullView())
            return false;
        rect = view.GetViewImgRect();
        return true;
    }

private:
    // Must stay declared before m_extra: members are initialised in the order of declaration, and
    // the manager is built from *m_wnd.
    CRWndDwg* m_wnd;  // owned by the view
    std::unique_ptr<CRDlgDwgMgr> m_extra;
};

RShellDwgWnd* MainShellDwgWnd()
{
    const CMainFrame* frame = GetMainFrame();
    const CSorbelVw* view = frame ? frame->GetActiveView() : nullptr;
    // A view without a drawing window needs no test of its own, since dynamic_cast of a null
    // pointer gives null, as it does for a drawing window of another class.
    return view ? dynamic_cast<RShellDwgWnd*>(view->GetDwgWnd()) : nullptr;
}

void InstallDwgSelector()
{
    // The selector hooks ask for the manager anew at every call instead of capturing it, so they
    // do nothing while there is no main window and follow whichever one exists later.
    RShellHooks& shell = GetShellHooks();
    shell.selectorSetProject = [](const QString& projId) {
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->SetProject(projId);
    };
    shell.selectorDoxChanged = [](const void* origin, const QString& doxId) {
        // origin passes through the shell hooks as an untyped pointer. The cast back checks
        // nothing, so whoever calls the hook must have converted a QWidget pointer, not one of a
        // derived class whose address may differ; null stays null.
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->OnDoxChanged(static_cast<const QWidget*>(origin), doxId);
    };
    shell.selectorDoxAdded = [](const void* origin, const QString& doxId, const QString& dwgId) {
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->OnDoxAdded(static_cast<const QWidget*>(origin), doxId, dwgId);
    };
    shell.selectorDoxDeleted = [](const QString& doxId, const QString& dwgId) {
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->OnDoxDeleted(doxId, dwgId);
    };
    shell.selectorDwgDeleted = [](const QString& dwgId) {
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->OnDwgDeleted(dwgId);
        // The issues assigned to the drawing lose it.
        IssueListTargetDeleted(dwgId);
    };
    shell.selectorDwgListChanged = [] {
        if (CRDlgDwgMgr* mgr = GetMainDlgDwgMgr())
            mgr->OnDwgListChanged();
    };
    // The tool-window hooks find the manager of whichever main window exists when they run;
    // the composition root empties them before it installs them again.
    ConnectDlgDwgMgr(&GetMainDlgDwgMgr);
}

CSbvDwgHistory* History()
{
    // The history belongs to the document, so the hooks fetch it at each use and do not hold on to
    // the pointer.
    CSorbelDoc* doc = GetSorbelDoc();
    return doc ? &doc->GetHistory() : nullptr;
}

}  // namespace

void InstallShellDwgWnd()
{
    GetShellHooks().createDwgWnd = [](QWidget* parent) -> std::unique_ptr<RDwgViewWnd> {
        return std::make_unique<RShellDwgWnd>(parent);
    };
    RDwgWndHooks& hooks = GetDwgWndHooks();
    // An empty optional says that there is no view notifier, which a caller can tell apart from a
    // mask of 0 with no bits set.
    hooks.dlgMask = []() -> std::optional<WORD> {
        if (const CSbvViewNotify* notify = CSbvViewNotify::GetHead())
            return notify->GetDlgMask();
        return std::nullopt;
    };
    hooks.setDlgOpen = [](bool set, WORD bits) {
        if (CSbvViewNotify* notify = CSbvViewNotify::GetHead())
            notify->SetDlgOpen(set, bits);
    };
    hooks.postFrameCommand = [](UINT command) {
        if (CMainFrame* frame = GetMainFrame())
            frame->PostCommand(command);
    };
    hooks.notifyPanesViewMoved = [](int value) { NotifyPanesViewMoved(value); };
    hooks.notifyCtrlPanels = [](int event) { NotifyCtrlPanels(event); };
    hooks.notifyPanesDwgMsg = [](int value, void* object) { NotifyPanesDwgMsg(value, object); };
    hooks.goToDwg = [](const QString& dwgId, const QString& view, const QString& doxId, int check) {
        CSbvDwgHistory* history = History();
        return history ? history->GoToDwg(dwgId, view, doxId, check != 0) : 0;
    };
    hooks.historyCanStep = [](int step) {
        const CSbvDwgHistory* history = History();
        // The sign alone chooses the direction: a negative step asks about going back, while 0 and
        // positive steps ask about going forward.
        return history && (step < 0 ? history->CanBack() : history->CanForward());
    };
    hooks.historyStep = [](int step) {
        // The same rule as in historyCanStep, and the size of the step is not used: -3 goes back
        // once, just as -1 does.
        if (CSbvDwgHistory* history = History())
            step < 0 ? history->Back() : history->Forward();
    };
    InstallShellDoxEdHooks();
    GetDwgToolWndHooks().refuseDocClose = [] {
        if (CSorbelDoc* doc = GetSorbelDoc())
            doc->RefuseClose();
    };
    InstallDwgSelector();
}

CRWndDwg* GetMainDwgWnd()
{
    const CMainFrame* frame = GetMainFrame();
    const CSorbelVw* view = frame ? frame->GetActiveView() : nullptr;
    RDwgViewWnd* wnd = view ? view->GetDwgWnd() : nullptr;
    // The window is reached through the view's interface and its widget, so the adapter class need
    // not be known here. GetMainDlgDwgMgr does need it, because the interface has no access to the
    // extra windows.
    return wnd ? dynamic_cast<CRWndDwg*>(wnd->GetWidget()) : nullptr;
}

CRDlgDwgMgr* GetMainDlgDwgMgr()
{
    RShellDwgWnd* wnd = MainShellDwgWnd();
    return wnd ? &wnd->GetExtraWnds() : nullptr;
}
