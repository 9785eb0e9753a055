// The program's composition root: every service of the layers below the shell, installed in
// one place, from the records up to the windows.
#include "shell/AppRoot.h"

#include "data/widgets/DlgDBLogin.h"
#include "data/widgets/DlgDCvtProgress.h"
#include "drawing/display/DwgCmpOvl.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/imaging/SorbelImg.h"
#include "drawing/print/BchPrtMgr.h"
#include "model/drawing/DwgHooks.h"
#include "stores/xfer/DwgXfer.h"
#include "model/drawing/SorbelDwg.h"
#include "model/drawing/TraceLgndMgr.h"
#include "drawing/hints/DlgHint.h"
#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/ExtStdHooks.h"
#include "editing/tools/WndToolStack.h"
#include "extensions/values/ExtValDialogs.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/HelpTopic.h"
#include "foundation/Layer.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "foundation/Strm.h"
#include "foundation/widgets/DlgPswd.h"
#include "foundation/widgets/MsgBoxShow.h"
#include "foundation/widgets/OwnerBtns.h"
#include "guikit/ColorIcon.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "drawing/fields/TraceDSrc.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "panels/bar/BarCPnl.h"
#include "projects/dialogs/DlgDocImpErr.h"
#include "projects/dialogs/DlgDocImpXst.h"
#include "projects/dialogs/DlgProjImpWBS.h"
#include "projects/dialogs/DlgProject.h"
#include "projects/sharedlg/DlgShrImp.h"
#include "projects/sharedlg/ShareExport.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/xfer/SbvProjXfer.h"
#include "shell/AppRootOnline.h"
#include "shell/AppRootShell.h"
#include "shell/ListDlgHooks.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrAno.h"
#include "shell/CmdMgrPanelsHost.h"
#include "shell/DlgNtfy.h"
#include "shell/HelpTopics.h"
#include "shell/LinkFileHooks.h"
#include "shell/MainFrame.h"
#include "shell/ServiceCheck.h"
#include "shell/ShellHooks.h"
#include "shell/ViewNotify.h"
#include "shell/AppRootWks.h"
#include "shell/WksHooks.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "drawing/pswd/PswdMgrSbv.h"
#include "standards/SbvStdsDBMgr.h"
#include "vrnoInfc/qty/ExtStdServices.h"
#include "standards/dialogs/DlgBdCdLkup.h"
#include "standards/dialogs/DlgBrkdnDfltList.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/StdsXfer.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjDfltStore.h"
#include "model/qty/VrnoClipQty.h"
#include "worksheet/doxlist/DlgDoxList.h"
#include "drawing/window/WndDwg.h"
#include "worksheet/doxlist/DoxListOwner.h"
#include "model/doxels/DoxStoreInstall.h"
#include "model/drawing/DwgStoreInstall.h"
#include "model/records/ProjPrefStore.h"
#include "model/records/ProjPrefStoreInstall.h"
#include "worksheet/nts/DlgNTS.h"
#include "worksheet/exchange/DlgDoxCopyDwg.h"
#include "worksheet/exchange/DoxCopyHooks.h"
#include "worksheet/exchange/ItemExchange.h"
#include "worksheet/exchange/XlsxApp.h"
#include "panels/dialogs/DlgTrGrid.h"
#include "panels/meas/TraceDlg.h"

#include <QApplication>
#include <QDialog>

