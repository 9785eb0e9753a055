// Plan-room drawings in the running program: a link whose project no project carries yet makes
// the open project a new one of the plan room, the marked drawing is fetched from a local plan
// room under a progress window and shown; Save makes the project through the wizard and copies
// the drawing into its folder. A Box link signs in once when its token is refused. A PlanLink
// link lists its folders' drawings under a progress window that can stop it; a refresh of its
// project stores the folders; a new project saved with its drawing keeps the link.
#include "data/DBaseCtr.h"
#include "foundation/AppCmds.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/ProgDlg.h"
#include "model/drawing/SorbelDwg.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/box/BoxLink.h"
#include "online/box/DlgBoxAuth.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnld/SvcDocs.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/PlanroomHooks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWizard>

namespace {

// Gives each test a stored project with one drawing and a local server that plays the plan room.
// SetUp doesn't start the program: a test first adds the routes, settings or database changes it
// needs and then calls Start. The server is a member, so its addresses stay valid for the whole
// test.
class ProgramPlanroomTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A project of the database's own counter, so that the new one takes the next ID.
        m_projId = AddProject(QString(), QStringLiteral("Harbour"));
        AddDrawing(m_projId, QStringLiteral("Ground Floor"));
        // Start relies on this: it waits for a project and a drawing to be open, and the program
        // picks them by the last project's ID.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_projId);
        GetAppPrefs()->WriteStr(RPref::FolderProjNew, vrnotest::MakeTempFolder(QStringLiteral("new")));
        const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/sheet.tif");
        WritePagesTiff(sheet, 1);
        const QByteArray prefix = m_server.Url("/files/").toUtf8();
        // The drawing's address is the prefix plus dwgurl, so "/files/" and "P88/Arch/A202.tif"
        // lead to the route below. Of the two drawings n2 alone has view="1", which makes it the
        // one shown after the link is opened. Its dwgfile starts with "..\" to check later where
        // the saved file lands.
        m_server.Route("/list", {200,
                                 "<isqft download=\"1\" urlprefix=\"" + prefix +
                                     "\"><project desc=\"North Quay\" projid=\"P88\"/>"
                                     "<dwg dwgdesc=\"Level 1\" dwgfile=\"A201.tif\" dwgid=\"n1\" dwgurl=\"P88/Arch/A201.tif\"/>"
                                     "<dwg dwgdesc=\"Level 2\" dwgfile=\"..\\A202.tif\" dwgid=\"n2\" view=\"1\" "
                                     "dwgurl=\"P88/Arch/A202.tif\"/></isqft>",
                                 {}});
        m_server.Route("/files/P88/Arch/A202.tif", {200, vrnotest::ReadFile(sheet), {}});
        // The status is 200 although the drawing is refused, so the failure can be told only from
        // the "error:" text in the body.
        m_server.Route("/files/P88/Arch/A201.tif", {200, "error: withdrawn", {}});
    }
    // The assertions in here return from this helper alone. Tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that they stop too when the start fails.
    void Start()
    {
        ASSERT_NE(StartProgramShown(), nullptr);
        Frame().resize(1500, 900);
        Frame().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    }
    // Writes a small HTML file with the server's address inside an OSTXML comment and opens it
    // through the menu command. SetOpenPath must come first, as it gives the command its file.
    // Tests look at the result right after the call without waiting, so they count on the command
    // returning once the link has been dealt with.
    void HandLink(const QByteArray& route = "/list")
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/north.osx");
        ASSERT_TRUE(vrnotest::WriteFile(path, "<html><!--OSTXML " + m_server.Url(QString::fromLatin1(route)).toUtf8() + " --></html>"));
        Frame().SetOpenPath(path);
        Frame().OnCommand(RCmd::OpenLinkFile);
    }
    QString m_projId;
    vrnotest::LocalHttpServer m_server;
};

}  // namespace

