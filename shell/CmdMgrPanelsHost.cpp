// The program's hosts of the drawing panels and the measurement panels.
#include "shell/CmdMgrPanelsHost.h"

#include "drawing/display/DwgThumb.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/TreeNode.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/PnlBrkdn.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/DwgListImages.h"
#include "panels/bar/GuiCPnlDwgTree.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/MeasHost.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "projects/dwgwnd/DlgDwgMgr.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "standards/dialogs/EditDroppedTrace.h"

namespace {

// Looked up at each use instead of being stored, so the hosts hold no pointer that could outlive
// the manager. It can be null, and the callers test it.
CSbvCmdMgr* Mgr() { return CSbvCmdMgr::Find(); }

CMainFrame* Frame()
{
    CSbvCmdMgr* mgr = Mgr();
    return mgr ? mgr->GetFrame() : nullptr;
}

// The drawing the main drawing window shows; null without one.
CSorbelDwg* ShownDwg()
{
    CRWndDwg* wnd = GetMainDwgWnd();
    return wnd ? wnd->GetDwg() : nullptr;
}

// The main drawing window when it shows the document's drawing (the active drawing).
CRWndDwg* ActiveDwgWnd()
{
    CRWndDwg* wnd = GetMainDwgWnd();
    const CSorbelDoc* doc = GetSorbelDoc();
    return wnd && wnd->GetDwg() && doc && doc->GetDwg() == wnd->GetDwg() ? wnd : nullptr;
}

// The document editor of the main drawing window, made on first use; null without one.
CSbvDoxEd* MainEditor()
{
    // An editor of any other kind gives null through the cast, and the panels' edits are then
    // dropped.
    CRWndDwg* wnd = GetMainDwgWnd();
    auto* editor = wnd && wnd->GetDwg() ? dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd()) : nullptr;
    return editor ? &editor->GetEditor() : nullptr;
}

// The tree's items carry the list icon; the panel's items carry it above their kind bits.
void ToPanelKinds(CRTreeNode& node)
{
    // The kinds are replaced in place, so this must run once only on a freshly built tree; a
    // second pass would convert values already converted.
    for (auto& item : node.items)
        item->kind = DwgTreeKind(0, item->kind);
    for (auto& child : node.children)
        ToPanelKinds(*child);
}