namespace {

// The drawing-password memory, named after each drawing as it opens.
std::unique_ptr<CRPswdMgrSbv>& DrawingPasswords()
{
    static std::unique_ptr<CRPswdMgrSbv> memory;
    return memory;
}

// What the drawing model tells the program: changed scales go to the panes, the bars and the
// legend; a drawing read from a transfer whose file is found nowhere asks the user; reloaded
// doxels take the kept display filter; recalculated measurements reach the worksheet items; a
// drawing about to open names itself to the password memory.
void InstallDwgModelHooks()
{
    RDwgHooks hooks = GetDwgHooks();
    hooks.opening = [](const QString& dwgId) { SetPswdDwg(DrawingPasswords(), dwgId); };
    hooks.scalesChanged = [](CSorbelDwg&) {
        NotifyScalesChanged();
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->UpdateScaleText();
    };
    hooks.askDwgImportError = [](const QString& projFolder, const CSorbelDwg& dwg, QString& chosen) {
        return CDlgDocImpErr::Ask(projFolder, dwg.GetVals().Desc, dwg.GetVals().File, chosen, GetMainFrame());
    };
    // A drawing converted to TIFF: the project's list and the history name the new file, so
    // that opening the drawing again does not look for the renamed original.
    hooks.fileChanged = [](CSorbelDwg& dwg) {
        const RDwgVals& vals = dwg.GetVals();
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        if (vals.ID.isEmpty() || !mgr)
            return;
        CSbvDwgTag* record = mgr->FindDwgById(vals.ID);
        // The web address stays the record's: the conversion changes only the local file.
        mgr->SetDwgFileAndUrl(vals.ID, vals.File, record ? record->RemoteURL : vals.RemUrl);
        if (record)
            record->DocType = vals.Type;
    };
    hooks.applyDoxFilter = [](CSorbelDwg& dwg) { CSbvViewNotify::ApplyDoxFilter(dwg); };
    hooks.tkosRecalculated = [](CSorbelDwg& dwg, bool written) {
        const RViewCompanions& windows = GetViewCompanions();
        if (written) {
            RecalcProjItems(dwg.GetProjID());
            windows.itemTreeRebuild();
        }
        windows.doxListSelect(QString());
    };
    hooks.statusText = [](const QString& text) {
        if (CMainFrame* frame = GetMainFrame())
            frame->SetMessageText(text);
    };
    hooks.legendShown = [](const QString& dwgId, int page) { return CRTraceLgndMgr::IsLegendShown(dwgId, page); };
    hooks.storeLegendShown = [](const QString& dwgId, int page, bool shown) {
        CRTraceLgndMgr::StoreLegendShown(dwgId, page, shown);
    };
    hooks.makeLegend = [](CSorbelDwg& dwg) -> std::unique_ptr<RDwgLegend> {
        return std::make_unique<CRTraceLgndMgr>(dwg);
    };
    hooks.listLayers = [](const CSorbelDwg& dwg, QHash<QString, int>& layers) {
        CRLayerArray list;
        const QString id = dwg.GetID();
        CSbvStdsDBMgr::Get().ListLayers(list, &id);
        for (const auto& layer : list)
            layers.insert(layer->ID, layer->IsVisible() ? 1 : 0);
    };
    SetDwgHooks(std::move(hooks));
}

// The breakdown categories travel with a project transfer; the project's own defaults of each
// category come along and are stored under the receiving project.
void InstallBrkdnXfer(RProjXferHooks& hooks)
{
    hooks.writeBrkdnCats = [](CRStrmOut& out, CSbvStrmMgr&) {
        for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
            out.BeginObject(QStringLiteral("BrkdnCat"));
            cat->Write(out, false);
            out.EndObject();
        }
    };
    hooks.writeBrkdnDflts = [](CRStrmOut& out, const QString& projId, CSbvStrmMgr&) {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
            CSbvBrkdnDfltPtrArray dflts;
            db->ListProjDflts(projId, cat->ID, dflts);
            for (const auto& dflt : dflts) {
                out.BeginObject(QStringLiteral("BrkdnDflt"));
                dflt->Write(out, false);
                out.EndObject();
            }
        }
    };
    // The map keeps each category under the ID it had in the file; its own ID is filled once
    // the category is matched to (or added to) the standards.
    hooks.readBrkdnCat = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        auto cat = std::make_unique<CSbvBrkdnCat>();
        cat->Read(in);
        const QString oldId = cat->ID;
        if (oldId.isEmpty())
            return false;
        cat->ID.clear();
        mgr.GetBrkdnCatMap()[oldId] = std::move(cat);
        return true;
    };
    // The defaults of a category the user chose to leave out are left out with it.
    hooks.readBrkdnDflt = [](CRStrmIn& in, CSbvStrmMgrImp& mgr) {
        CSbvBrkdnDflt dflt;
        dflt.Read(in);
        QString catId;
        if (!mgr.MapBrkdnCat(dflt.CatID, catId))
            return true;
        dflt.CatID = catId;
        dflt.ProjID = mgr.GetProjId();
        dflt.DfltID.clear();
        QString error;
        if (CSbvProjDBMgr::Get()->AddProjDflt(dflt, &error))
            return true;
        mgr.GetImporter().SetError(error);
        return false;
    };
}

