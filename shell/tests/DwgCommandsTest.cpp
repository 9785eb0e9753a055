// The drawings of the open project: the program opens the last drawing, steps through the
// list, opens from the list, walks the history, deletes drawings and handles a missing file.
#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocAutoSave.h"
#include "projects/dialogs/DlgDocNotFnd.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// Runs the drawing commands of the started program on a project with three listed drawings and a
// hidden one. Each test calls Start and then opens, steps through or deletes drawings through the
// main frame and the command manager. Results are checked in several places that have to agree:
// the document's open drawing, the manager's current record and list, the database and the
// history. MissingFileTest reuses the fixture but removes or moves a drawing's file first and
// queues an answer for the modal dialog that the next open brings up.
class DwgCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // The last argument hides the drawing. Its name sorts between A and C, so a step that
        // wrongly included it would show at once.
        m_b = AddDrawing(m_proj, QStringLiteral("B Hidden Roof"), 1700, 1100, true);
        m_c = AddDrawing(m_proj, QStringLiteral("C Second Floor"));
        m_d = AddDrawing(m_proj, QStringLiteral("D Elevations"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // The manager's idea of the current drawing, empty when there is none. Tests compare it with
    // OpenId because manager and document must name the same drawing.
    QString CurId() const { return Mgr().GetCurDwgRec() ? Mgr().GetCurDwgRec()->DocID : QString(); }
    // Starts the program and waits until the project and its first drawing are open.
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && !OpenId().isEmpty(); }));
    }
    // Opens in two steps that must keep this order: the record is put aside in the manager, then
    // the command opens whatever was put aside. The id must be one the manager can find, otherwise
    // the assertion ends this helper early.
    void Open(const QString& docId)
    {
        CSbvDwgTag* record = Mgr().FindDwgById(docId);
        ASSERT_NE(record, nullptr);
        Mgr().SetKeptDwg(*record);
        m_app->GetFrame()->OnCommand(RCmd::OpenKeptDwg);
    }
    // Asks the database and not the manager's list, so a deletion counts only once the stored
    // record is gone.
    static bool StoredDrawing(const QString& docId)
    {
        CSbvDwgTag stored;
        return CSbvProjDBMgr::Get()->LoadDwgTag(docId, stored) != 0;
    }

    QString m_proj, m_a, m_b, m_c, m_d;
};

TEST_F(DwgCommandsTest, ProjectOpensWithItsLastDrawingOrElseTheFirst)
{
    Start();
    // No "LastDwgID" yet: the first drawing by description; hidden ones are not listed.
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_EQ(CurId(), m_a);
    // Four drawings are stored: three are listed and one is only counted as hidden.
    ASSERT_EQ(Mgr().GetDwgs().size(), 3u);
    EXPECT_EQ(Mgr().GetHiddenDwgCount(), 1);
    EXPECT_EQ(Doc().GetTitle(), QStringLiteral("A Ground Floor"));
    Open(m_c);
    EXPECT_EQ(OpenId(), m_c);
    QString last;
    // Read while the program still runs, which shows that the preference is written on opening a
    // drawing and not on exit.
    CSbvProjDBMgr::Get()->GetProjPref(m_proj, RProjPref::LastDwgID, last, true);
    EXPECT_EQ(last, m_c);
    // The second Start below runs on the same database, so the first run has to be closed and
    // ended completely before it.
    ASSERT_TRUE(m_app->GetFrame()->close());
    EndProgram();

    Start();
    EXPECT_EQ(OpenId(), m_c);
    EXPECT_EQ(CurId(), m_c);
}

TEST_F(DwgCommandsTest, NextAndPreviousDrawingStopAtTheEnds)
{
    Start();
    CMainFrame& frame = *m_app->GetFrame();
    frame.OnCommand(RCmd::PrevDwg);
    EXPECT_EQ(OpenId(), m_a);
    // The list is A, C, D, so the step from A lands on C and passes over the hidden B.
    frame.OnCommand(RCmd::NextDwg);
    EXPECT_EQ(OpenId(), m_c);
    frame.OnCommand(RCmd::NextDwg);
    EXPECT_EQ(OpenId(), m_d);
    frame.OnCommand(RCmd::NextDwg);
    EXPECT_EQ(OpenId(), m_d);
    EXPECT_EQ(CurId(), m_d);
    frame.OnCommand(RCmd::PrevDwg);
    EXPECT_EQ(OpenId(), m_c);
}

