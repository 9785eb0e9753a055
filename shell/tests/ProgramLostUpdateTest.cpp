// Two users in the program: a drawing another user renamed while it is open here, and a
// standard trace another user changed while it is edited here, are not written over. The
// program answers that the row was changed by another user, the row keeps the other user's
// values and the edit stays where it was made.
#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/ErrorSet.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocument.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"
#include "stores/SbvProjDBMgr.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// Each test here starts with one project holding one drawing. The pattern is the same in both: the
// program loads a row, a second database session changes that row while a dialog is open or about
// to open on it, the dialog is confirmed, and the row is then read back from the store.
class ProgramLostUpdateTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_dwg = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        // The project must be stored and named here before Start runs, because Start waits for a
        // drawing to be open and the tests choose none themselves.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // An ASSERT that fails in here returns from Start alone, not from the test that called it.
    void Start()
    {
        CMainFrame* frame = StartProgramShown();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(WaitFor([] { return GetSorbelDoc() && GetSorbelDoc()->GetDwg(); }));
    }

    QString m_proj, m_dwg;
};

}  // namespace

TEST_F(ProgramLostUpdateTest, RenamingADrawingThatAnotherUserRenamedMeanwhileIsRefused)
{
    Start();
    // The rename below goes by m_dwg, so it only collides with the user's edit if that is the
    // drawing on screen.
    ASSERT_EQ(GetSorbelDoc()->GetDwg()->GetID(), m_dwg);
    // The other user, with a session of their own, renames the drawing while it is open here.
    QString error;
    std::unique_ptr<CSbvProjDBMgr> other = CSbvProjDBMgr::OpenForWorker(&error);
    ASSERT_TRUE(other) << qPrintable(error);
    CSorbelDwg theirs(other.get());
    // The whole record is read first and only Desc is changed, so the update writes the other
    // fields back as they were.
    ASSERT_EQ(other->ReadDwg(m_dwg, theirs), 1);
    theirs.Vals().Desc = QStringLiteral("A Ground Floor, issued");
    ASSERT_EQ(other->UpdateDwg(theirs, nullptr, error), 1) << qPrintable(error);

    bool shown = false;
    // The handler is set before the menu click because the dialog is modal: the click returns only
    // after the dialog has closed.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgDocument*>(w);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        QLineEdit* desc = dialog->GetDescEdit();
        // The old name shows that the dialog works from the drawing as it was loaded, not from the
        // row the other session has just renamed.
        EXPECT_EQ(desc->text(), QStringLiteral("A Ground Floor"));
        desc->setFocus();
        desc->selectAll();
        QTest::keyClicks(desc, QStringLiteral("A Basement"));
        EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), QStringLiteral("lostupdate-dwgprops")));
        ClickDlgButton(dialog);
    });
    CMainFrame* frame = m_app->GetFrame();
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Drawing Properties"));
    ASSERT_TRUE(shown);
    // Comparing the whole list also proves that no second message came up.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Drawing has been changed by another user")});
    CSbvDwgTag stored;
    ASSERT_EQ(CSbvProjDBMgr::Get()->LoadDwgTag(m_dwg, stored), 1);
    EXPECT_EQ(stored.Desc, QStringLiteral("A Ground Floor, issued"));
    // The open drawing keeps this user's name.
    EXPECT_EQ(GetSorbelDoc()->GetDwg()->GetVals().Desc, QStringLiteral("A Basement"));
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("lostupdate-dwgprops-refused")));
}

TEST_F(ProgramLostUpdateTest, AStandardTraceThatAnotherUserChangedWhileItWasEditedIsNotReplaced)
{
    Start();
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    // Kept as the baseline: the final checks compare the stored colour and line style with these.
    CRTrace before;
    ASSERT_TRUE(stds.LoadStdTrace(QStringLiteral("Area"), before));
    QString error;
    std::unique_ptr<CRDBaseCtr> other =
        OpenWorkerDatabase(*static_cast<CRDBaseCtr*>(stds.GetDatabase()), QStringLiteral("SbvStdsSchema"), &error);
    ASSERT_TRUE(other) << qPrintable(error);

    bool edited = false;
    // The user keeps the flat trace list.
    GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
    // Two modal dialogs nest here. The outer handler drives the list and sets the inner one before
    // it clicks Edit; the inner one then runs while that click is still in progress.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* list = qobject_cast<CDlgTraceStdList*>(w);
        ASSERT_NE(list, nullptr);
        const int row = list->GetList()->FindDesc(QStringLiteral("Area"));
        ASSERT_GE(row, 0);
        QListWidgetItem* item = list->GetList()->item(row);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget.
        QTest::mouseClick(list->GetList()->viewport(), Qt::LeftButton, {},
                          list->GetList()->visualItemRect(item).center());
        vrnotest::WhenModalShows([&](QWidget* e) {
            auto* editor = qobject_cast<CDlgTrace*>(e);
            ASSERT_NE(editor, nullptr);
            // The other user recolours the trace while the editor is open.
            CRDataSrc* traces = other->GetSource(QStringLiteral("StdTraces"));
            ASSERT_NE(traces, nullptr);
            // The search makes the Area row the current one, which GetCurRec then takes.
            ASSERT_EQ(traces->FindByKeyText(0, QStringLiteral("Area"), 1), DataOk);
            std::unique_ptr<CRDataRec> theirs = traces->GetCurRec();
            CRVar color;
            color.SetStr(QStringLiteral("0000FF"));
            CRErrorSet errors;
            theirs->SetFieldValue(*traces->FindField(QStringLiteral("LineColor")), color, errors);
            ASSERT_EQ(traces->Update(*theirs, nullptr), DataOk);
            // This user changes the line style (solid, the last of the list, to the one above).
            auto* lines = editor->findChild<QComboBox*>(QString::number(CTraceStyleCtls::IdcLineStyle));
            ASSERT_NE(lines, nullptr);
            lines->setFocus();
            const int style = lines->currentIndex();
            QTest::keyClick(lines, Qt::Key_Up);
            EXPECT_NE(lines->currentIndex(), style);
            // Set only after the asserts above: a failed ASSERT leaves just this handler, and the
            // check of edited after the menu click then stops the test.
            edited = true;
            EXPECT_TRUE(SaveScreenshot(editor->grab().toImage(), QStringLiteral("lostupdate-trace-editor")));
            ClickDlgButton(editor);
        });
        QTest::mouseClick(list->GetButton(CDlgTraceStdList::IdcEdit), Qt::LeftButton);
        EXPECT_TRUE(SaveScreenshot(list->grab().toImage(), QStringLiteral("lostupdate-trace-list")));
        // Closes the list so that the menu click that opened it can return.
        list->reject();
    });
    ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Traces..."));
    ASSERT_TRUE(edited);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Trace has been changed by another user")});
    CRTrace stored;
    ASSERT_TRUE(stds.LoadStdTrace(QStringLiteral("Area"), stored));
    // The two users change different fields, so the row shows whose write landed. Had the editor's
    // record been written whole, LineColor would be back at its old value and LineStyle would be
    // the new one.
    EXPECT_NE(stored.LineColor, before.LineColor) << "the other user's colour stays";
    EXPECT_EQ(stored.LineStyle, before.LineStyle) << "the refused edit is not stored";
}
