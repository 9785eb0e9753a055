// The project list in the running program, from the Project menu: two projects marked with
// mouse clicks in the grid and backed up through "Do Selected..." and the backup dialog, each
// to "<description>-ManualBackup-<ID>.tpx" in its folder with its manual backup time logged;
// a backup restored as a new project brings the measurements back whole.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "panels/dialogs/DlgMultExp.h"
#include "panels/dialogs/DlgProjLst.h"
#include "panels/dialogs/ProjLstRecMgr.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/GridClicks.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Seeds three projects, of which Mall and Depot have one drawing each and School has none, and
// makes Mall the project opened at start. The first test marks two of them in the modal project
// list, backs them up, checks both the list row and the stored times, then imports one backup. The
// second points the automatic export at an impossible folder, leaves a changed project and checks
// that its stored time survives. Modal windows block the code that opens them, so every handler is
// set up before the click or call that brings its window up.
class ProgramProjListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Written before the program starts, because the first test reaches the project list
        // through the frame's menu bar.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        m_mall = AddProject(QString(), QStringLiteral("Mall"));
        AddDrawing(m_mall, QStringLiteral("A Ground Floor"));
        m_depot = AddProject(QString(), QStringLiteral("Depot"));
        AddDrawing(m_depot, QStringLiteral("Yard"));
        // School is never marked, so it shows that the backup leaves unmarked projects alone.
        m_school = AddProject(QString(), QStringLiteral("School"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
    }
    // Compares project IDs row by row and gives the index in the manager's current row order, or
    // -1 when no row has the ID. Tests look rows up this way instead of assuming the order in
    // which projects were added.
    static int RowOf(CRGuiDlgMgrProj& mgr, const QString& projId)
    {
        auto& rows = mgr.Rows().Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->Proj->ProjID == projId)
                return int(i);
        }
        return -1;
    }
    // Hands the next modal window other than the one given to act.
    static void WhenOtherModalShows(QWidget* not_, std::function<void(QWidget*)> act)
    {
        // The timer has no parent and frees itself after its one hit. It is stopped before act
        // runs, since act may open a nested event loop in which another tick would call it again.
        // It goes through deleteLater because it is still inside its own signal.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, not_, act] {
            QWidget* shown = QApplication::activeModalWidget();
            // Keeps polling while no modal window is up or the known one is still the active one,
            // so a handler set up from inside a dialog does not catch that same dialog.
            if (!shown || shown == not_)
                return;
            timer->stop();
            timer->deleteLater();
            act(shown);
        });
        timer->start(10);
    }

    QString m_mall;
    QString m_depot;
    QString m_school;
};

}  // namespace