// Project transfers carry each drawing's content (pages, scales, measurements) through the
// drawing's own writer and reader, and the breakdown categories through the model's; the
// imported project record goes through the project dialog.
void InstallXferHooks()
{
    RProjXferHooks hooks = GetProjXferHooks();
    SetDwgXferHooks(hooks);
    InstallBrkdnXfer(hooks);
    hooks.editImportedProject = [](CSbvProj& proj) {
        CDlgProject dialog(GetMainFrame());
        dialog.SetProj(&proj);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        proj = dialog.GetProj();
        return true;
    };
    SetProjXferHooks(std::move(hooks));
    // Leaving a project that changed since its last backup writes its automatic backup.
    GetShellHooks().backupProject = [](const QString& projId) {
        CSbvProjImpExp exporter;
        if (exporter.Backup(projId))
            return true;
        RMessageBox(exporter.GetError());
        return false;
    };
    CDlgDocImpXst::Install();
    CDlgProjImpWBS::Install();
}

// The project-database manager asks the extension manager about template variables.
void InstallProjDbHooks()
{
    RProjDBHooks& hooks = GetProjDBHooks();
    hooks.hasExtVariable = [](const QString& extId, const QString& name) {
        const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(extId);
        int index = -1;
        return std && std->FindVar(name, true, &index);
    };
    hooks.extVariableUnit = [](const QString& extId, const QString& name, int& uom) {
        const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(extId);
        int index = -1;
        if (!std || !std->FindVar(name, true, &index))
            return false;
        uom = std->GetVarInfo(index).Uom;
        return true;
    };
    hooks.storeStdExtChgCnt = [](const QString& projId) { CSbvExtMgr::Get().StoreStdExtChgCnt(projId); };
}

// The smaller services of the lower layers that the standards and the overlay renderer give:
// the breakdown categories and point symbols are the standards database's, the trace's layer
// field lists the standard layers, bid codes are checked against the standard list and looked
// up in it, a standards file named by the settings is imported at start-up, annotations take
// the renderer's opacity levels, and the project dialog offers the standard scales and the
// project's breakdown defaults.
void InstallStdsServices()
{
    CSbvBrkdnMgr::SetStdsStore(&CSbvStdsDBMgr::Get());
    CSbvPtSymLib::SetStore(&CSbvStdsDBMgr::Get());
    SetTraceLayerLister([] {
        CRLayerArray layers;
        CSbvStdsDBMgr::Get().ListLayers(layers);
        std::vector<std::pair<QString, QString>> listed;
        for (const auto& layer : layers)
            listed.emplace_back(layer->ID, layer->Desc);
        return listed;
    });
    CSbvStdsDBMgr::InstallStdBidCodeFinder();
    GetShellHooks().autoImportStds = AutoImportStandards;
    SetBidCodeLookup([](int x, int y, const QString& start, QString& code) {
        return CDlgBdCdLkup::Pick(x, y, start, code, nullptr, QApplication::activeWindow());
    });
    CSbvDoxAno::SetOpacitySource([](int level) { return GetGdipMgr()->GetAlpha(level); });
    // The project dialog's "Edit WBS Defaults": the defaults of the open project.
    CDlgProject::GetServices().editWbsDefaults = [](QWidget* parent) {
        CDlgBrkdnDfltList dlg(parent);
        if (const CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            dlg.SetProject(mgr->GetCurProjId(), mgr->GetCurProjDesc());
        dlg.SetType(CDlgBrkdnDfltList::TypeProject);
        dlg.exec();
    };
    CDlgProject::GetServices().standardScales = [] {
        CRScalePtrArray scales;
        CSbvStdsDBMgr::Get().ListStdScales(scales);
        QStringList descs;
        for (const auto& scale : scales)
            descs << scale->Desc;
        return descs;
    };
}

// The share export of the main drawing window, and the share import the command manager
// starts on it for a shared-information file.
void InstallShare()
{
    ConnectShareExport([] { return GetMainDwgWnd(); });
    GetShellHooks().importShare = [](const CSbvShrInfo& share) {
        CRWndDwg* wnd = GetMainDwgWnd();
        return wnd && ImportShare(share, *wnd) != nullptr;
    };
    // A ".vnxxml" handed to the program.
    GetLinkFileHooks().openShareFile = [](const QString& path, QString& error) {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        return mgr && mgr->OpenShareFile(path, error);
    };
}

// The measurement list of the main drawing window: its command, and what the change broadcast
// and the command manager tell it.
void InstallDoxList()
{
    ConnectDoxList([] { return GetMainDwgWnd(); });
    const auto list = []() -> CDlgDoxList* {
        const CRWndDwg* wnd = GetMainDwgWnd();
        return wnd ? wnd->GetDoxListDlg() : nullptr;
    };
    RViewCompanions& windows = GetViewCompanions();
    windows.doxListSelect = [list](const QString& doxId) {
        if (CDlgDoxList* l = list())
            l->SelectDox(doxId);
    };
    windows.doxListAdd = [list](const QString& doxId) {
        if (CDlgDoxList* l = list())
            l->OnDoxAdded(doxId);
    };
    windows.doxListRefresh = [list](const QString& doxId) {
        if (CDlgDoxList* l = list())
            l->RefreshDox(doxId);
    };
    windows.doxListRemove = [list](const QString& doxId) {
        if (CDlgDoxList* l = list())
            l->OnDoxDeleted(doxId);
    };
    RWksHooks& wks = GetWksHooks();
    wks.isDoxListVisible = [] {
        const CRWndDwg* wnd = GetMainDwgWnd();
        return wnd && wnd->IsDoxListVisible();
    };
    wks.filterOnBidCode = [list](const QString& bidCode) {
        if (CDlgDoxList* l = list())
            l->ShowBidCode(bidCode);
    };
}

// Moving and copying measurements onto a compared drawing, with the worksheet's assignments;
// the worksheet's exchange with templates, the clipboard and the estimating system.
void InstallDoxCopy()
{
    CDlgDoxCopyDwg::Install();
    RDoxCopyHooks& hooks = GetDoxCopyHooks();
    hooks.assignDox = [](const QString& doxId, const QString& itemId, int unit) {
        return AssignDox(doxId, itemId, unit, -1);
    };
    hooks.unassignDox = [](const QString& doxId, const QString& itemId) { UnassignDox(doxId, itemId); };
    hooks.recalcItem = [](const QString& itemId) { RecalcItem(itemId); };
    // The worksheet window's templates and pasted items, and the estimating template workbook.
    InstallItemExchange();
    InstallXlsxApplication();
}

// The stores of the records and of drawings made without one are the project-database manager
// of the moment (it is made again after a release), the drawing model opens files through the
// imaging code once that is started, and the colour dialogs of buttons and icons keep their 16
// custom colours in the program's settings across runs.
void InstallStoresAndImaging()
{
    SetDoxStoreLookup([]() -> RDoxStore* { return CSbvProjDBMgr::Find(); });
    SetProjPrefStoreLookup([]() -> RProjPrefStore* { return CSbvProjDBMgr::Find(); });
    SetDefaultDwgStoreLookup([]() -> RDwgStore* { return CSbvProjDBMgr::Find(); });
    InstallDwgImaging();
    const auto customColors = [] { return RCustomColorsAt{GetAppPrefs(), QString(RPref::CustomColors)}; };
    SetColorBtnPrefs(customColors);
    SetColorIconPrefs(customColors);
}

// A test names one slot to see the start refuse without it.
void LeaveOutForTest()
{
    const QByteArray name = qgetenv("VRNO_TEST_SKIP_SLOT");
    if (name.isEmpty())
        return;
    if (RServiceSlot* slot = RServiceSlots::Find(QString::fromUtf8(name)))
        slot->Reset();
}

}  // namespace