TEST_F(ProgramPlanroomTest, AMarkedDrawingOfANewPlanroomProjectIsFetchedShownAndSavedIntoIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HandLink();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    // No project carries the plan room's ID: the open one gave way to a project still to be made.
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "P88");
    EXPECT_EQ(Mgr().GetCurProj().Desc, "North Quay");
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    ASSERT_NE(Dwg(), nullptr);
    // Kept for the end of the test, where the saved file is compared with this download.
    const QString temp = Dwg()->GetVals().File;
    // An empty ID marks a drawing that isn't in the database yet. The wait after Save uses the
    // same sign to tell when it has been stored.
    EXPECT_TRUE(Dwg()->GetID().isEmpty());
    EXPECT_FALSE(temp.startsWith(ProjectFolder(m_projId))) << temp.toStdString();
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->Desc, "Level 2");
    EXPECT_TRUE(Mgr().GetCurDwgRec()->Temporary);
    // Starts as true so that the false checked below must have been set by the call: the drawing
    // can be saved, but there is no project yet to take it.
    bool hasProj = true;
    EXPECT_TRUE(Mgr().CanSaveCurDwg(&hasProj));
    EXPECT_FALSE(hasProj);
    // The condition never holds, so this is just a pause that gives the window time to paint
    // before the picture. The same form is used before the other pictures.
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-planroom-fetched")));

    // Save: the wizard makes the plan room's project, the drawing goes into its folder.
    bool wizard = false;
    // The handler is set before Ctrl+S because the wizard opens while the save is running. One
    // Next and one Finish accept what the wizard already holds, which is how the plan room's name
    // reaches the new project.
    WhenOver<CPShtPrjWz>([&](CPShtPrjWz* sheet) {
        wizard = true;
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("program-planroom-wizard")));
        QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
    });
    // Brings the command states up to date, so that the check below sees Save as it stands with
    // the fetched drawing.
    Frame().OnIdleUpdate();
    ASSERT_TRUE(Frame().UpdateCmdUI(RCmd::FileSave).IsEnabled());
    // The menu's key in the main window, active again once the progress window went.
    Frame().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frame().isActiveWindow(); }));
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    // Both signs are needed: the wizard was really used, and the drawing got an ID, which it
    // lacked before the save.
    ASSERT_TRUE(WaitFor([&] { return wizard && Dwg() && !Dwg()->GetID().isEmpty(); }, 5000))
        << wizard << " " << m_boxes->Texts().join("|").toStdString();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    ASSERT_TRUE(Mgr().IsProjOpen());
    const CSbvProj proj = Mgr().GetCurProj();
    EXPECT_EQ(proj.Desc, "North Quay");
    EXPECT_EQ(proj.RemoteID, "P88");
    const QString saved = Dwg()->GetVals().File;
    // The reply's "..\" stays out of the path: the file lands inside the project's folder.
    EXPECT_TRUE(saved.startsWith(proj.Folder + "/")) << saved.toStdString();
    EXPECT_EQ(QFileInfo(saved).fileName(), "A202.tif");
    // Reads the download again after the save, so the two match only if the drawing was copied and
    // the temporary file is still there.
    EXPECT_EQ(vrnotest::ReadFile(saved), vrnotest::ReadFile(temp));
    CSbvDwgTag stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(Dwg()->GetID(), stored));
    // The stored RemoteURL holds the plan room's drawing ID from dwgid, not a web address. The
    // tests for the other plan rooms find their records by the same field.
    EXPECT_EQ(stored.RemoteURL, "n2");
    EXPECT_EQ(stored.Source, "iSqFt");
    // Once the drawing is in the project there is nothing left to save.
    EXPECT_FALSE(Mgr().CanSaveCurDwg(nullptr));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-planroom-saved")));
}

