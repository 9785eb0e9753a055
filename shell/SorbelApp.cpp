// The application object: start-up, idle, shut-down, restart and file types.
#include "shell/SorbelApp.h"

#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "drawing/imaging/GdipMgr.h"
#include "drawing/imaging/SorbelImg.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/HelpTopic.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/online/PlnFile.h"
#include "foundation/SysUtil.h"
#include "guikit/GuiLookStyle.h"
#include "platform/registry/Registry.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/xfer/ImportStage.h"
#include "shell/AboutDlg.h"
#include "shell/CmdLineInfo.h"
#include "shell/CmdMgr.h"
#include "shell/ContextHelp.h"
#include "shell/DesktopTypes.h"
#include "shell/DlgNtfy.h"
#include "shell/HelpTopics.h"
#include "shell/MainFrame.h"
#include "shell/ServiceCheck.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/UserId.h"
#include "shell/ViewNotify.h"
#include "standards/SbvStdSec.h"
#include "standards/SbvStdsDBMgr.h"
#include "model/qty/VrnoClipQty.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <future>

namespace {

// How often the idle refresh runs while the program waits for the user.
constexpr int kIdleMs = 200;

// The font configuration's reading, when the program started it.
std::shared_future<void> g_fontConfig;

}  // namespace

CSorbelApp::CSorbelApp()
{
    m_cmds.On(RCmd::About, [this](UINT) { ShowAbout(); });
    m_cmds.On(RCmd::NoOp, [](UINT) {}, [](RCmdUI& ui) { ui.Enable(FALSE); });
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { OnIdle(m_idleCount++); });
}

CSorbelApp::~CSorbelApp() = default;

void CSorbelApp::StartFontConfig()
{
    if (!g_fontConfig.valid())
        g_fontConfig = std::async(std::launch::async, [] { FcInit(); }).share();
}

bool CSorbelApp::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        m_idleCount = 0;
        // F1 anywhere, modal dialogs included: the topic of what has the focus; Shift+F1 the
        // context help mode. The key reaches the focus first, so it is taken there once.
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (key->key() != Qt::Key_F1 || !watched->isWidgetType() ||
            watched != (focus ? focus : QApplication::activeWindow()))
            break;
        if (key->modifiers() & Qt::ShiftModifier)
            RContextHelpMode::Start();
        else
            ShowHelpTopic(HelpIdOf(focus ? focus : QApplication::activeWindow()));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The idle count starts again after the user did something.
        m_idleCount = 0;
        break;
    default:
        break;
    }
    return false;
}

bool CSorbelApp::InitInstance(const QStringList& args)
{
    // The first text of the frame waits for the font list; reading it on a thread of its own
    // overlaps it with the work before the frame (the font database is thread-safe). It goes on
    // from the configuration read since the process began, not reading it a second time.
    m_fontList = std::jthread([] {
        if (g_fontConfig.valid())
            g_fontConfig.wait();
        QFontDatabase::families();
    });
    // What start-up writes to the settings is saved once, when it is done.
    RRegChangeSet settings;
    // Every service the built subsystems need is installed by now, or the program does not run.
    if (!CheckAppServices()) {
        m_servicesMissing = true;
        return false;
    }
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return false;
    CSbvCmdMgr::Get();
    GetGdipMgr();
    CRGuiLookStyle::Install();
    prefs->ApplyPaintMgr();
    prefs->SetDebugLogFile();
    if (!prefs->IsClientServer() && !prefs->InstallDataFiles())
        return false;

    CCmdLineInfoSorbel cmdLine;
    ParseCommandLine(args, cmdLine);
    if (cmdLine.mode == CCmdLineInfoSorbel::ModeHandedOff)
        return false;
    if (!InitCTreeSession())
        return false;
    if (!CSbvProjDBMgr::Get()->IsOpen() || !CSbvStdsDBMgr::Get().Open())
        return false;
    // An import killed in an earlier run is finished or removed with its files.
    FinishKilledImports();
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.autoImportStds)
        hooks.autoImportStds();
    CSbvStdsDBMgr::Get().AddInitialStdTraces();
    if (hooks.startupNotify && hooks.startupNotify())
        return false;
    InitImaging();

    RegisterFileTypes();
    if (!ProcessShellCommand(cmdLine))
        return false;
    if (!prefs->RestoreWndPlace(RPref::Main_WndPlace, m_frame.get(), TRUE)) {
        // Laid out once, at the size it is shown at, not again when the maximised size arrives.
        if (const QScreen* screen = m_frame->screen())
            m_frame->setGeometry(screen->availableGeometry());
        m_frame->showMaximized();
    } else {
        m_frame->show();
    }
    m_frame->setAcceptDrops(true);
    AskUserID(false);
    ActOnCommandLine(cmdLine);
    qApp->installEventFilter(this);
    m_idle.start();
    return true;
}

