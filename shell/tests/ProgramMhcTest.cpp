// MHC plan-room projects in the running program, against a loopback plan room: a launch file
// handed over as the desktop does signs in through the login window, the drawing room's folders
// and drawings become the project's list and the start drawing is fetched and shown; a refresh
// of a stored MHC project stores its folders and tells what came; a project last used under
// another account asks before the launch's account takes it over; the download queue signs in
// again when the plan room finds the session expired; a ".pln" sheet offers to open its kind here.
#include "data/DBaseCtr.h"
#include "foundation/AppCmds.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"
#include "model/drawing/SorbelDwg.h"
#include "model/online/PlnFile.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/labels/SbvLabelMgrMHC.h"
#include "online/mhc/MhcMgr.h"
#include "online/dnlddlg/DlgDnldMult.h"
#include "online/dnlddlg/DlgDnldSel.h"
#include "online/mhcdlg/DlgMHCPln.h"
#include "online/mhcdlg/DlgMHCUser.h"
#include "platform/ipc/IpcChannel.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "shell/CmdMgr.h"
#include "shell/DnldMultOwner.h"
#include "shell/MainFrame.h"
#include "shell/PlanroomHooks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <atomic>
#include <thread>

namespace {

QByteArray Soap(const QByteArray& ticket, const QByteArray& user)
{
    return "<soap:Envelope><soap:Body><AuthenticateResponse><AuthenticateResult>&lt;transaction name=\"success\"&gt;"
           "&lt;credential id=\"" +
           ticket + "\" cousysid=\"" + user +
           "\"/&gt;&lt;/transaction&gt;</AuthenticateResult></AuthenticateResponse></soap:Body></soap:Envelope>";
}

class ProgramMhcTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetMhcSession({});
        m_projId = AddProject(QString(), QStringLiteral("Harbour"));
        AddDrawing(m_projId, QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_projId);
        GetAppPrefs()->WriteStr(QLatin1String("Web/MhcAuthQa"), m_server.Url(QStringLiteral("/auth")));
        const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/mhc.tif");
        WritePagesTiff(sheet, 1);
        m_sheet = vrnotest::ReadFile(sheet);
        m_server.Route("/auth", {200, Soap("NEW", "U7"), {}});
        m_server.Route("/vfn", {200,
                                "<DodgeProject><URL>" + m_server.Url(QStringLiteral("/dwg")).toUtf8() +
                                    "</URL><Environment>qa</Environment>"
                                    "<Info><Title>Riverside Library</Title><Owner>City of Tulsa</Owner>"
                                    "<City>Tulsa</City><State>OK</State></Info>"
                                    "<Folder><Folder Name=\"Plans\"><Folder Name=\"Level 2\">"
                                    "<File FileName=\"Second floor\" Type=\".tif\">P1_A_201.tif</File></Folder>"
                                    "<File FileName=\"Site plan\" Type=\".tif\">P1_C_001.tif</File></Folder>"
                                    "</Folder></DodgeProject>",
                                {{"rc", "0"}}});
        m_server.Route("/dwg", {200, m_sheet, {{"rc", "0"}}});
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        SetMhcSession({});
    }
    void Start()
    {
        ASSERT_NE(StartProgramShown(), nullptr);
        Frame().resize(1500, 900);
        Frame().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    }
    QString WriteLaunch(const QByteArray& extra = {})
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/riverside.mhctl");
        EXPECT_TRUE(vrnotest::WriteFile(path, "version=2\r\ndrnumber=D77\r\nenvironment=qa\r\nrequestor=U7\r\nurl=" +
                                                  m_server.Url(QStringLiteral("/vfn")).toUtf8() + "\r\n" + extra));
        return path;
    }
    // The file handed to the running program as a second start of it does.
    void HandOver(const QString& path)
    {
        std::atomic<int> sent{-1};
        std::thread sender([&] {
            RIpcClient client;
            sent = client.Connect(QString::fromLatin1(CMainFrame::kWndClass), 5000) &&
                           client.Send(RCmd::OpenLinkFile, path.toUtf8(), 5000)
                       ? 1
                       : 0;
        });
        WaitFor([&] { return sent >= 0; }, 10000);
        sender.join();
        ASSERT_EQ(sent, 1);
    }
    // The login window answered as a user does: the name and password typed, OK clicked.
    void SignInWhenAsked(int& logins, const QString& shot = {})
    {
        WhenOver<CDlgMHCUser>([&logins, shot](CDlgMHCUser* dlg) {
            ++logins;
            TypeOver(dlg->findChild<QLineEdit*>(QStringLiteral("user")), QStringLiteral("ann"));
            TypeOver(dlg->findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral("s3cret"));
            if (!shot.isEmpty()) {
                WaitFor([] { return false; }, 100);
                EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), shot));
            }
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
    }
    // A stored project of the drawing room, last used under the account. Before the start the
    // test opens the databases itself: the program then opens the project bound already.
    void MakeMhcProject(const QString& requestor, const QString& user)
    {
        const bool own = !CSbvProjDBMgr::Find();
        ASSERT_TRUE(!own || InitCTreeSession());
        MakeMhcProjectIn(*CSbvProjDBMgr::Get(), requestor, user);
        if (own) {
            CSbvProjDBMgr::Release();
            EndCTreeSession();
        }
    }
    void MakeMhcProjectIn(CSbvProjDBMgr& store, const QString& requestor, const QString& user)
    {
        CSbvProjDBMgr* db = &store;
        CSbvProj proj;
        EXPECT_EQ(db->GetProj(m_projId, proj), 1);
        proj.RemoteID = QStringLiteral("D77");
        QString error;
        EXPECT_TRUE(db->UpdateProj(proj, nullptr, error)) << error.toStdString();
        CSbvLabelMgrMHC stored(db);
        stored.ProjID = m_projId;
        stored.Client.DrNumber = QStringLiteral("D77");
        stored.Client.Environment = QStringLiteral("qa");
        stored.Client.Requestor = requestor;
        stored.Client.SavedUser = user;
        stored.Client.ServiceUrl = m_server.Url(QStringLiteral("/vfn"));
        stored.SaveProjPrefs();
    }
    const CSbvDwgTag* Record(const QString& remote) const
    {
        for (const auto& record : Mgr().GetDwgs())
            if (record->RemoteURL == remote)
                return record.get();
        return nullptr;
    }

    QString m_projId;
    QByteArray m_sheet;
    vrnotest::LocalHttpServer m_server;
};

}  // namespace