namespace {

// The project-database manager is made again after a release, so the quantity record asks for
// the one of the moment at every read.
class RCurrentQtyStore final : public RVrnoQtyStore {
public:
    bool IsOpen() const override
    {
        const RVrnoQtyStore* db = Db();
        return db && db->IsOpen();
    }
    std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int lock, int level) override
    {
        RVrnoQtyStore* db = Db();
        return db ? db->LoadDox(doxId, lock, level) : nullptr;
    }
    int GetProj(const QString& projId, CSbvProj& proj, std::unique_ptr<CRDataRec>* copy) override
    {
        RVrnoQtyStore* db = Db();
        return db ? db->GetProj(projId, proj, copy) : 0;
    }
    int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) override
    {
        RVrnoQtyStore* db = Db();
        return db ? db->GetDocDescAndFile(docId, desc, file) : 0;
    }

private:
    static RVrnoQtyStore* Db() { return CSbvProjDBMgr::Find(); }
};

RVrnoQtyStore& OpenQtyStore()
{
    static RCurrentQtyStore store;
    return store;
}

// The main drawing window owns its bird's-eye navigator.
void InstallBirdsEye()
{
    RDwgToolWndHooks& tools = GetDwgToolWndHooks();
    tools.closeBirdsEye = [] {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->CloseBirdsEye();
    };
    tools.refreshBirdsEye = [] {
        if (CRWndDwg* wnd = GetMainDwgWnd())
            wnd->RefreshBirdsEye();
    };
}