TEST_F(ProgramPlanroomTest, ADrawingWhosePlanroomAnswersWithAnErrorIsNotOpened)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HandLink();
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    // Leaving the shown download asks nothing.
    GetAppPrefs()->WriteInt(RPref::AskToSaveSkip, 1);
    // The list is searched by the plan room's ID, so the test doesn't depend on the order of the
    // records. The pointer is into the manager's own list and is used while that list is still in
    // place.
    CSbvDwgTag* withdrawn = nullptr;
    for (const auto& record : Mgr().GetDwgs())
        if (record->RemoteURL == "n1")
            withdrawn = record.get();
    ASSERT_NE(withdrawn, nullptr);
    // Cleared so that the comparison below sees the messages of this one opening and no earlier
    // ones.
    m_boxes->Clear();
    EXPECT_EQ(Mgr().OpenDwgFromList(*withdrawn), 0);
    // The reply "error: withdrawn" loses its "error:" part, and the rest is shown under the
    // drawing's title.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Error downloading drawing \"Level 1\":\n     withdrawn")});
    // No file is recorded for the failed download, so the refused reply isn't taken for a drawing.
    EXPECT_TRUE(withdrawn->DocFile.isEmpty());
    EXPECT_NE(withdrawn->GetSource(), nullptr) << "it can be fetched again";
}

TEST_F(ProgramPlanroomTest, ACopyIntoTheProjectKeepsTheFileInsideItsFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The hooks are called directly here, without a link file or the drawing list, so that the
    // test can hand over a file name and folders of its own choice.
    const RPlanroomHooks& planroom = GetPlanroomHooks();
    ASSERT_TRUE(planroom.downloadDwg && planroom.copyDwgIntoProj);
    auto doc = std::make_unique<CSbvDnldDocIsf>();
    // Prefix and drawing address join to the A202.tif route from SetUp, so the download itself
    // succeeds. What is under test is the file name and the hierarchy set next.
    doc->UrlPrefix = m_server.Url("/files/");
    doc->DrawingUrl = QStringLiteral("P88/Arch/A202.tif");
    // An absolute file name here and a hierarchy that climbs two levels below: both would lead out
    // of the project's folder if they were used as they are.
    doc->FileName = QStringLiteral("/etc/A202.tif");
    doc->Hierarchy = QStringLiteral("..\\..\\Arch");
    doc->Title = QStringLiteral("Level 2");
    CSbvDwgTag record;
    record.ProjID = m_projId;
    // The record takes over the document, so doc is empty from here on.
    record.SetSource(std::move(doc));
    ASSERT_EQ(planroom.downloadDwg(record), 1);
    EXPECT_TRUE(record.Temporary);
    ASSERT_EQ(planroom.copyDwgIntoProj(record), 1);
    const QString folder = Mgr().GetCurProj().Folder;
    // Either place is accepted, the project's folder itself or its Arch subfolder. The rule being
    // held is that "/etc/" and the "..\" steps have no part in the path.
    EXPECT_TRUE(record.DocFile == folder + "/A202.tif" || record.DocFile == folder + "/Arch/A202.tif")
        << record.DocFile.toStdString();
    EXPECT_FALSE(record.Temporary);
    // After the copy the record has its own file and no download source. A failed download, by
    // contrast, keeps its source for another try.
    EXPECT_EQ(record.GetSource(), nullptr);
    EXPECT_EQ(record.Desc, "Level 2");
}

