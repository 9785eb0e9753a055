// The project commands: create, edit and delete a project through their dialogs, leaving a
// project with its automatic backup, and the recently opened projects.
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrPickers.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

// Runs the project commands of a started program against two stored projects, Mall and Depot, and
// checks the command manager, the database, the preferences and the disk afterwards. SetUp stores
// the projects and names Mall as the last one before Start brings the program up, so the tests
// begin with Mall open. A command that shows a dialog returns only when the dialog has ended, so
// the handler that answers it must be registered before OnCommand is called. The dialog services
// and shell hooks are reached through static accessors and outlast a test, which is why TearDown
// empties them.
class ProjectCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_mall = AddProject({}, QStringLiteral("Mall"));
        m_mallDwg = AddDrawing(m_mall, QStringLiteral("Ground Floor"));
        m_depot = AddProject({}, QStringLiteral("Depot"));
        // Must be written before the program starts: this preference decides that Mall, not Depot,
        // is open once Start returns.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
        m_newBase = vrnotest::MakeTempFolder(QStringLiteral("newproj"));
        // Answers the folder question without a picker, with a path below the temporary folder.
        // The lambda holds this, so it must not outlive the fixture.
        CDlgProject::GetServices().chooseFolder = [this](const QString&, const QString&, QString& chosen) {
            chosen = m_newBase + QStringLiteral("/Harbour");
            return true;
        };
    }
    void TearDown() override
    {
        // The functions put here by tests capture the fixture or locals of the test body by
        // reference. Resetting all of them, also those a given test never set, keeps the next test
        // from calling into destroyed objects.
        CDlgProject::Services& services = CDlgProject::GetServices();
        services.chooseFolder = {};
        services.editExtDefaults = {};
        services.saveExtDefaults = {};
        services.editFtpSite = {};
        GetShellHooks().backupProject = {};
        ShellTest::TearDown();
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        // The project may open only after StartProgram has returned, so this waits; the tests read
        // the current project directly after Start.
        ASSERT_TRUE(WaitFor([] { return Mgr().IsProjOpen(); }));
    }
    // The next modal dialog gets the description typed (when given) and ends with the code.
    static void EndProjectDialog(const QString& desc, int code)
    {
        // Captures by value, because the handler runs later, inside the command, when this
        // function's parameters are gone.
        vrnotest::WhenModalShows([desc, code](QWidget* w) {
            auto* dialog = dynamic_cast<CDlgProject*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            // Null and empty differ here: QString() leaves the description as the dialog shows it,
            // while a non-null empty string would clear the field.
            if (!desc.isNull())
                dialog->findChild<QLineEdit*>(QStringLiteral("3005"))->setText(desc);
            // accept() takes the dialog's OK route, which stores the input. Other codes, such as
            // Rejected or EndDelete, are handed straight to done() and become the dialog's result
            // for the command to act on.
            if (code == QDialog::Accepted)
                dialog->accept();
            else
                dialog->done(code);
        });
    }
    QString m_mall, m_mallDwg, m_depot, m_newBase;
};

TEST_F(ProjectCommandsTest, NewProjectIsStoredOpenedAndRemembered)
{
    Start();
    EndProjectDialog(QStringLiteral("Harbour Terminal"), QDialog::Accepted);
    m_app->GetFrame()->OnCommand(RCmd::NewProject);
    // The id comes from the manager's current project, so the checks below also prove that the new
    // project was opened and not just stored.
    const QString id = Mgr().GetCurProjId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, m_mall);
    EXPECT_EQ(Mgr().GetCurProjDesc(), QStringLiteral("Harbour Terminal"));
    CSbvProj stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(id, stored));
    EXPECT_EQ(stored.Desc, QStringLiteral("Harbour Terminal"));
    EXPECT_TRUE(QDir(stored.Folder).exists());
    // The project is remembered in two places: the last-project preference used at the next start,
    // and the head of the recent list.
    QString last;
    GetAppPrefs()->ReadStr(RPref::LastProjID, last);
    EXPECT_EQ(last, id);
    EXPECT_EQ(Mgr().GetRecent().value(0), id);
    // The new project has no drawings: none is open.
    EXPECT_EQ(m_app->GetFrame()->GetActiveDocument()->GetDwg(), nullptr);
    // An idle pass is run by hand, so the title can be read without waiting for the event loop.
    m_app->GetFrame()->OnIdleUpdate();
    EXPECT_EQ(m_app->GetFrame()->windowTitle(), QStringLiteral("Veltrano Corvada - Project:Harbour Terminal"));
}