TEST_F(ProgramMhcTest, ALaunchSignsInListsTheDrawingRoomAndShowsTheStartDrawing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int logins = 0;
    SignInWhenAsked(logins, QStringLiteral("program-mhc-login"));
    HandOver(WriteLaunch("file=P1_A_201.tif\r\n"));
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->RemoteURL == "P1_A_201"; }, 10000))
        << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();

    // The drawing room had no project here: a new one of the plan room, named by it.
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "D77");
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Riverside Library");
    EXPECT_EQ(Mgr().GetCurProj().Location, "Tulsa, OK");
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    ASSERT_NE(Record(QStringLiteral("P1_C_001")), nullptr);
    EXPECT_EQ(Record(QStringLiteral("P1_C_001"))->Desc, "Site plan");
    EXPECT_TRUE(GetPlanroomHooks().hasLabelMgr());
    ASSERT_NE(Dwg(), nullptr);
    EXPECT_EQ(vrnotest::ReadFile(Dwg()->GetVals().File), m_sheet);

    // Signed in once; the project document and the drawing were asked for with its ticket.
    QStringList paths;
    for (const auto& request : m_server.Requests())
        paths << QString::fromUtf8(request.path);
    EXPECT_EQ(paths, (QStringList{"/auth", "/vfn", "/dwg"}));
    const auto requests = m_server.Requests();
    EXPECT_TRUE(requests[0].body.contains("ann")) << requests[0].body.toStdString();
    EXPECT_EQ(requests[1].body.toStdString(), "ticket=NEW&drNum=D77&requestor=U7");
    EXPECT_EQ(requests[2].body.toStdString(), "ticket=NEW&fileName=P1%5FA%5F201%2Etif&fileType=%2Etif&requestor=U7");
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-mhc")));
}

TEST_F(ProgramMhcTest, ANewMhcProjectSavedWithItsDrawingStaysBoundToThePlanRoom)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int logins = 0;
    SignInWhenAsked(logins);
    HandOver(WriteLaunch("file=P1_A_201.tif\r\n"));
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->Temporary; }, 10000))
        << m_boxes->Texts().join("|").toStdString();
    // Save: the wizard makes the project, the drawing goes into it.
    WhenOver<CPShtPrjWz>([](CPShtPrjWz* sheet) {
        QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
    });
    Frame().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frame().isActiveWindow(); }));
    Frame().OnIdleUpdate();
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && !Dwg()->GetID().isEmpty(); }, 5000))
        << m_boxes->Texts().join("|").toStdString();
    const QString projId = Mgr().GetCurProjId();
    EXPECT_NE(projId, m_projId);
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "D77");
    // Its plan room's settings went with it: the project has its synchroniser from now on.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString info;
    ASSERT_TRUE(IsMHCProject(projId, *db, &info));
    std::unique_ptr<CSbvLabelMgr> made = CreateLabelMgr(projId, db);
    auto* mhc = dynamic_cast<CSbvLabelMgrMHC*>(made.get());
    ASSERT_NE(mhc, nullptr);
    EXPECT_EQ(mhc->Client.DrNumber, "D77");
    EXPECT_EQ(mhc->Client.ServiceUrl, m_server.Url(QStringLiteral("/dwg")));
    EXPECT_FALSE(info.contains("s3cret"));
    EXPECT_TRUE(GetPlanroomHooks().hasLabelMgr());
}