// A Box link whose stored token Box refuses: one sign-in window, then the linked file's folder
// becomes a new project's list and the linked file is fetched and shown.
TEST_F(ProgramPlanroomTest, ABoxLinkSignsInOnceAndShowsTheLinkedFileOfItsFolder)
{
    // The Box address is turned to the local server before the program starts, so the sign-in and
    // the file requests below are answered here.
    GetAppPrefs()->WriteStr(QLatin1String("Web/BoxApi"), m_server.Url(QString()));
    GetAppPrefs()->WriteStr(QLatin1String("Web/BoxApiKey"), QStringLiteral("k0"));
    SetBoxToken(QStringLiteral("OLD"));
    ResetBoxSession();
    // The REST calls share one path and differ in their query alone. The routes therefore have to
    // spell out the parameters just as the program sends them, order included.
    const auto rest = [](const QByteArray& query) { return "/api/1.0/rest?" + query; };
    const auto xml = [](const QByteArray& body) {
        return vrnotest::LocalHttpServer::Reply{200, body, {{"Content-Type", "text/xml"}}};
    };
    m_server.Route("/box", xml(R"(<BoxDnld file="F2"/>)"));
    m_server.Route(rest("action=get_ticket&api_key=k0"),
                   xml("<response><status>get_ticket_ok</status><ticket>T1</ticket></response>"));
    m_server.Route(rest("action=get_auth_token&api_key=k0&ticket=T1"),
                   xml("<response><status>get_auth_token_ok</status><auth_token>NEW</auth_token></response>"));
    // The old token is refused here, which starts the sign-in: ticket T1 is fetched, traded for
    // the token NEW, and the same file question is asked again with NEW.
    m_server.Route(rest("action=get_file_info&api_key=k0&auth_token=OLD&file_id=F2"),
                   xml("<response><status>not_logged_in</status></response>"));
    m_server.Route(rest("action=get_file_info&api_key=k0&auth_token=NEW&file_id=F2"),
                   xml("<response><status>s_get_file_info</status><info><file_id>F2</file_id>"
                       "<folder_id>10</folder_id></info></response>"));
    // F1 lies in folder 10 itself and F2 in its subfolder 12, so the two drawings expected in the
    // list also show that subfolders are read.
    m_server.Route(rest("action=get_account_tree&api_key=k0&auth_token=NEW&folder_id=10&params[]=nozip&params[]=simple"),
                   xml(R"(<response><status>listing_ok</status><tree><folder id="10" name="Harbour Tower">
                            <files><file id="F1" file_name="A101.tif"/></files>
                            <folders><folder id="12" name="Level 2"><files>
                              <file id="F2" file_name="A201.tif"/></files></folder></folders>
                          </folder></tree></response>)"));
    const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/box.tif");
    WritePagesTiff(sheet, 1);
    // The token is part of the download's path. There is no route with OLD, so the file arrives
    // only if the new token is used.
    m_server.Route("/api/1.0/download/NEW/F2", {200, vrnotest::ReadFile(sheet), {}});

    ASSERT_NO_FATAL_FAILURE(Start());
    // Counts the sign-in windows. One is expected, although file details, folder tree and download
    // all follow the sign-in.
    int windows = 0;
    WhenOver<CBoxDlgAuth>([&](CBoxDlgAuth* dlg) {
        ++windows;
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("program-planroom-box-signin")));
        // Closing the window is all that the test does in it. The program then asks for the token
        // by itself, and the route above answers as if the user had signed in.
        ClickDlgButton(dlg, QDialogButtonBox::Close);
    });
    HandLink("/box");
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    // The new token has replaced OLD in the secrets, so it is there for a later link.
    EXPECT_EQ(RSecrets::Read(QStringLiteral("BoxAuthToken")).value_or(QString()), "NEW");
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "10");
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Harbour Tower");
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->RemoteURL, "F2");
    ASSERT_NE(Dwg(), nullptr);
    EXPECT_EQ(vrnotest::ReadFile(Dwg()->GetVals().File), vrnotest::ReadFile(sheet));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-planroom-box")));
}

namespace {

// A PlanLink link names the plan room's folder document; each folder lists its drawings.
class ProgramPlanLinkTest : public ProgramPlanroomTest {
protected:
    // Serves a room with two folders. Struct has no URL and so no drawing list to fetch, while
    // Arch leads to a list with one drawing. That is why the tests expect one drawing but two
    // stored folders. Tests that need the room call this before they hand over its link or
    // refresh.
    void ServeRoom()
    {
        const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/pl.tif");
        WritePagesTiff(sheet, 1);
        m_server.Route("/pl", {200,
                               "<PlnLnkProject><Documents><Name>Dock Yard</Name><ID>PL7</ID></Documents>"
                               "<Folder><Folder ID=\"f2\" Name=\"Struct\"/>"
                               "<Folder ID=\"f1\" Name=\"Arch\" URL=\"" +
                                   m_server.Url("/arch").toUtf8() +
                                   "\"/></Folder></PlnLnkProject>",
                               {}});
        // The attributes end up in different fields of the record: ID in RemoteURL, Title in Desc
        // and Drawing in DrawingNum.
        m_server.Route("/arch", {200,
                                 "<PlnLnkFolder><File ID=\"d1\" Title=\"Level 3\" Filename=\"A301.tif\" Drawing=\"A301\" "
                                 "URL=\"" +
                                     m_server.Url("/files/A301.tif").toUtf8() + "\"/></PlnLnkFolder>",
                                 {}});
        m_server.Route("/files/A301.tif", {200, vrnotest::ReadFile(sheet), {}});
    }
    // Works like HandLink, but with the PLNLNK marker and the .plnlnk extension that go with this
    // kind of link.
    void HandPlanLink(const QByteArray& route)
    {
        const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/dock.plnlnk");
        ASSERT_TRUE(vrnotest::WriteFile(path, "<html><!--PLNLNK " + m_server.Url(QString::fromLatin1(route)).toUtf8() + " --></html>"));
        Frame().SetOpenPath(path);
        Frame().OnCommand(RCmd::OpenLinkFile);
    }
};

}  // namespace