TEST_F(ProjectCommandsTest, ExtensionDefaultsAndFtpSiteOfTheDialogReachTheProject)
{
    // Collects the project id of each save in order. Its whole content is compared, so a missing,
    // repeated or misdirected save fails the test.
    QStringList extDefaultsFor;
    CDlgProject::Services& services = CDlgProject::GetServices();
    services.editExtDefaults = [](bool, QWidget*) { return true; };
    services.saveExtDefaults = [&](const QString& projId) { extDefaultsFor << projId; };
    // Returning true stands for a confirmed site dialog; the address is handed back through the
    // reference.
    services.editFtpSite = [](RProjFtpSite& site, const CSbvProj&) {
        site.address = QStringLiteral("ftp.example.invalid");
        return true;
    };
    Start();
    // A new project: extension defaults kept and an FTP site set up in the dialog.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgProject*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("3005"))->setText(QStringLiteral("Harbour"));
        dialog->OnEditExtDflts();
        dialog->OnFtpSetup();
        dialog->accept();
    });
    m_app->GetFrame()->OnCommand(RCmd::NewProject);
    const QString id = Mgr().GetCurProjId();
    ASSERT_NE(id, m_mall);
    // The defaults were edited while the project was still being created, yet the save must carry
    // the id it finally got, and come exactly once.
    EXPECT_EQ(extDefaultsFor, QStringList{id});
    CSbvProj stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(id, stored));
    // The remote id is derived from the project id: project 7 would get "FTP-7".
    EXPECT_EQ(stored.RemoteID, QStringLiteral("FTP-") + id);
    // The open project's properties: the defaults edited there go to that project.
    ASSERT_TRUE(Mgr().OpenProject(m_mall, true, false, true, false));
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgProject*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->OnEditExtDflts();
        dialog->accept();
    });
    m_app->GetFrame()->OnCommand(RCmd::ProjProps);
    // The list still holds the first save, so a correct second save appends Mall's id. The
    // properties dialog must not save again for the project created earlier.
    EXPECT_EQ(extDefaultsFor, (QStringList{id, m_mall}));
}

TEST_F(ProjectCommandsTest, CancelledNewProjectChangesNothing)
{
    Start();
    // No text is typed, and the dialog ends as if cancelled.
    EndProjectDialog(QString(), QDialog::Rejected);
    m_app->GetFrame()->OnCommand(RCmd::NewProject);
    EXPECT_EQ(Mgr().GetCurProjId(), m_mall);
    CSbvProjPtrArray all;
    CSbvProjDBMgr::Get()->ListProjs(all, true);
    // Just Mall and Depot from SetUp: the cancelled dialog left no row behind.
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(ProjectCommandsTest, EditedDescriptionIsStoredAndShown)
{
    Start();
    // The drawing can appear later than the project. Without this wait, the closing check that the
    // edit keeps the current drawing record could run before there is one.
    ASSERT_TRUE(WaitFor([&] { return m_app->GetFrame()->GetActiveDocument()->GetDwg() != nullptr; }));
    EXPECT_TRUE(m_app->GetFrame()->UpdateCmdUI(RCmd::ProjProps).IsEnabled());
    EndProjectDialog(QStringLiteral("Mall Extension"), QDialog::Accepted);
    m_app->GetFrame()->OnCommand(RCmd::ProjProps);
    EXPECT_EQ(Mgr().GetCurProjDesc(), QStringLiteral("Mall Extension"));
    CSbvProj stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_mall, stored));
    EXPECT_EQ(stored.Desc, QStringLiteral("Mall Extension"));
    // The drawing shown stays the current record.
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->DocID, m_mallDwg);
}

