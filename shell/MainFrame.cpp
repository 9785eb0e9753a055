// The main frame: creation, command routing, title, bar layout, closing and activation.
#include "shell/MainFrame.h"

#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/CNum.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "guikit/ColorIcon.h"
#include "panels/dialogs/IssLstOwner.h"
#include "model/records/StdsFmt.h"
#include "platform/registry/Registry.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/DwgViewWnd.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/UnbuiltCommands.h"
#include "shell/UserId.h"
#include "shell/ViewNotify.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgLayerMntList.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/SelectStdTrace.h"
#include "standards/dialogs/TraceTreeMgr.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Every standard layer's ID and description, to tell whether a dialog changed them.
QStringList StdLayerKeys()
{
    CRLayerArray layers;
    CSbvStdsDBMgr::Get().ListLayers(layers);
    QStringList keys;
    for (const auto& layer : layers)
        keys << layer->ID + QLatin1Char('\t') + layer->Desc;
    return keys;
}

CMainFrame* g_mainFrame = nullptr;

// The document editor's command range.
constexpr UINT kEditorFirst = 32800;
constexpr UINT kEditorLast = 33000;

// The batch print's advance, which the message of its worker becomes.
constexpr UINT kCmdBchPrtAdvance = 33299;

// The version of our bar layout inside the saved state.
constexpr int kBarStateVersion = 1;

// The first local file of a drag, empty for none.
QString DroppedFile(const QMimeData* mime)
{
    if (!mime)
        return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }

CMainFrame::CMainFrame(RCmdTarget* app)
    : m_app(app), m_notify(std::make_unique<CSbvViewNotify>()), m_doc(std::make_unique<CSorbelDoc>(*this))
{
    setObjectName(QString::fromLatin1(kWndClass));
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QApplication::windowIcon());
    m_view = new CSorbelVw(*m_doc, this);
    setCentralWidget(m_view);

    m_cmds.On(RCmd::Startup, [](UINT) { CSbvCmdMgr::Get()->ReopenLastProject(); });
    m_cmds.On(RCmd::Exit, [this](UINT) { close(); });
    m_cmds.On(RCmd::OpenLinkFile, [this](UINT) { CSbvCmdMgr::Get()->OpenLinkFile(m_openPath); });
    m_cmds.On(RCmd::GrabQty, [this](UINT) {
        CSbvCmdMgr::Get()->GrabQuantity(m_requester, m_replyCode, m_grabGuid, m_requesterConn);
    });
    m_cmds.On(RCmd::DrillDown, [this](UINT) { CSbvCmdMgr::Get()->DrillDown(m_drillKey); });
    m_cmds.On(RCmd::AsnChanged, [this](UINT) { CSbvCmdMgr::Get()->RefreshDoxAsnCnt(m_asnText); });
    m_cmds.On(RCmd::BrkdnImport, [this](UINT) { CSbvCmdMgr::Get()->ImportBrkdnXml(m_drillKey); });
    m_cmds.On(RCmd::UserID,
              [](UINT) {
                  if (CanLeaveDwgTool())
                      AskUserID(true);
              },
              [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(RCmd::EditStdTraces,
              [this](UINT) {
                  const QStringList layersBefore = StdLayerKeys();
                  if (UseTraceTree()) {
                      CDlgTraceStdTree dlg(CRTraceTreeMgr::ModeMaintain, this);
                      dlg.exec();
                  } else {
                      CDlgTraceStdList dlg(this);
                      dlg.exec();
                  }
                  NotifyTracesChanged();
                  // A trace editor may have made or renamed a layer: the layer lists follow.
                  if (StdLayerKeys() != layersBefore)
                      NotifyDoxSetChanged();
              },
              [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(RCmd::EditStdLayers, [this](UINT) { EditStdLayers(); }, [](RCmdUI& ui) { ui.Enable(ViewNoBlockingDlg()); });
    m_cmds.On(RCmd::PrintSetup, [this](UINT) { SetUpPrinter(); });
    AddStdsAndBarCmds();
    AddImportCmds();
    AddPSrchCmds();
    AddDwgCmpCmds();
    AddBackupCmds();
    AddDwgAdminCmds();
    AddListCmds();
    AddHelpCmds();
    AddPrefCmds();
    // The command manager's range; its update rules come with its bodies.
    m_cmds.OnRange(33350, 33449, [](UINT id) { CSbvCmdMgr::Get()->RangeCmds().Dispatch(id, CN_COMMAND, nullptr); },
                   [](RCmdUI& ui) { CSbvCmdMgr::Get()->RangeCmds().Dispatch(ui.GetID(), CN_UPDATE_COMMAND_UI, &ui); });
    m_cmds.OnRange(RCmd::RecentFirst, RCmd::RecentLast,
                   [](UINT id) { CSbvCmdMgr::Get()->OnRecentProj(int(id - RCmd::RecentFirst)); },
                   [](RCmdUI& ui) {
                       CSbvCmdMgr* mgr = CSbvCmdMgr::Get();
                       const int n = int(ui.GetID() - RCmd::RecentFirst);
                       // The open project is shown, not opened again.
                       const bool current = mgr->IsRecentCurrent(n);
                       ui.Enable(!current);
                       ui.SetCheck(current ? 1 : 0);
                   });
    if (!g_mainFrame)
        g_mainFrame = this;
}

void CMainFrame::EditStdLayers()
{
    RDwgViewWnd* view = m_view->GetDwgWnd();
    auto* wnd = view ? qobject_cast<CRWndDwg*>(view->GetWidget()) : nullptr;
    if (wnd && !wnd->EndOtherEdits(nullptr))
        return;
    CDlgLayerMntList dlg(this);
    if (const CSorbelDwg* dwg = m_doc->GetDwg()) {
        if (!dwg->GetVals().Desc.isEmpty())
            dlg.SetTitle(StdsFmt("Edit layers for drawing \"%s\"", dwg->GetVals().Desc));
        dlg.SetDwgId(dwg->GetID());
    }
    dlg.exec();
    // Visibility and layers may have changed: the panels, the filter and the window follow.
    NotifyDoxSetChanged();
    if (CSorbelDwg* dwg = m_doc->GetDwg()) {
        dwg->SetDoxFilter(0, QString());
        if (wnd)
            wnd->viewport()->update();
    }
}

void CMainFrame::SetUpPrinter()
{
    // The program's printer, else the system's default one, is what the dialog starts from.
    QPrinter printer(QPrinter::HighResolution);
    if (const QPrinter* current = GetAppPrinter())
        CopyPrinterSetup(*current, printer);
    RunPrintSetup(printer, this);
}

CMainFrame::~CMainFrame()
{
    // Batch printing ends first: its worker prints a drawing of its own while the rest goes.
    m_notify->EndBchPrt();
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && mgr->GetFrame() == this)
        mgr->OnFrameDestroy();
}

bool CMainFrame::Create()
{
    if (!CSbvCmdMgr::Get()->OnFrameCreate(*this))
        return false;
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar59393"));
    m_messagePane = new QLabel(QStringLiteral("Ready"), status);
    status->addWidget(m_messagePane, 1);
    // The caps, num and scroll lock indicators.
    for (const char* name : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(status);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        status->addPermanentWidget(pane);
    }
    m_receiver.SetHandler([this](const RIpcMessage& m) { OnCopyData(m.code, m.text, m.connection); });
    // A second running instance keeps its own window without the protocol.
    m_receiver.Listen(QString::fromLatin1(kWndClass));
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
    return true;
}

void CMainFrame::SetMessageText(const QString& text)
{
    if (m_messagePane)
        m_messagePane->setText(text);
}

void CMainFrame::DestroyWindow()
{
    m_receiver.Close();
    SaveBarState();
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && mgr->GetFrame() == this)
        mgr->OnFrameDestroy();
}

bool CMainFrame::IsReceiving() const { return !m_receiver.Path().isEmpty(); }

BOOL CMainFrame::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    // The editor answers its whole range and would show them enabled, and some windows answer a
    // listed command before the work behind it exists: they stop here. Others reach a handler
    // when one is installed, and are shown disabled otherwise.
    const RUnbuiltCmd* unbuilt = FindUnbuiltCmd(id);
    if (unbuilt && ((id >= kEditorFirst && id <= kEditorLast) || unbuilt->windowAnswers)) {
        if (ui)
            ui->Enable(FALSE);
        return TRUE;
    }
    if (RouteCmdMsg(id, code, ui))
        return TRUE;
    if (unbuilt && ui)
        ui->Enable(FALSE);
    return unbuilt != nullptr;
}