TEST_F(ProgramPlanLinkTest, APlanLinkLinkListsTheFoldersDrawingsAndShowsTheFirst)
{
    ServeRoom();
    ASSERT_NO_FATAL_FAILURE(Start());
    HandPlanLink("/pl");
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "PL7");
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Dock Yard");
    ASSERT_EQ(Mgr().GetDwgs().size(), 1u);
    // Held by reference and later compared by address with the current record, so the wait below
    // is met only when this very record of the list is the one shown.
    const CSbvDwgTag& record = *Mgr().GetDwgs().front();
    EXPECT_EQ(record.Desc, "Level 3");
    EXPECT_EQ(record.RemoteURL, "d1");
    EXPECT_EQ(record.DrawingNum, "A301");
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Mgr().GetCurDwgRec() == &record; }, 5000));
    // Opening the link also puts a label manager in place. The tests for a failed and a cancelled
    // link check that there is none.
    EXPECT_TRUE(GetPlanroomHooks().hasLabelMgr());
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-planlink")));
}

TEST_F(ProgramPlanLinkTest, AnUnreadableFolderDocumentIsReportedAndInstallsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Remembered so that the test can show the failed link left the open project as it was.
    const QString before = Mgr().GetCurProjId();
    // No route is set for this path, so the folder document can't be read and the message has to
    // name the full address.
    HandPlanLink("/missing");
    const QStringList texts = m_boxes->Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    EXPECT_EQ(texts.front(), "Unable to read URL:\n    " + m_server.Url("/missing"));
    EXPECT_EQ(Mgr().GetCurProjId(), before);
    EXPECT_FALSE(GetPlanroomHooks().hasLabelMgr());
}

TEST_F(ProgramPlanLinkTest, ARefreshOfAPlanLinkProjectStoresItsFoldersAndNewDrawings)
{
    ServeRoom();
    // The project is bound to the plan room before the program opens it.
    ASSERT_TRUE(InitCTreeSession());
    CSbvProj proj;
    EXPECT_EQ(CSbvProjDBMgr::Get()->GetProj(m_projId, proj), 1);
    // The room's document carries the same ID, PL7, so the refresh belongs to this project and the
    // current project's ID must not change.
    proj.RemoteID = QStringLiteral("PL7");
    QString error;
    EXPECT_TRUE(CSbvProjDBMgr::Get()->UpdateProj(proj, nullptr, error)) << error.toStdString();
    // The refresh has no link file to read, so it takes the room's address from this project
    // setting.
    CSbvProjDBMgr::Get()->SetProjPref(m_projId, QStringLiteral("PlanLinkUrl"), m_server.Url("/pl"), false);
    // The manager is released before its session ends, and both are finished before Start brings
    // up the program with its own.
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    ASSERT_NO_FATAL_FAILURE(Start());
    // Fetched anew after Start, because the earlier manager was released above.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    Frame().OnIdleUpdate();
    ASSERT_TRUE(Frame().UpdateCmdUI(RCmd::RefreshPlanroom).IsEnabled());
    Frame().OnCommand(RCmd::RefreshPlanroom);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(Mgr().GetCurProjId(), m_projId);
    CSbvLabelPtrArray labels;
    db->ListLabels(m_projId, labels);
    QStringList names;
    for (const auto& label : labels)
        names << label->Name + QLatin1Char('/') + label->RemoteID;
    // The room lists Struct before Arch. Sorting makes the comparison independent of the order in
    // which the labels come back.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Arch/f1", "Struct/f2"}));
    const CSbvDwgTag* added = nullptr;
    for (const auto& record : Mgr().GetDwgs())
        if (record->RemoteURL == QLatin1String("d1"))
            added = record.get();
    ASSERT_NE(added, nullptr);
    // A refresh stores its new drawings at once, so this record has an ID and the project's own
    // ID, unlike a drawing fetched from a link, which stays temporary until it is saved.
    EXPECT_FALSE(added->DocID.isEmpty());
    EXPECT_EQ(added->ProjID, m_projId);
    // The drawing tree shows the plan room's folders with their drawings.
    EXPECT_EQ(DwgTreePlaces(), (QStringList{" Project Folder/Ground Floor", "Planroom Folders/Arch/Level 3"}));
}