TEST_F(DwgCommandsTest, HistoryGoesBackAndForwardAndDropsTheEntriesAfterANewStep)
{
    Start();
    CMainFrame& frame = *m_app->GetFrame();
    CSbvDwgHistory& history = Doc().GetHistory();
    Open(m_c);
    Open(m_d);
    // The drawing opened at start counts as a step too: the entries are A, C, D and the zero-based
    // position is 2.
    ASSERT_EQ(history.GetCount(), 3);
    EXPECT_EQ(history.GetPos(), 2);
    EXPECT_FALSE(frame.UpdateCmdUI(RCmd::Forward).IsEnabled());
    ASSERT_TRUE(frame.UpdateCmdUI(RCmd::Back).IsEnabled());

    frame.OnCommand(RCmd::Back);
    EXPECT_EQ(OpenId(), m_c);
    EXPECT_EQ(CurId(), m_c);
    frame.OnCommand(RCmd::Back);
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_FALSE(frame.UpdateCmdUI(RCmd::Back).IsEnabled());
    // Sent although the command is disabled: at position 0 it must leave the drawing alone.
    frame.OnCommand(RCmd::Back);
    EXPECT_EQ(OpenId(), m_a);
    frame.OnCommand(RCmd::Forward);
    EXPECT_EQ(OpenId(), m_c);
    EXPECT_EQ(history.GetPos(), 1);

    // A new drawing from the middle of the history drops what lay ahead.
    Open(m_a);
    // The history was A, C, D at position 1. Opening A drops D and appends A, giving A, C, A: the
    // count is 3 again, and a drawing may appear more than once.
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_EQ(history.GetEntry(2)->DocID, m_a);
    EXPECT_FALSE(frame.UpdateCmdUI(RCmd::Forward).IsEnabled());

    // Going to the drawing that is open with the same view does not grow the history.
    EXPECT_EQ(history.GoToDwg(m_a, QString(), QString(), true), 1);
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_EQ(history.GoToDwg(m_d, QString(), QString(), true), 1);
    EXPECT_EQ(OpenId(), m_d);
    // D differs from the open drawing, so this step is appended and the count goes from 3 to 4.
    EXPECT_EQ(history.GetCount(), 4);
}

TEST_F(DwgCommandsTest, GoingToAMeasurementOnAnotherPageShowsThatPage)
{
    // Stored before Start so that the list read by the program already contains it.
    const QString threePages =
        AddPagesDrawing(m_proj, QStringLiteral("E Three Pages"), {{600, 400}, {600, 400}, {600, 400}});
    Start();
    Open(threePages);
    // Pages count from 0, so the page 2 set below is the third and last one.
    ASSERT_EQ(Doc().GetDwg()->GetImgPage(), 0);
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->AddPt(100, 100, false);
    tko->AddPt(300, 200, false);
    tko->SetPage(2);
    tko->SetID(threePages + QStringLiteral(".9"));
    Doc().GetDwg()->AddDox(std::move(tko));
    // The drawing is already open; the measurement's id, the drawing's id plus ".9", is what leads
    // to the other page.
    ASSERT_EQ(Doc().GetHistory().GoToDwg(threePages, QString(), threePages + QStringLiteral(".9"), false), 1);
    EXPECT_EQ(Doc().GetDwg()->GetImgPage(), 2);
    // The history keeps the step with its page.
    const CSbvDwgHistory& history = Doc().GetHistory();
    // The view text ends with the page index, here 2, which lets a later step back return to the
    // right page.
    EXPECT_TRUE(history.GetEntry(history.GetPos())->ViewText.endsWith(QStringLiteral(";2")))
        << qPrintable(history.GetEntry(history.GetPos())->ViewText);
}

TEST_F(DwgCommandsTest, DrawingThatGoesTakesTheBarsMeasurementWithIt)
{
    Start();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"another drawing opens", [&] { Open(m_c); }},
        {"the drawing closes", [] { Mgr().CloseCurDwg(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Each round starts from A again, because the change before it left another drawing or
        // none open.
        Open(m_a);
        auto tko = std::make_unique<CSbvDoxTko>();
        tko->AddPt(100, 100, false);
        tko->AddPt(300, 200, false);
        // Taken before the move hands the measurement to the drawing. After change() the object
        // may be gone, so the pointer is not used again and the manager is compared with null.
        const CSbvDoxTko* shown = tko.get();
        Doc().GetDwg()->AddDox(std::move(tko));
        Mgr().SetCurTko(shown, true);
        ASSERT_EQ(Mgr().GetCurTko(), shown);
        change();
        EXPECT_EQ(Mgr().GetCurTko(), nullptr);
    }
}

TEST_F(DwgCommandsTest, HistoryOfAnotherProjectStartsAgain)
{
    const QString other = AddProject(QStringLiteral("2"), QStringLiteral("Depot"));
    const QString depot = AddDrawing(other, QStringLiteral("Depot Plan"));
    Start();
    CSbvDwgHistory& history = Doc().GetHistory();
    Open(m_c);
    ASSERT_EQ(history.GetCount(), 2);
    CSbvDwgTag record;
    // Loaded from the database because the record belongs to a project that is not open.
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(depot, record));
    history.Add(record);
    // A history holds steps of a single project: adding the depot's record throws away the two
    // entries of the first project and leaves only the new one, with nothing to go back to.
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetProjId(), other);
    EXPECT_FALSE(history.CanBack());
}