BOOL CMainFrame::RouteCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); mgr && mgr->OnCmdMsg(id, code, ui))
        return TRUE;
    // The frame's focus command has a rule of its own (only from the bars' controls); the
    // drawing window's command of that number, posted to it directly, always takes the focus.
    if (id == RCmd::FocusBack && m_cmds.Dispatch(id, code, ui))
        return TRUE;
    if (m_view->OnCmdMsg(id, code, ui))
        return TRUE;
    if (m_doc->OnCmdMsg(id, code, ui))
        return TRUE;
    if (m_cmds.Dispatch(id, code, ui))
        return TRUE;
    return m_app && m_app->OnCmdMsg(id, code, ui);
}

void CMainFrame::OnCommand(UINT id) { OnCmdMsg(id, CN_COMMAND, nullptr); }

void CMainFrame::PostCommand(UINT id)
{
    QMetaObject::invokeMethod(this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CMainFrame::PostFrameMsg(UINT msg)
{
    QMetaObject::invokeMethod(this, [this, msg] { OnFrameMsg(msg); }, Qt::QueuedConnection);
}

void CMainFrame::OnFrameMsg(UINT msg)
{
    // A batch-print worker ended its job: the next one starts.
    if (msg == RMsg::BchPrtAdvance)
        OnCommand(kCmdBchPrtAdvance);
}

RCmdUI CMainFrame::UpdateCmdUI(UINT id)
{
    RCmdUI ui(id);
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    return ui;
}

QAction* CMainFrame::CommandAction(UINT id, const QString& text)
{
    if (auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    auto* action = new QAction(this);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    action->setText(tab < 0 ? text : text.left(tab));
    if (tab >= 0) {
        // The menu shows the key, and the frame takes it whatever the command's state, as a
        // menu key does: a grey item's key does nothing, it never reaches the window with the
        // focus as a plain letter. A focused text box keeps its own keys.
        const QKeySequence key(text.mid(tab + 1));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            if (UpdateCmdUI(id).IsEnabled())
                OnCommand(id);
        });
    }
    action->setData(id);
    // The command's picture on every bar and in the menus.
    action->setIcon(GetCmdIcon(int(id)));
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.emplace(id, action);
    return action;
}

void CMainFrame::WatchMenu(QMenu& menu)
{
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || action->menu())
                continue;
            const RCmdUI ui = UpdateCmdUI(action->data().toUInt());
            action->setEnabled(ui.IsEnabled());
            action->setCheckable(ui.GetCheck() != 0);
            action->setChecked(ui.GetCheck() != 0);
        }
    });
}

void CMainFrame::OnIdleUpdate()
{
    UpdateFrameTitle();
    // Buttons on tool bars follow their commands; other menu items are updated when they open.
    QSet<const QAction*> onBars;
    for (const QToolBar* bar : findChildren<QToolBar*>()) {
        for (const QAction* action : bar->actions())
            onBars.insert(action);
    }
    for (const auto& [id, action] : m_actions) {
        if (!onBars.contains(action))
            continue;
        const RCmdUI ui = UpdateCmdUI(id);
        action->setEnabled(ui.IsEnabled());
        action->setCheckable(ui.GetCheck() != 0 || action->isCheckable());
        action->setChecked(ui.GetCheck() != 0);
    }
    emit IdleUpdated();
}