TEST_F(ProgramProjListTest, MarkedProjectsAreBackedUpEachToItsOwnFolderAndLogged)
{
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_mall && Dwg(); }));

    bool shown = false;
    bool backupShown = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Project List Window..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<CRGuiDlgProjLst*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            shown = true;
            auto* mgr = static_cast<CRGuiDlgMgrProj*>(dlg->m_pMgr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Project List"));
            // One row for each project added in SetUp. It is asserted because the clicks below
            // need those rows.
            ASSERT_EQ(mgr->Rows().GetRecordCount(), 3);
            // "Sel" is the first column shown: two clicks mark a row (focus, then toggle).
            for (const QString& id : {m_mall, m_depot}) {
                ClickGridCell(*mgr->GetGrid(), 0, RowOf(*mgr, id));
                ClickGridCell(*mgr->GetGrid(), 0, RowOf(*mgr, id));
            }
            // The state expected with two of the three rows marked.
            EXPECT_EQ(mgr->Rows().GetSelState(), 1);
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("project-list")));

            // Set up before the button click below: that click opens the menu, and the command
            // chosen there opens the backup dialog. The check of backupShown straight after the
            // click relies on all of this having run by the time it returns.
            WhenOtherModalShows(dlg, [&](QWidget* b) {
                auto* backup = dynamic_cast<CDlgMultExp*>(b);
                ASSERT_NE(backup, nullptr) << b->metaObject()->className();
                backupShown = true;
                // The number in the label follows the marks: Mall and Depot make 2.
                EXPECT_EQ(backup->Radio(CDlgMultExp::IdcSelected)->text(), QLatin1String("2 Selected Projects"));
                EXPECT_TRUE(backup->Radio(CDlgMultExp::IdcSelected)->isChecked());
                // Logging is already chosen when the dialog opens. The test leaves it so and later
                // expects Times[2] to be set.
                EXPECT_TRUE(backup->Radio(CDlgMultExp::IdcLogManual)->isChecked());
                EXPECT_TRUE(SaveScreenshot(backup->grab().toImage(), QStringLiteral("project-list-backup")));
                QTest::mouseClick(backup->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            });
            vrnotest::WhenMenuShows(CRGuiDlgMgrProj::CmdBackup);
            QTest::mouseClick(dlg->Button(CRGuiDlgMarkList::IdDoSelected), Qt::LeftButton);
            EXPECT_TRUE(backupShown);
            // The list shows the logged times.
            const CSbvProjLstRow* mall = mgr->Rows().At(RowOf(*mgr, m_mall));
            ASSERT_NE(mall, nullptr);
            // Times[2] holds the manual backup time. Its value depends on the clock, so the test
            // only asks that it is no longer zero.
            EXPECT_GT(mall->Info.Times[2], 0);
            dlg->reject();
        });
    });
    // The flag alone would be true while the list is still open, so the wait also needs the last
    // modal window to be gone.
    ASSERT_TRUE(WaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(backupShown);
    for (const auto& [id, desc] : {std::pair{m_mall, QStringLiteral("Mall")}, std::pair{m_depot, QStringLiteral("Depot")}}) {
        const QString file = ProjectFolder(id) + QStringLiteral("/%1-ManualBackup-%2.tpx").arg(desc, id);
        EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
        // Loaded afresh by project ID, so this checks what was stored and not the row the dialog
        // held.
        CSbvProjAddlInfo info;
        info.Load(id);
        EXPECT_GT(info.Times[2], 0);
    }
    EXPECT_FALSE(QFile::exists(ProjectFolder(m_school) + QStringLiteral("/School-ManualBackup-%1.tpx").arg(m_school)));

    // The depot's backup restores as another version of the project, with its drawing.
    m_boxes->QueueAnswer(IDYES);
    bool asked = false;
    // The import asks through a modal dialog as well as a message box. Both answers, the queued
    // IDYES and this press of OK, must be in place before ImportProjectFile is called.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* buttons = w->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr) << w->metaObject()->className();
        asked = true;
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Mgr().ImportProjectFile(ProjectFolder(m_depot) + QStringLiteral("/Depot-ManualBackup-%1.tpx").arg(m_depot));
    // Both conditions are needed. Mall is still open when the import begins, so a differing ID
    // alone would pass at once, and the description alone would also accept the original Depot.
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjDesc().startsWith(QStringLiteral("Depot")) &&
                                     Mgr().GetCurProjId() != m_depot; }))
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(asked);
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(Mgr().GetDwgs().size(), 1u);
    EXPECT_EQ(Mgr().GetDwgs().front()->Desc, QLatin1String("Yard"));
}

TEST_F(ProgramProjListTest, AnAutomaticExportThatCannotBeWrittenIsToldAndKeepsTheLastBackupTime)
{
    // The export folder lies below a file: no folder can be made there.
    const QString blocker = ProjectFolder(m_school) + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(vrnotest::WriteFile(blocker, "x"));
    GetAppPrefs()->WriteStr(RPref::AutoExportDir, blocker + QStringLiteral("/exports"));
    ASSERT_NE(StartProgramShown(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_mall && Dwg(); }));
    CSbvProjAddlInfo info;
    // 1000 is a recognisable old time: if the failed export logged a new one, the last check would
    // see another value.
    info.Change(m_mall, [](CSbvProjAddlInfo& i) {
        i.Flag = 1;
        i.Times[0] = 1000;
    });
    // A change after the last backup: leaving the project exports it.
    Mgr().GetChgStamp().Touch(m_mall);
    // Opening Depot makes the program leave Mall, which is the moment the automatic export is
    // tried. The call must still succeed: a failed export does not keep the user in the old
    // project.
    ASSERT_TRUE(Mgr().OpenProject(m_depot, true, false, true, false));
    const QStringList texts = m_boxes->Texts();
    // Searches all the messages for the fixed beginning, since the rest holds the path and other
    // messages may have been shown as well.
    const auto told = std::find_if(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("Unable to create Auto-export file\n    \""));
    });
    ASSERT_NE(told, texts.end()) << qPrintable(texts.join('|'));
    EXPECT_TRUE(told->contains(blocker + QStringLiteral("/exports/"))) << qPrintable(*told);
    // Loaded again because info was already used for the change above; without this the check
    // could pass on the values left in memory.
    ASSERT_TRUE(info.Load(m_mall));
    EXPECT_EQ(info.Times[0], 1000);
}