TEST_F(DwgCommandsTest, DeletingTheOpenDrawingOpensAnotherAndTheLastLeavesNone)
{
    Start();
    Open(m_c);
    m_app->GetFrame()->OnCommand(RCmd::DeleteCurDwg);
    EXPECT_FALSE(StoredDrawing(m_c));
    EXPECT_EQ(Mgr().FindDwgById(m_c), nullptr);
    // The history goes back to the drawing seen before.
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_EQ(CurId(), m_a);
    EXPECT_TRUE(QFile::exists(DrawingFile(m_proj, QStringLiteral("C Second Floor"))));

    // With true the drawing's file is removed as well, whereas the command above left C's file on
    // disk.
    Mgr().DeleteCurDwg(true);
    EXPECT_FALSE(QFile::exists(DrawingFile(m_proj, QStringLiteral("A Ground Floor"))));
    // A was the only other drawing visited, so the history has nothing left to offer and the
    // remaining listed drawing opens.
    EXPECT_EQ(OpenId(), m_d);
    Mgr().DeleteCurDwg(false);
    EXPECT_TRUE(Mgr().GetDwgs().empty());
    EXPECT_EQ(Doc().GetDwg(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec(), nullptr);
    // The hidden drawing was never the open one and stays.
    EXPECT_TRUE(StoredDrawing(m_b));
}

TEST_F(DwgCommandsTest, LooseDrawingFileOpensOutsideTheProject)
{
    Start();
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("loose"));
    const QString loose = folder + QStringLiteral("/Site Survey.tif");
    ASSERT_TRUE(QFile::copy(DrawingFile(m_proj, QStringLiteral("D Elevations")), loose));
    ASSERT_TRUE(Doc().OnOpenDocument(loose));
    ASSERT_NE(Doc().GetDwg(), nullptr);
    // A loose drawing is open in the document but has no id, which tells it apart from a project's
    // drawing.
    EXPECT_TRUE(OpenId().isEmpty());
    EXPECT_EQ(Doc().GetTitle(), QStringLiteral("Site Survey"));
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_TRUE(Mgr().GetDwgs().empty());
    // Leaving the loose drawing asks whether it goes into a project; No keeps it out.
    bool asked = false;
    // Has to be set before OpenProject, because the modal question holds up that call until it is
    // answered.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* question = dynamic_cast<CDlgDocAutoSave*>(w);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetDescEdit()->text(), QStringLiteral("Site Survey"));
        asked = true;
        question->Answer(IDNO);
    });
    // A file of the project opens as the project's drawing.
    Mgr().OpenProject(m_proj, true, false, true, false);
    // The checks in the handler run only if the question appears, so this flag proves that it did.
    EXPECT_TRUE(asked);
    // The same call as for the loose file, but this path belongs to a record of the open project,
    // so that record becomes current.
    ASSERT_TRUE(Doc().OnOpenDocument(DrawingFile(m_proj, QStringLiteral("C Second Floor"))));
    EXPECT_EQ(OpenId(), m_c);
    EXPECT_EQ(CurId(), m_c);
}

// Adds a prepared answer for the dialog that appears when a drawing's file is missing. Answer must
// be called before the open that triggers the dialog, since the modal dialog blocks its caller.
class MissingFileTest : public DwgCommandsTest {
protected:
    // Answers the missing-file dialog with the choice.
    static void Answer(int choice)
    {
        // The choice is captured by value because the handler runs after Answer has returned.
        vrnotest::WhenModalShows([choice](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Drawing File Does Not Exist"));
            // The button is found by its object name, "Choice" followed by the number, so the
            // CDlgDocNotFnd values and the names in the dialog have to stay in step.
            dialog->findChild<QRadioButton*>(QStringLiteral("Choice%1").arg(choice))->setChecked(true);
            dialog->accept();
        });
    }
};