void CMainFrame::UpdateFrameTitle()
{
    const QString title = CSbvCmdMgr::Get()->MakeTitle(QString::fromLatin1(kTitle));
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::ResetTitle() { setWindowTitle(QString::fromLatin1(kTitle)); }

QString CMainFrame::BarStateKey()
{
    const CSbvPrefs* prefs = GetAppPrefs();
    return QStringLiteral("Software\\Veltrano\\Corvada56\\") +
           (prefs ? prefs->GetBarProfileName() : QStringLiteral("ProfUIS24"));
}

bool CMainFrame::LoadBarState()
{
    const std::optional<RRegValue> value = RReg::Query(HKEY_CURRENT_USER.Sub(BarStateKey()), QStringLiteral("BarState"));
    return value && value->type == REG_BINARY && restoreState(value->data, kBarStateVersion);
}

void CMainFrame::SaveBarState()
{
    const RRegKey key = HKEY_CURRENT_USER.Sub(BarStateKey());
    if (RReg::CreateKey(key) != ERROR_SUCCESS)
        return;
    RRegValue value;
    value.name = QStringLiteral("BarState");
    value.type = REG_BINARY;
    value.data = saveState(kBarStateVersion);
    RReg::SetValue(key, value);
}

void CMainFrame::SetGrabRequest(long requester, long replyCode, const QString& guid, quint64 connection)
{
    m_requester = requester;
    m_replyCode = replyCode;
    m_grabGuid = guid;
    m_requesterConn = connection;
}

void CMainFrame::OnCopyData(DWORD code, const QByteArray& bytes, quint64 connection)
{
    const QString text = QString::fromUtf8(bytes);
    switch (code) {
    case RCmd::GrabQty: {
        const qsizetype first = text.indexOf(QLatin1Char('\n'));
        if (first < 0)
            return;
        const qsizetype second = text.indexOf(QLatin1Char('\n'), first + 1);
        const QString replyLine = second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
        SetGrabRequest(RAtoL(text.left(first).toLatin1().constData()), RAtoL(replyLine.toLatin1().constData()),
                       second < 0 ? QString() : text.mid(second + 1), connection);
        PostCommand(RCmd::GrabQty);
        break;
    }
    case RCmd::DrillDown:
    case RCmd::BrkdnImport:
        m_drillKey = text;
        PostCommand(code);
        break;
    case RCmd::AsnChanged:
        m_asnText = text;
        PostCommand(RCmd::AsnChanged);
        break;
    case RCmd::ProjChanged: {
        CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
        if (mgr && mgr->IsProjOpen() && text == mgr->GetCurProj().Guid)
            PostCommand(RCmd::RefreshAll);
        break;
    }
    case RCmd::OpenLinkFile:
        m_openPath = text;
        // The sender cannot bring another program's window forward; the receiver does.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        PostCommand(RCmd::OpenLinkFile);
        break;
    default:
        break;
    }
}

bool CMainFrame::ReplyOnConnection(quint64 connection, DWORD code, const QByteArray& text)
{
    return connection && m_receiver.Send(connection, code, text);
}

bool CMainFrame::CanClose()
{
    const RShellHooks& hooks = GetShellHooks();
    for (const auto* ask : {&hooks.dnldMultQueryClose, &hooks.importQueryClose, &hooks.psrchQueryClose,
                            &hooks.bchPrtQueryClose}) {
        if (*ask && !(*ask)())
            return false;
    }
    if (!IssueListQueryClose())
        return false;
    LeaveForClose();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(RPref::Main_WndPlace, this);
    return m_doc->SaveModified();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    // One document at a time: the current drawing is asked about first, as for any other open.
    if (m_doc->SaveModified())
        m_doc->OnOpenDocument(path);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        raise();
    return QMainWindow::event(event);
}

void CMainFrame::OnActivateApp(bool active)
{
    if (!active) {
        NotifyDeactivated();
        return;
    }
    if (m_firstActivation) {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->KeepPanesOnScreen();
        m_firstActivation = 0;
    }
    update();
}