// The drawing windows' scroll bars and zoom buttons show the pan/zoom hint while it is on.
void InstallPanZoomHint()
{
    GetDwgWndHooks().showPanZoomHint = [](QWidget* parent) {
        ShowHintModal(CDlgHint::IddPanZoom, RPref::HintUse_PanZoom, parent);
    };
}

// Closing the program asks while batch printing has drawings left.
void InstallBchPrtClose()
{
    GetShellHooks().bchPrtQueryClose = [] {
        CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        CSbvBchPrtMgr* mgr = notify ? notify->GetBchPrtMgr(false) : nullptr;
        return !mgr || mgr->QueryClose();
    };
}

}  // namespace

void SetUpProgram()
{
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    // The main window's closing ends the program, after it asked what it needs to ask.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAppServices();
}

void InstallAppServices()
{
    for (RServiceSlot* slot : RServiceSlots::All())
        slot->Reset();
    RServiceSlots::SetWaiting(WaitingServices());

    // Messages, the password and server-login prompts and the conversion progress show as windows;
    // help topics open in the help viewer.
    InstallWidgetMessageBox();
    SetHelpTopicHandler(ShowShellHelpTopic);
    InstallWidgetPasswordPrompt();
    InstallDbLoginPrompt();
    InstallDbConvertProgress();
    // A protected PDF drawing asks through the program's drawing-password memory.
    SetPswdDwg(DrawingPasswords(), {});

    // The records and their stores.
    InstallProjDbDflts();
    InstallProjDbHooks();
    InstallExtStdServices();
    InstallXferHooks();
    InstallDwgModelHooks();
    InstallStdsServices();
    InstallStoresAndImaging();

    // The drawing windows paint the model's doxels, and the mouse tools and the document
    // editor come into them.
    InstallDwgPainting();
    InstallDwgCmpOverlay();
    InstallVrnoClipQty(&OpenQtyStore());
    InstallDoxEdWndHooks();
    InstallWndToolStack();

    // The command panes carry control-panel bars; the drawing window takes their favourites.
    GetShellHooks().createCtrlPanel = [](int pane, QWidget* parent) -> std::unique_ptr<RCtrlPanel> {
        return CreateCtrlPnlBar(pane, parent);
    };
    InstallCtrlPanelDrop();

    // The shell's own: the main drawing window and its companions, the panels' hosts (after the
    // editor's hooks, which they extend), the tool bars and the process-wide services.
    InstallShellDwgWnd();
    InstallPtSymCapture();
    InstallPSrchHost();
    InstallBirdsEye();
    InstallPanZoomHint();
    InstallBchPrtClose();
    InstallCmdMgrPanels();
    InstallCmdMgrAno();
    InstallShellServices();
    InstallOnlineServices();
    // The automatic update check runs beside the start; the start never waits for it.
    GetShellHooks().startupNotify = [] {
        CDlgNtfy::CheckNotifications(false);
        return false;
    };
    InstallListDlgHooks();
    InstallIssueHooks();

    // The worksheet's windows: the lengths dialog the document editor opens, the measurement list.
    CDlgNTS::Install();
    // The extension value windows the editor's extension commands open.
    InstallExtValueDialogs();
    InstallExtProjDfltDialog(
        [] {
            const CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
            return mgr ? mgr->GetCurProjId() : QString();
        },
        [](const QStringList& doxIds) {
            for (const QString& id : doxIds)
                NotifyDoxChanged(nullptr, id, true);
        });
    InstallDoxList();
    InstallItemTree();
    InstallDoxCopy();
    InstallShare();
    // The trace properties of the editor's multiple selections, and the grid of the standard
    // traces that their tree opens.
    CRGuiDlgMgrTrace::Install();
    CRGuiDlgMgrTrGrid::Install();
    // The template editor's test takes a copy of the measurement the main drawing window edits.
    GetExtStdHooks().editedTko = []() -> const CSbvDoxTko* {
        CRWndDwg* wnd = GetMainDwgWnd();
        auto* ed = wnd ? dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd()) : nullptr;
        return ed ? ed->GetEditor().GetEditTko() : nullptr;
    };
    GetExtStdHooks().mainWindow = []() -> QWidget* { return GetMainFrame(); };
    // "New" beside a trace's extension makes a formula template.
    GetTraceExtHooks().newStdExt = [](QWidget* parent) {
        return CDlgExtStdEdit::MakeNew(QStringLiteral("Fmla"), parent);
    };

    LeaveOutForTest();
}