// Answers the drawing panels from the command manager and the main drawing window. It keeps no
// state: each call looks up the live objects, and a missing one gives an empty result or no
// action.
class CSbvCPnlHost : public RCPnlHost {
public:
    bool HasFrame() const override { return CSbvViewNotify::GetHead() != nullptr; }
    bool HasCmdMgr() const override { return Mgr() != nullptr; }
    QString GetCurProjId() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->IsProjOpen() ? mgr->GetCurProjId() : QString();
    }
    // A project not saved yet has no ID, so its plan-room ID serves as the key. The key is empty
    // only when no project is open or both IDs are empty.
    QString GetCurProjKey() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        if (!mgr || !mgr->IsProjOpen())
            return {};
        const QString id = mgr->GetCurProjId();
        return id.isEmpty() ? mgr->GetCurProj().RemoteID : id;
    }
    void Broadcast(int event) override { NotifyCtrlPanels(event); }
    bool CanEdit() const override { return ViewCanEdit(); }
    void PostMainCommand(int id) override
    {
        if (CMainFrame* frame = Frame())
            frame->PostCommand(UINT(id));
    }
    // The drawings of a folder of the tree are offered to the batch print's selection.
    void QueueBatchPrint(const QStringList& docIds) override
    {
        CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        const CSbvCmdMgr* mgr = Mgr();
        if (!notify || !mgr || !mgr->IsProjOpen())
            return;
        // The selection gets copies of the records, so it does not depend on the project's list
        // staying as it is. It follows the order of that list, not of docIds, and an ID given
        // twice still adds one drawing.
        auto chosen = std::make_unique<CSbvDwgTagArray>();
        for (const auto& tag : mgr->GetDwgs()) {
            if (docIds.contains(tag->DocID))
                chosen->push_back(CopyDwgTag(*tag));
        }
        // The selection is handed over before the command is posted, so that it is in place when
        // the command runs.
        notify->SetBchPrtSel(std::move(chosen));
        PostMainCommand(33295);
    }
    void ShowObsoleteDwgMenu(CRGuiRoot& root, const CSbvDwgTag& dwg, POINT at) override
    {
        // The menu needs a screen position, while the panel gives one relative to its own root.
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->ShowCompareMenu(dwg, root.mapToGlobal(QPoint(at.x, at.y)));
    }
    const CSbvDwgTagArray& GetDwgTags() const override
    {
        // A reference is returned, so the empty list has to outlive the call.
        static const CSbvDwgTagArray none;
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->IsProjOpen() ? mgr->GetDwgs() : none;
    }
    int GetHiddenDwgCount() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->IsProjOpen() ? mgr->GetHiddenDwgCount() : 0;
    }
    const CSbvDwgTag* GetCurDwgTag() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetCurDwgRec() : nullptr;
    }
    // This is the main window's drawing even when the document holds another one; the view calls
    // below go through ActiveDwgWnd, which insists that both agree.
    CSorbelDwg* GetActiveDwg() const override { return ShownDwg(); }
    // The doxels of a hidden layer leave the drawing at once, not at the next repaint.
    void ReapplyDoxFilter() override
    {
        RCPnlHost::ReapplyDoxFilter();
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->viewport()->update();
    }
    int GetDwgStatusImage(const CSbvDwgTag& dwg) const override
    {
        // The leading :: is needed: the member of the same name hides the free function, which
        // takes an icon and not a drawing.
        return ::GetDwgStatusImage(GetDwgTagIcon(dwg.GetStatus()));
    }
    void BuildDwgTree(CRTreeNode& tree, bool onlyWithDoxes) const override
    {
        // Cleared before the tests, so that without a project the panel gets an empty tree and not
        // its old one.
        tree.Clear();
        const CSbvCmdMgr* mgr = Mgr();
        // A plan room's project still to be saved shows its folders too.
        if (!mgr || !(mgr->IsProjOpen() || mgr->TreeLabelMgr()))
            return;
        mgr->BuildDwgTree(tree, onlyWithDoxes, nullptr, nullptr);
        // The manager builds the tree with list icons as kinds; the panel reads its own layout, so
        // the conversion has to follow the build.
        ToPanelKinds(tree);
    }
    void OpenLabelMgrUrl() override
    {
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->OpenLabelMgrUrl();
    }
    // An ID found neither as a document ID nor as a plan-room ID is ignored.
    void OpenDwg(const QString& docId) override
    {
        CSbvCmdMgr* mgr = Mgr();
        if (!mgr || docId.isEmpty())
            return;
        // A plan room's drawing without a row comes by its plan-room ID.
        CSbvDwgTag* record = mgr->FindDwgById(docId);
        if (!record)
            record = mgr->FindDwgByRemoteId(docId);
        if (record)
            mgr->OpenDwgFromList(*record);
    }
    void OpenPage(int page) override
    {
        if (CSbvCmdMgr* mgr = Mgr(); mgr && ShownDwg())
            mgr->GoToPage(page);
    }
    // The main drawing window takes the focus only while visible; otherwise it goes to the frame's
    // active view, if there is one.
    void FocusBack() override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->isVisible())
            wnd->setFocus();
        else if (CMainFrame* frame = Frame(); frame && frame->GetActiveView())
            frame->GetActiveView()->setFocus();
    }
    // False leaves out as it was, so the caller must not read it then.
    bool GetActiveView(RCPnlView& out) const override
    {
        const CRWndDwg* wnd = ActiveDwgWnd();
        if (!wnd)
            return false;
        const CRDwgVwMgr& view = wnd->GetVwMgr();
        const RECT img = wnd->GetDwg()->GetImgRect();
        // The right and bottom edges serve as width and height, which holds for an image rectangle
        // that starts at 0,0.
        out.dwgWidth = img.right;
        out.dwgHeight = img.bottom;
        out.scrollX = view.GetOrigin().x;
        out.scrollY = view.GetOrigin().y;
        out.clientWidth = view.GetVisibleSize().cx;
        out.clientHeight = view.GetVisibleSize().cy;
        return true;
    }
    void ScrollViewBy(int dx, int dy) override
    {
        CRWndDwg* wnd = ActiveDwgWnd();
        if (!wnd)
            return;
        wnd->ScrollViewBy(dx, dy);
        // The panels' own frame follows the mouse; only the bird's-eye window is told.
        wnd->AfterScrollBy(true);
    }
    // A null image when the main window does not show the document's drawing.
    QImage RenderThumbnail(const QSize& size) const override
    {
        CRWndDwg* wnd = ActiveDwgWnd();
        return wnd ? MakeDwgThumbnail(*wnd->GetDwg(), size) : QImage();
    }
    QString GetActiveViewText() const override
    {
        CRWndDwg* wnd = GetMainDwgWnd();
        return wnd && wnd->GetDwg() ? wnd->GetVwMgr().FormatView(true) : QString();
    }
    // The view text describes a place in the drawing, so it is applied only after the history has
    // brought that drawing up. An empty text leaves the view as it opened.
    bool GotoDwgView(const QString& docId, const QString& viewText) override
    {
        CSorbelDoc* doc = GetSorbelDoc();
        if (!doc || !doc->GetHistory().GoToDwg(docId, QString(), QString(), true))
            return false;
        if (!viewText.isEmpty())
            doc->GetView().SetViewText(viewText);
        return true;
    }
    int GetExtraWndCount() const override
    {
        const CRDlgDwgMgr* mgr = GetMainDlgDwgMgr();
        return mgr ? mgr->GetCount() : 0;
    }
    // Number 0 asks for a new window, and 1 up to the count name the existing ones, so 1 is index
    // 0 in the manager. With two windows open, 3 and -1 are refused.
    bool ShowViewInExtraWnd(int number, const QString& docId, const QString& viewText) override
    {
        CRDlgDwgMgr* mgr = GetMainDlgDwgMgr();
        if (!mgr || number < 0 || number > mgr->GetCount())
            return false;
        CRDlgDwg* wnd = number == 0 ? mgr->OpenNew() : mgr->GetWnd(number - 1);
        if (!wnd)
            return false;
        if (!wnd->ShowDwgById(docId, viewText)) {
            // A new window that shows nothing is not left behind.
            if (number == 0)
                wnd->close();
            return false;
        }
        // Raised and activated only once the drawing is in it; an existing window that fails to
        // load it is not brought forward.
        wnd->show();
        wnd->raise();
        wnd->activateWindow();
        return true;
    }
    // Without a drawing in the main window, the base class decides where the command goes.
    void PostFocusCommand(int id) override
    {
        // Editor commands go to the drawing window, where the editor takes them.
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->GetDwg())
            wnd->PostWndCommand(UINT(id));
        else
            RCPnlHost::PostFocusCommand(id);
    }
};