// The parameter tells whether the project folder also holds a file that is not a drawing.
class DeleteProjectTest : public ProjectCommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeleteProjectTest, DeleteFromThePropertiesRemovesRowsAndOnlyAnEmptyFolder)
{
    const bool otherFile = GetParam();
    const QString folder = m_projFolders.value(m_mall);
    if (otherFile) {
        // The file sits in a subfolder, so the folder must count as not empty even when the
        // foreign file is not at its top level.
        ASSERT_TRUE(vrnotest::WriteFile(folder + QStringLiteral("/notes/budget.txt"), "kept"));
    }
    Start();
    EndProjectDialog(QString(), CDlgProject::EndDelete);
    // The delete dialog follows once the properties have closed.
    auto* poll = new QTimer;
    // The handler registered above answers the properties dialog only, so a timer looks for the
    // second one. Ticks with no modal window, or with the properties still in front, are passed
    // over.
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || dynamic_cast<CDlgProject*>(w))
            return;
        // Stopped before accept(), since deleting may bring up a further modal window that another
        // tick would take for the delete dialog. deleteLater() is used because the timer is still
        // emitting its signal.
        poll->stop();
        poll->deleteLater();
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete Project"));
        dialog->findChild<QCheckBox*>(QStringLiteral("DeleteFiles"))->setChecked(true);
        dialog->accept();
    });
    // Has to run before the command, which does not return until both dialogs are done.
    poll->start(10);
    m_app->GetFrame()->OnCommand(RCmd::ProjProps);
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_EQ(m_app->GetFrame()->GetActiveDocument()->GetDwg(), nullptr);
    CSbvProj gone;
    EXPECT_FALSE(CSbvProjDBMgr::Get()->GetProj(m_mall, gone));
    EXPECT_FALSE(QFile::exists(DrawingFile(m_mall, QStringLiteral("Ground Floor"))));
    // With the extra file the folder stays and the warning is shown; without it the folder goes
    // and there is no warning. The drawing file is gone in both runs.
    EXPECT_EQ(QDir(folder).exists(), otherFile);
    const QString warning = QStringLiteral(
        "All drawing files have been deleted but the project folder contains other files and will NOT be deleted");
    EXPECT_EQ(m_boxes->Texts().contains(warning), otherFile);
    ASSERT_EQ(Mgr().GetProjList().size(), 1u);
    EXPECT_EQ(Mgr().GetProjList().front()->ProjID, m_depot);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutOtherFiles, DeleteProjectTest, ::testing::Bool());

TEST_F(ProjectCommandsTest, LeavingAChangedProjectBacksItUpOnce)
{
    QStringList backedUp;
    // Takes the place of the backup and records which project it was asked for; true reports
    // success.
    GetShellHooks().backupProject = [&](const QString& projId) {
        backedUp << projId;
        return true;
    };
    Start();
    // A change of the project after its last backup.
    Mgr().GetChgStamp().Touch(m_mall);
    ASSERT_TRUE(Mgr().OpenProject(m_depot, true, false, true, false));
    EXPECT_EQ(backedUp, QStringList{m_mall});
    // Mall is opened and left a second time without a new Touch, so the list must stay at one
    // entry. Depot is left here too, and being unchanged it is not backed up either.
    ASSERT_TRUE(Mgr().OpenProject(m_mall, true, false, true, false));
    ASSERT_TRUE(Mgr().OpenProject(m_depot, true, false, true, false));
    EXPECT_EQ(backedUp, QStringList{m_mall});
}