TEST_F(ProgramMhcTest, ARefreshOfAnMhcProjectStoresItsFoldersAndTellsWhatCame)
{
    ASSERT_NO_FATAL_FAILURE(MakeMhcProject(QStringLiteral("U7"), QStringLiteral("ann")));
    ASSERT_NO_FATAL_FAILURE(Start());
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), QStringLiteral("ann"), {}});
    Frame().OnIdleUpdate();
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }, 10000));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"   2 New drawings were added to the planroom\n"});
    EXPECT_EQ(Mgr().GetCurProjId(), m_projId);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvLabelPtrArray labels;
    db->ListLabels(m_projId, labels);
    QStringList ids;
    for (const auto& label : labels)
        ids << label->RemoteID;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"Plans", "Plans/Level 2"}));
    const CSbvDwgTag* added = Record(QStringLiteral("P1_A_201"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->DocID.isEmpty());
    EXPECT_EQ(added->ProjID, m_projId);
    EXPECT_EQ(added->Source, "McGraw-Hill");
    // The drawing tree shows the drawing room's folders under its number.
    EXPECT_EQ(DwgTreePlaces(), (QStringList{" Project Folder/Ground Floor",
                                            "Planroom Folders (DR# D77)/Plans (2 posted)/Level 2 (1 posted)/Second floor",
                                            "Planroom Folders (DR# D77)/Plans (2 posted)/Site plan"}));
    // The plan room's address stays with the project, without the password.
    QString info;
    ASSERT_TRUE(IsMHCProject(m_projId, *db, &info));
    EXPECT_TRUE(info.contains(m_server.Url(QStringLiteral("/dwg")))) << info.toStdString();
    EXPECT_FALSE(info.contains("ann"));
}

TEST_F(ProgramMhcTest, ALaunchOverAProjectOfAnotherAccountAsksFirst)
{
    const QString question = QStringLiteral(
        "The account last used for this project (bob)\nis not the same as the MHC login account\n\nDo you want to change "
        "the account for\nthis project to the MHC login account\n(Press \"No\" to cancel the refresh from MHC.)");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(MakeMhcProject(QStringLiteral("U1"), QStringLiteral("bob")));
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), {}, {}});
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();

    // No: nothing is asked of the plan room and the project keeps its account.
    m_boxes->QueueAnswer(IDNO);
    HandOver(WriteLaunch());
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(m_boxes->Texts(), QStringList{question});
    EXPECT_TRUE(m_server.Requests().isEmpty());
    CSbvLabelMgrMHC stored(db);
    stored.ProjID = m_projId;
    stored.LoadProjPrefs();
    EXPECT_EQ(stored.Client.Requestor, "U1");

    // Yes: the launch's account takes the project over and the refresh runs.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDYES);
    HandOver(WriteLaunch());
    ASSERT_TRUE(WaitFor([&] { return Record(QStringLiteral("P1_A_201")) != nullptr; }, 10000))
        << m_boxes->Texts().join("|").toStdString();
    ASSERT_FALSE(m_boxes->Texts().isEmpty());
    EXPECT_EQ(m_boxes->Texts().front(), question);
    stored.LoadProjPrefs();
    EXPECT_EQ(stored.Client.Requestor, "U7");
    EXPECT_EQ(stored.Client.SavedUser, "") << "the other account's login went with it";
}