TEST_F(MissingFileTest, DeleteRemovesTheMissingDrawingNotTheOpenOne)
{
    Start();
    ASSERT_EQ(OpenId(), m_a);
    ASSERT_TRUE(QFile::remove(DrawingFile(m_proj, QStringLiteral("C Second Floor"))));
    Answer(CDlgDocNotFnd::Delete);
    Open(m_c);
    // The deletion may finish only after Open has returned, so the test waits for the database to
    // lose the record.
    ASSERT_TRUE(WaitFor([&] { return !StoredDrawing(m_c); }));
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_TRUE(StoredDrawing(m_a));
    EXPECT_EQ(Mgr().FindDwgById(m_c), nullptr);
    EXPECT_NE(Mgr().FindDwgById(m_a), nullptr);
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    // The history keeps no entry of the deleted drawing.
    const CSbvDwgHistory& history = Doc().GetHistory();
    for (int n = 0; n < history.GetCount(); ++n)
        EXPECT_NE(history.GetEntry(n)->DocID, m_c);
}

TEST_F(MissingFileTest, DeletedDrawingLeavesTheHistoryOfTheOthers)
{
    Start();
    Open(m_c);
    Open(m_d);
    ASSERT_TRUE(QFile::remove(DrawingFile(m_proj, QStringLiteral("C Second Floor"))));
    // Back to the drawing whose file went: it is deleted, the open drawing stays.
    Answer(CDlgDocNotFnd::Delete);
    m_app->GetFrame()->OnCommand(RCmd::Back);
    ASSERT_TRUE(WaitFor([&] { return !StoredDrawing(m_c); }));
    EXPECT_EQ(OpenId(), m_d);
    const CSbvDwgHistory& history = Doc().GetHistory();
    // A, C, D shrinks to A, D and the position still points at D, so the next step back goes to A
    // and does not stop at the gap.
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetEntry(history.GetPos())->DocID, m_d);
    m_app->GetFrame()->OnCommand(RCmd::Back);
    EXPECT_EQ(OpenId(), m_a);
}

TEST_F(MissingFileTest, DropLeavesEverythingAsItWas)
{
    Start();
    ASSERT_TRUE(QFile::remove(DrawingFile(m_proj, QStringLiteral("D Elevations"))));
    Answer(CDlgDocNotFnd::Drop);
    Open(m_d);
    // The condition is never true, so this just lets the program run for a while; a late deletion
    // would then show in the checks below.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(OpenId(), m_a);
    EXPECT_TRUE(StoredDrawing(m_d));
    EXPECT_EQ(Mgr().GetDwgs().size(), 3u);
}

TEST_F(MissingFileTest, LocatedFileBecomesTheRecordsFileEverywhere)
{
    Start();
    const QString old = DrawingFile(m_proj, QStringLiteral("C Second Floor"));
    const QString moved = vrnotest::MakeTempFolder(QStringLiteral("moved")) + QStringLiteral("/C.tif");
    ASSERT_TRUE(QFile::rename(old, moved));
    Answer(CDlgDocNotFnd::Locate);
    // The file dialog shows after the missing-file dialog ended.
    auto* poll = new QTimer;
    // The handler set by Answer deals with the first dialog, so the file dialog is caught by
    // polling for it. Ticks that find some other modal window, or none, do nothing.
    QObject::connect(poll, &QTimer::timeout, [poll, moved] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files)
            return;
        // Stopped before the file is chosen so that no further tick handles the dialog again. The
        // timer is released with deleteLater because this code runs inside its own signal.
        poll->stop();
        poll->deleteLater();
        vrnotest::ChooseFile(*files, moved);
    });
    // Must run before Open, which does not return until both dialogs are done; the timer fires in
    // the dialogs' event loops.
    poll->start(10);
    Open(m_c);
    ASSERT_EQ(OpenId(), m_c);
    EXPECT_EQ(Mgr().FindDwgById(m_c)->DocFile, moved);
    CSbvDwgTag stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(m_c, stored));
    // The new path has to reach the manager's list, the database and the history entry, as each
    // holds its own record of the drawing.
    EXPECT_EQ(stored.DocFile, moved);
    const CSbvDwgHistory& history = Doc().GetHistory();
    EXPECT_EQ(history.GetEntry(history.GetPos())->DocFile, moved);
}

}  // namespace