// Serves the measurement panels. Reading goes to the main window's drawing and to the command
// manager; changes to measurements go through the main window's editor, and do nothing when there
// is none.
class CSbvCPnlMeasHost : public RCPnlMeasHost {
public:
    bool HasFrame() const override { return CSbvViewNotify::GetHead() != nullptr; }
    QString GetCurProjId() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr && mgr->IsProjOpen() ? mgr->GetCurProjId() : QString();
    }
    const CSbvDoxTko* GetCurTko() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetCurTko() : nullptr;
    }
    bool HasDwgWnd() const override { return ShownDwg() != nullptr; }
    // The visible measurements of the page on show. The pointers refer to the drawing's own
    // objects, so the caller must not keep them past a change of the drawing.
    std::vector<const CSbvDoxTko*> GetPageTkos() const override
    {
        std::vector<const CSbvDoxTko*> out;
        if (const CSorbelDwg* dwg = ShownDwg()) {
            for (const auto& dox : dwg->GetDoxs()) {
                // The IsTko test comes first because it is what makes the static_cast below valid;
                // the other lists rely on it in the same way.
                if (dox->IsTko() && dox->IsVisible() && dox->GetVals().Page == dwg->GetImgPage())
                    out.push_back(static_cast<const CSbvDoxTko*>(dox.get()));
            }
        }
        return out;
    }
    // Takes the selection as it is: unlike GetPageTkos, it does not leave out measurements that
    // are hidden or on another page.
    std::vector<const CSbvDoxTko*> GetSelectedTkos() const override
    {
        std::vector<const CSbvDoxTko*> out;
        if (const CSorbelDwg* dwg = ShownDwg()) {
            for (const CSbvDox* dox : dwg->GetSelection()) {
                if (dox->IsTko())
                    out.push_back(static_cast<const CSbvDoxTko*>(dox));
            }
        }
        return out;
    }
    // Gives an entry for each doxel of the drawing, not only for measurements: the others have
    // null breakdowns, and the last field says whether the entry counts for the page on show.
    std::vector<RPnlBrkdnDox> GetFilterDoxels() const override
    {
        std::vector<RPnlBrkdnDox> out;
        if (const CSorbelDwg* dwg = ShownDwg()) {
            const CRDwgDoxFlt& display = dwg->GetDoxFilter();
            for (const auto& dox : dwg->GetDoxs()) {
                const bool tko = dox->IsTko();
                // Applying the unchanged filter again only answers whether the panel's own
                // query is what hides the doxel: those stay on offer.
                const bool shown = dox->IsVisible() || display.Apply(*dox) == 1;
                // The breakdowns are pointed to, not copied, so the list must be used before the
                // doxels change.
                out.push_back({dox->GetVals().CreatedBy,
                               tko ? &static_cast<const CSbvDoxTko*>(dox.get())->GetBrkdns() : nullptr,
                               dox->GetVals().Page == dwg->GetImgPage() && shown});
            }
        }
        return out;
    }
    // Null removes the query. The repaint is requested in both cases, since either one changes
    // which doxels show.
    void SetDoxFilter(const CSbvBrkdnFlt* filter) override
    {
        CRWndDwg* wnd = GetMainDwgWnd();
        CSorbelDwg* dwg = wnd ? wnd->GetDwg() : nullptr;
        if (!dwg)
            return;
        if (filter) {
            // The drawing keeps its own copy: the panel may change or drop its filter later.
            const RDoxQueryFn query = [copy = *filter](const CSbvDox& dox, int) { return copy.Match(dox, true); };
            dwg->SetDoxQuery(&query);
        } else {
            dwg->SetDoxQuery(nullptr);
        }
        wnd->viewport()->update();
    }
    // Match gets false here, where SetDoxFilter passes true, so the two calls need not accept the
    // same doxels. The result is 0 without a drawing.
    int MarkMatching(const CSbvBrkdnFlt& filter) override
    {
        CSorbelDwg* dwg = ShownDwg();
        if (!dwg)
            return 0;
        return dwg->RememberMatches([&filter](const CSbvDox& dox, int) { return filter.Match(dox, false); });
    }
    bool IsExtMoveActive() const override
    {
        const CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        return notify && (notify->GetDlgMask() & CSbvViewNotify::ExtMove);
    }
    // False when there is no editor and also when the editor does not take the trace.
    bool AssignTraceToSelection(const CRTrace& trace) override
    {
        CSbvDoxEd* editor = MainEditor();
        return editor && editor->SetTraceFromPanel(trace);
    }
    void ApplyBrkdnValue(int catNumber, const QString& value) override
    {
        if (CSbvDoxEd* editor = MainEditor())
            editor->SetBrkdnVal(catNumber, value);
    }
    void SetPnlValue(const QString& name, const CRVar& value, const QString& desc) override
    {
        if (CSbvDoxEd* editor = MainEditor())
            editor->SetPnlValue(name, value, desc);
    }
    void PostDwgCommand(int id) override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->GetDwg())
            wnd->PostWndCommand(UINT(id));
    }
    // Unlike the drawing panels' host, this one leaves the focus alone when no drawing window is
    // visible.
    void FocusBack() override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->isVisible())
            wnd->setFocus();
    }
    void SetAutoAssign(bool on) override
    {
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->SetAutoAssign(on);
    }
    QString GetCurItemId() const override
    {
        const CSbvCmdMgr* mgr = Mgr();
        return mgr ? mgr->GetCurItemId() : QString();
    }
    void SetCurItem(const QString& itemId) override
    {
        if (CSbvCmdMgr* mgr = Mgr())
            mgr->SetCurItem(itemId, -1);
    }
    // With no current measurement an empty ID is passed, which CanAssignTo treats as a new
    // measurement: the answer then depends only on the worksheet and its current item.
    bool CanAssignDox() const override
    {
        CSbvCmdMgr* mgr = Mgr();
        const CSbvDoxTko* tko = mgr ? mgr->GetCurTko() : nullptr;
        return mgr && mgr->CanAssignTo(tko ? tko->GetID() : QString());
    }
    // Without the :: the member would call itself without end.
    void NotifyCtrlPanels(int event) override { ::NotifyCtrlPanels(event); }
    // True only when the window found and selected the measurement; GotoDox shows it and reports
    // nothing.
    bool SelectDox(const QString& id) override
    {
        CRWndDwg* wnd = GetMainDwgWnd();
        return wnd && wnd->GetDwg() && wnd->SelectDoxById(id) != 0;
    }
    void GotoDox(const QString& id) override
    {
        if (CRWndDwg* wnd = GetMainDwgWnd(); wnd && wnd->GetDwg())
            wnd->ShowDox(id);
    }
};

}  // namespace