bool CSorbelApp::ProcessShellCommand(const CCmdLineInfoSorbel& cmdLine)
{
    m_frame = std::make_unique<CMainFrame>(this);
    if (!m_frame->Create()) {
        m_frame.reset();
        return false;
    }
    CSorbelDoc* doc = m_frame->GetActiveDocument();
    const bool opened = cmdLine.m_nShellCommand == RCommandLineInfo::FileOpen
                            ? doc->OnOpenDocument(cmdLine.m_strFileName)
                            : doc->OnNewDocument();
    if (!opened) {
        m_frame->DestroyWindow();
        m_frame.reset();
    }
    return opened;
}

void CSorbelApp::ActOnCommandLine(const CCmdLineInfoSorbel& cmdLine)
{
    switch (cmdLine.mode) {
    case CCmdLineInfoSorbel::ModeOpenFile:
        m_frame->SetOpenPath(cmdLine.path);
        m_frame->PostCommand(RCmd::OpenLinkFile);
        break;
    case CCmdLineInfoSorbel::ModeGrabQty:
        m_frame->SetGrabRequest(cmdLine.requester, cmdLine.replyCode, cmdLine.grabText);
        m_frame->PostCommand(RCmd::GrabQty);
        break;
    case CCmdLineInfoSorbel::ModeDrillDown:
        m_frame->SetDrillKey(cmdLine.key);
        m_frame->PostCommand(RCmd::DrillDown);
        break;
    default:
        if (cmdLine.m_nShellCommand != RCommandLineInfo::FileNew)
            break;
        m_frame->PostCommand(RCmd::Startup);
        if (CSbvProjDBMgr::Get()->HasProjects()) {
            int atStartup = 1;
            GetAppPrefs()->ReadBool(RPref::HelpTip_AtStartup, atStartup);
            if (atStartup)
                m_frame->PostCommand(RCmd::TipOfDay);
        }
        break;
    }
}

void CSorbelApp::OnIdle(int count)
{
    if (!m_frame || !CSbvViewNotify::GetHead())
        return;
    m_frame->OnIdleUpdate();
    PanesIdle(count);
}

int CSorbelApp::ExitInstance()
{
    RRegChangeSet settings;
    m_idle.stop();
    qApp->removeEventFilter(this);
    RContextHelpMode::Stop();
    CloseHelpWindow();
    CDlgNtfy::StopChecks();
    if (m_frame) {
        m_frame->DestroyWindow();
        m_frame.reset();
    }
    RShellHooks& hooks = GetShellHooks();
    const auto run = [](const std::function<void()>& free) {
        if (free)
            free();
    };
    run(hooks.freeBrkdnMgr);
    run(hooks.freePSrchMgr);
    run(hooks.freeImpMgr);
    run(hooks.releaseExtMgr);
    CSbvStdSec::Free();
    CSbvStdsDBMgr::Get().Close();
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->SaveDropSizes();
    run(hooks.freePtSymLib);
    FreeAppPrefs();
    run(hooks.freeGuiSkin);
    run(hooks.freeProxySet);
    ExitImaging();
    FreeGdipMgr();
    CSbvCmdMgr::Delete();
    if (m_restart)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return 0;
}

int CSorbelApp::Run(const QStringList& args)
{
    int code = 0;
    if (InitInstance(args)) {
        // The main window gone ends the program.
        connect(m_frame.get(), &CMainFrame::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        code = QApplication::exec();
    }
    const int exitCode = ExitInstance();
    if (m_servicesMissing)
        return 1;
    return code ? code : exitCode;
}

void CSorbelApp::ShowAbout()
{
    CAboutDlg dialog(m_frame.get());
    dialog.exec();
}

void CSorbelApp::RegisterFileTypes()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    if (GetPlnFileHandling(*prefs))
        SetPlnFileHandling(*prefs, true);
    // The desktop learns the file types on the first run; a user who had them removed keeps
    // them removed.
    if (!DesktopTypesState())
        SetDesktopTypesState(RegisterDesktopTypes(QCoreApplication::applicationFilePath()));
}