namespace {

// The download queue of the ribbon front end.
class ProgramMhcQueueTest : public ProgramMhcTest {
protected:
    void SetUp() override
    {
        ProgramMhcTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        GetAppPrefs()->WriteInt(RPref::HelpTip_AtStartup, 0);
        // The look is read when the settings are made.
        FreeAppPrefs();
    }
    QStringList FetchedFiles() const
    {
        QStringList names;
        for (QDirIterator it(ProjectFolder(m_projId), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            if (vrnotest::ReadFile(it.filePath()) == m_sheet)
                names << it.fileName();
        }
        names.sort();
        return names;
    }
};

}  // namespace

TEST_F(ProgramMhcQueueTest, QueuedDrawingsSignInAgainWhenTheSessionExpired)
{
    ASSERT_NO_FATAL_FAILURE(MakeMhcProject(QStringLiteral("U7"), QStringLiteral("ann")));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(Ribbon(), nullptr);
    SetMhcSession({QStringLiteral("TKT"), QStringLiteral("U7"), QStringLiteral("ann"), {}});
    // The drawing room's drawings come in with a refresh, none of them fetched yet.
    ClickRibbonButton(RCmd::RefreshPlanroom);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }, 10000));
    m_boxes->Clear();
    ASSERT_EQ(Mgr().ListDwgsToDownload(nullptr), 2);

    // The plan room finds the session expired; after a new sign-in it serves the files.
    m_server.Route("/dwg", {200, "", {{"rc", "-1"}, {"message", "expired"}}});
    int logins = 0;
    WhenOver<CDlgMHCUser>([&](CDlgMHCUser* dlg) {
        ++logins;
        m_server.Route("/dwg", {200, m_sheet, {{"rc", "0"}}});
        TypeOver(dlg->findChild<QLineEdit*>(QStringLiteral("password")), QStringLiteral("s3cret"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    bool chosen = false;
    WhenOver<CDlgDnldSel>([&](CDlgDnldSel* sel) {
        QTest::mouseClick(sel->findChild<QPushButton*>(QStringLiteral("selectAll")), Qt::LeftButton);
        ClickDlgButton(sel);
        chosen = true;
    });
    ClickRibbonButton(RCmd::DnldMultDwgs);
    ASSERT_TRUE(WaitFor([&] { return chosen; }));
    CDlgDnldMult* dlg = FindDnldMult();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dlg->StatusText().startsWith("Complete"); }, 15000))
        << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->StatusText(), "Complete - 2 Downloaded, 0 Errors");
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(FetchedFiles(), (QStringList{"P1_A_201.tif", "P1_C_001.tif"}));
    int auths = 0, files = 0;
    for (const auto& request : m_server.Requests()) {
        auths += request.path == "/auth";
        files += request.path == "/dwg";
    }
    EXPECT_EQ(auths, 1);
    EXPECT_EQ(files, 3);
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-mhc-queue")));
}

// A plan room's ".pln" sheet dropped on the main window: the program offers to open the kind
// from then on; the answer and the check box are kept and the offer is not made again.
TEST_F(ProgramMhcTest, APlnSheetOffersToOpenItsKindHere)
{
    struct Case {
        int answer;
        bool keepAsking;
        int handled;
    };
    const Case cases[] = {{QDialogButtonBox::Yes, true, 1}, {QDialogButtonBox::No, false, 0}};
    ASSERT_NO_FATAL_FAILURE(Start());
    // Leaving the drawing shown asks nothing.
    GetAppPrefs()->WriteInt(RPref::AskToSaveSkip, 1);
    const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/A-101.pln");
    ASSERT_TRUE(vrnotest::WriteFile(sheet, m_sheet));
    const auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(sheet)});
        const QPoint at = Frame().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Frame(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Frame(), &dropped);
    };
    // Every offer is answered as the case says, clearing the check box by a click on it first.
    const Case* current = nullptr;
    int offers = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<CDlgMHCPln*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || !current)
            return;
        ++offers;
        if (!current->keepAsking) {
            auto* box = dlg->findChild<QCheckBox*>(QStringLiteral("showAgain"));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        }
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-mhc-pln")));
        ClickDlgButton(dlg, QDialogButtonBox::StandardButton(current->answer));
    });
    answerer.start(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        current = &c;
        offers = 0;
        GetAppPrefs()->WriteInt(RPref::PlnFile_Handle, 0);
        GetAppPrefs()->WriteInt(RPref::PlnFile_ShowDlg, 1);
        drop();
        ASSERT_TRUE(WaitFor([&] { return offers == 1 && Dwg() && Dwg()->GetVals().File == sheet; }));
        int handled = -1, showDlg = -1;
        GetAppPrefs()->ReadInt(RPref::PlnFile_Handle, handled);
        GetAppPrefs()->ReadInt(RPref::PlnFile_ShowDlg, showDlg);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(showDlg, c.keepAsking ? 1 : 0);
        EXPECT_EQ(IsPlnHandled(), c.handled != 0);
        QString opener;
        RegReadStr(RegOpenCreateKey(HKEY_CLASSES_ROOT, QStringLiteral(".pln"), GetRegViewFlag()), QString(), &opener);
        EXPECT_EQ(opener, c.handled ? "Veltrano.Document" : "");
        // Asked once: the same sheet again opens without the offer.
        drop();
        WaitFor([] { return false; }, 300);
        EXPECT_EQ(offers, 1);
        SetPlnFileHandling(*GetAppPrefs(), false);
    }
}