TEST_F(ProjectCommandsTest, ProjectChangesForgetTheTreePickersExpansion)
{
    Start();
    auto& pickers = Mgr().GetPickers();
    // The references are kept across all the cases, so the pickers must stay the same objects
    // while projects open and close. The casts are unchecked and hold only while both ids name
    // tree pickers.
    auto& dwgTree = static_cast<CRDropMgrPickTree&>(pickers.Get(CSbvCmdMgrPickers::PickDwgTree));
    auto& projTree = static_cast<CRDropMgrPickTree&>(pickers.Get(CSbvCmdMgrPickers::PickProjTree));
    struct Case {
        const char* name;
        std::function<void()> change;
        bool dwgTreeKept;
        bool projTreeKept;
    };
    const Case cases[] = {
        // Another project's drawings: the drawing tree's rows are not the ones it expanded.
        {"open another project", [&] { Mgr().OpenProject(m_depot, true, true, true, false); }, false, true},
        {"close the project", [&] { Mgr().CloseProject(); }, false, false},
        {"refresh all", [&] { Mgr().RefreshAll(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves another project open or none, so Mall is reopened first. The expansions
        // are set after that, because opening a project can itself clear the drawing tree's.
        ASSERT_TRUE(Mgr().OpenProject(m_mall, true, true, true, false));
        dwgTree.m_strExpansion = QStringLiteral("101");
        projTree.m_strExpansion = QStringLiteral("01");
        c.change();
        EXPECT_EQ(dwgTree.m_strExpansion, c.dwgTreeKept ? QStringLiteral("101") : QString());
        EXPECT_EQ(projTree.m_strExpansion, c.projTreeKept ? QStringLiteral("01") : QString());
    }
}

TEST_F(ProjectCommandsTest, RecentProjectsMenuListsAndOpensTheProjects)
{
    // A deleted project in the stored list is dropped on loading.
    GetAppPrefs()->WriteStr(RPref::ProjRecent, QStringLiteral("9;2"));
    Start();
    // The stored "9;2" loses 9, which is no project's id, and Mall, id 1, goes to the front as it
    // is opened. The result "1;2" is also written back to the preference.
    const QStringList expected{m_mall, m_depot};
    EXPECT_EQ(Mgr().GetRecent(), expected);
    QString stored;
    GetAppPrefs()->ReadStr(RPref::ProjRecent, stored);
    EXPECT_EQ(stored, QStringLiteral("1;2"));

    QMenu popup;
    const QString placeholder = QStringLiteral("Recently opened projects displayed here");
    // The menu starts with a placeholder under the first recent command. Two entries after filling
    // mean that it was replaced, not kept beside the projects.
    popup.addAction(m_app->GetFrame()->CommandAction(RCmd::RecentFirst, placeholder));
    ASSERT_TRUE(Mgr().FillRecentMenu(popup));
    ASSERT_EQ(popup.actions().size(), 2);
    EXPECT_EQ(popup.actions()[0]->text(), QStringLiteral("Mall"));
    EXPECT_EQ(popup.actions()[1]->text(), QStringLiteral("Depot"));
    // The check mark follows the current project: Mall at index 0 is open, Depot at index 1 is
    // not.
    EXPECT_EQ(m_app->GetFrame()->UpdateCmdUI(RCmd::RecentFirst).GetCheck(), 1);
    EXPECT_EQ(m_app->GetFrame()->UpdateCmdUI(RCmd::RecentFirst + 1).GetCheck(), 0);
    m_app->GetFrame()->OnCommand(RCmd::RecentFirst + 1);
    EXPECT_EQ(Mgr().GetCurProjId(), m_depot);
    // Opening from the menu reorders the list, so the command offsets now stand for other projects
    // than before.
    EXPECT_EQ(Mgr().GetRecent().value(0), m_depot);
    // An index beyond the list does nothing.
    m_app->GetFrame()->OnCommand(RCmd::RecentFirst + 7);
    EXPECT_EQ(Mgr().GetCurProjId(), m_depot);
}

TEST_F(ProjectCommandsTest, RecentListKeepsSixteenWithoutDuplicatesAndEscapesSemicolons)
{
    Start();
    Mgr().AddRecent(QStringLiteral("a;b"));
    // Adds 100 to 116, newest first. With room for sixteen, 116 down to 101 remain, and "a;b" and
    // 100 fall off the end.
    for (int n = 0; n < 17; ++n)
        Mgr().AddRecent(QString::number(100 + n));
    // 105 is already listed, so it moves to the front and the size stays sixteen.
    Mgr().AddRecent(QStringLiteral("105"));
    const QStringList& recent = Mgr().GetRecent();
    ASSERT_EQ(recent.size(), 16);
    EXPECT_EQ(recent.front(), QStringLiteral("105"));
    EXPECT_EQ(recent.count(QStringLiteral("105")), 1);
    EXPECT_FALSE(recent.contains(QStringLiteral("a;b")));
    Mgr().AddRecent(QStringLiteral("a;b"));
    QString stored;
    GetAppPrefs()->ReadStr(RPref::ProjRecent, stored);
    // The semicolon separates ids in the preference, so one inside an id is stored with a
    // backslash: a;b becomes a\;b, followed by the former head 105.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("a\\;b;105;"))) << stored.toStdString();
}

}  // namespace