// Installs both hosts and links the command manager into the editor's hooks. It is meant to run
// once: each further run would wrap the hooks again, and SetCurTko would then be called several
// times for one change.
void InstallCmdMgrPanels()
{
    SetCPnlHost(std::make_unique<CSbvCPnlHost>());
    SetCPnlMeasHost(std::make_unique<CSbvCPnlMeasHost>());
    SetTraceDropDialog([](bool easy, CRTrace& trace, bool& newMeas) {
        return EditDroppedTrace(easy, trace, newMeas, GetMainFrame());
    });
    // The bars and the panels describe the measurement the main window works on.
    RDoxEdHooks hooks = GetDoxEdHooks();
    // Saved before the hook is replaced and captured by value, so that the new hook can still call
    // the earlier one, which runs first.
    auto previous = hooks.showWorkDox;
    hooks.showWorkDox = [previous](const CSbvDoxAno* ano, const CSbvDoxTko* tko, int selFlags, bool mainWindow) {
        if (previous)
            previous(ano, tko, selFlags, mainWindow);
        // Called after each change of the working doxel: the panes show its new values even
        // when it is the same measurement.
        if (CSbvCmdMgr* mgr = Mgr(); mgr && mainWindow)
            mgr->SetCurTko(tko, true);
    };
    auto previousEdit = hooks.panesMeasEdit;
    hooks.panesMeasEdit = [previousEdit](CSbvMeasEdit* edit) {
        if (previousEdit)
            previousEdit(edit);
        // The measurement edit goes to the panels of each bar; a bar without a panel set is passed
        // over.
        for (int bar = 0; bar < CSbvCmdMgr::kPaneCount; ++bar) {
            if (CRCPnlSet* set = GetBarCPnlSet(bar))
                set->AttachMeasEdit(edit);
        }
    };
    // Nothing set above takes effect until this call, since only the copy was changed.
    SetDoxEdHooks(std::move(hooks));
}