TEST_F(ProgramPlanLinkTest, TheFolderDocumentIsFetchedUnderAProgressWindowThatCancels)
{
    // A plan room that takes the request and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString before = Mgr().GetCurProjId();
    // Set by the timer once it finds the right window. It also keeps later ticks from clicking
    // again.
    bool seen = false;
    QTimer watch;
    // OnCommand doesn't return while the progress window is up, so the test can act on the window
    // only from a timer that ticks in the meantime.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<CRProgDlg*>(top);
            if (seen || !progress || !progress->isVisible())
                continue;
            // Other progress windows may use the same class, so the label's text decides whether
            // this is the one for the folder document.
            for (const QLabel* label : progress->findChildren<QLabel*>())
                seen = seen || label->text() == QLatin1String("Downloading Folder Information");
            if (!seen)
                continue;
            EXPECT_TRUE(SaveScreenshot(progress->grab().toImage(), QStringLiteral("program-planlink-progress")));
            // The window answers while the plan room is read: the fetch is not on this thread.
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    // Must run before the command is given, since the lines after it are reached only when the
    // fetch has ended.
    watch.start(50);
    const QString path = vrnotest::MakeTempFolder() + QStringLiteral("/silent.plnlnk");
    ASSERT_TRUE(vrnotest::WriteFile(
        path, "<html><!--PLNLNK http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/pl --></html>"));
    Frame().SetOpenPath(path);
    Frame().OnCommand(RCmd::OpenLinkFile);
    watch.stop();
    EXPECT_TRUE(seen);
    // A cancel is no error: nothing is said and nothing installed.
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(Mgr().GetCurProjId(), before);
    EXPECT_FALSE(GetPlanroomHooks().hasLabelMgr());
}

TEST_F(ProgramPlanLinkTest, ANewPlanLinkProjectSavedWithItsDrawingKeepsItsLink)
{
    ServeRoom();
    ASSERT_NO_FATAL_FAILURE(Start());
    HandPlanLink("/pl");
    // Temporary means that the drawing is fetched and shown but not yet in a project, which is the
    // state that Save has to start from.
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Mgr().GetCurDwgRec() && Mgr().GetCurDwgRec()->Temporary; }, 5000));
    // Set before Ctrl+S, as the wizard comes up within the save.
    WhenOver<CPShtPrjWz>([](CPShtPrjWz* sheet) {
        QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
    });
    Frame().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frame().isActiveWindow(); }));
    Frame().OnIdleUpdate();
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    // No project is open while the new one is still to be made, so an open project together with a
    // drawing ID shows that both were stored.
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && !Dwg()->GetID().isEmpty(); }, 5000))
        << m_boxes->Texts().join("|").toStdString();
    // The project made for the drawing stays the plan room's: a refresh finds its link.
    QString url;
    // The address came in with the link file, before this project existed. It can be read under
    // the new project's ID only if the save wrote it there.
    EXPECT_TRUE(CSbvProjDBMgr::Get()->GetProjPref(Mgr().GetCurProjId(), QStringLiteral("PlanLinkUrl"), url, false));
    EXPECT_EQ(url, m_server.Url("/pl"));
    EXPECT_TRUE(GetPlanroomHooks().hasLabelMgr());
}
