// Saving a drawing into the project: the question before leaving a drawing that is not in the
// project, the save through the drawing properties window, a new drawing of the project and the
// properties of the open drawing, with their messages.
#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocAutoSave.h"
#include "projects/dialogs/DlgDocDlt.h"
#include "projects/dialogs/DlgDocument.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

// Runs the program on one project with two stored drawings and checks how a drawing gets into the
// project, is renamed or is deleted. Modal windows run inside the call that opens them, so a test
// first registers a handler or queues an answer and then calls SaveModified or OnCommand. Results
// are read back from the document, the command manager and, through StoredDescs, the database.
// Start has to run before OpenLoose, which works on the running program's document. The last test
// formats sizes without a program.
CDlgDocument* AsProps(QWidget* w) { return dynamic_cast<CDlgDocument*>(w); }

// findText gives -1 for an unknown description, and setting that index would just clear the
// selection, so the check turns a misspelt project into a failure. The assertion leaves this
// helper only; the caller goes on.
void SelectProject(CDlgDocument& dialog, const QString& desc)
{
    QComboBox* combo = dialog.GetProjCombo();
    combo->setCurrentIndex(combo->findText(desc));
    ASSERT_GE(combo->currentIndex(), 0) << desc.toStdString();
}

class DwgDocSaveTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        m_b = AddDrawing(m_proj, QStringLiteral("B Second Floor"));
        // Has to be written before Start, whose wait expects a project and a drawing to open
        // without any command.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // A sheet in the project's folder that is no drawing of the project yet.
        m_loose = m_projFolders.value(m_proj) + QStringLiteral("/Site Survey.tif");
        // A copy of a real sheet, so it can be opened, but with no record in the database.
        // QFile::copy does not overwrite, so false also means that the target was already there.
        EXPECT_TRUE(QFile::copy(DrawingFile(m_proj, QStringLiteral("B Second Floor")), m_loose));
    }
    void TearDown() override
    {
        // The services outlive the fixture, and a chooseFile set by a test refers to that fixture,
        // so it must not remain for the next test.
        CDlgDocument::GetServices() = {};
        ShellTest::TearDown();
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && !OpenId().isEmpty(); }));
    }
    // Opening a file by its path leaves the project: no ID, no open project. An ID or an open
    // project seen later in a test therefore comes from the save it triggered.
    void OpenLoose()
    {
        ASSERT_TRUE(Doc().OnOpenDocument(m_loose));
        ASSERT_TRUE(OpenId().isEmpty());
        ASSERT_FALSE(Mgr().IsProjOpen());
    }
    // The project's drawing records, by description.
    static QStringList StoredDescs(const QString& projId)
    {
        QStringList ids;
        CSbvProjDBMgr::Get()->ListProjDwgIdsWithFile(projId, ids);
        QStringList descs;
        for (const QString& id : ids) {
            CSbvDwgTag tag;
            // A record that cannot be loaded is left out and shows up as a list that is too short.
            if (CSbvProjDBMgr::Get()->LoadDwgTag(id, tag))
                descs << tag.Desc;
        }
        // Sorted so that the expected lists do not depend on the order in which the IDs arrive.
        descs.sort();
        return descs;
    }
    // Answers the save question; with Yes the drawing properties window follows and is handed
    // to props.
    static void AnswerSaveQuestion(int answer, bool askAll, std::function<void(CDlgDocument&)> props = {})
    {
        // Captures by copy, because the handler runs after this method has returned, when a later
        // SaveModified shows the question.
        vrnotest::WhenModalShows([=](QWidget* w) {
            auto* question = dynamic_cast<CDlgDocAutoSave*>(w);
            ASSERT_NE(question, nullptr);
            question->GetAskAll()->setChecked(askAll);
            if (props) {
                // Registered before the answer is given: the properties window follows within the
                // same SaveModified call, which leaves no later moment to do it.
                vrnotest::WhenModalShows([props](QWidget* next) {
                    CDlgDocument* dialog = AsProps(next);
                    ASSERT_NE(dialog, nullptr);
                    props(*dialog);
                });
            }
            question->Answer(answer);
        });
    }

    // m_proj, m_a and m_b are IDs, while m_loose is a file path, as that sheet has no record.
    QString m_proj, m_a, m_b, m_loose;
};

TEST_F(DwgDocSaveTest, LooseDrawingAsksBeforeLeavingAndYesStoresItInTheProject)
{
    Start();
    OpenLoose();
    EXPECT_TRUE(Frame().UpdateCmdUI(RCmd::FileSave).IsEnabled());
    bool shown = false;
    AnswerSaveQuestion(IDYES, true, [&](CDlgDocument& dialog) {
        shown = true;
        // The file lies in the folder of one project: that project is proposed.
        EXPECT_EQ(dialog.GetProjCombo()->currentText(), QStringLiteral("Mall"));
        // The proposed description is the file name without folder and extension: "Site
        // Survey.tif" gives "Site Survey".
        EXPECT_EQ(dialog.GetDescEdit()->text(), QStringLiteral("Site Survey"));
        dialog.accept();
    });
    // True means the drawing may be left. Both windows have closed by the time this returns, so
    // the results can be checked at once.
    ASSERT_TRUE(Doc().SaveModified());
    EXPECT_TRUE(shown);
    const QString stored = OpenId();
    ASSERT_FALSE(stored.isEmpty());
    // The part of a drawing's ID before the first dot is the ID of its project, which shows where
    // the record was filed.
    EXPECT_EQ(stored.section(QLatin1Char('.'), 0, 0), m_proj);
    EXPECT_EQ(StoredDescs(m_proj),
              QStringList({QStringLiteral("A Ground Floor"), QStringLiteral("B Second Floor"), QStringLiteral("Site Survey")}));
    // The program is in the project again, with the stored drawing current.
    EXPECT_TRUE(Mgr().IsProjOpen());
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->DocID, stored);
    // A stored drawing asks nothing and cannot be saved again.
    EXPECT_FALSE(Frame().UpdateCmdUI(RCmd::FileSave).IsEnabled());
    EXPECT_TRUE(Doc().SaveModified());
}

TEST_F(DwgDocSaveTest, CancelKeepsTheDrawingAndNoIsNotAskedAgain)
{
    Start();
    OpenLoose();
    AnswerSaveQuestion(IDCANCEL, true);
    EXPECT_FALSE(Doc().SaveModified());
    EXPECT_EQ(Doc().GetPathName(), m_loose);
    // Cancelling the properties window of a Yes keeps the drawing too.
    AnswerSaveQuestion(IDYES, true, [](CDlgDocument& dialog) { dialog.reject(); });
    EXPECT_FALSE(Doc().SaveModified());
    // Still the two drawings from SetUp, so neither way of cancelling stored anything.
    EXPECT_EQ(StoredDescs(m_proj).size(), 2);

    AnswerSaveQuestion(IDNO, true);
    EXPECT_TRUE(Doc().SaveModified());
    // Not asked again for the same drawing (no answer is prepared for a question).
    EXPECT_TRUE(Doc().SaveModified());
    // Starts at a value that is neither answer, so the 0 expected below has to come from the
    // preference.
    int skip = -1;
    GetAppPrefs()->ReadBool(RPref::AskToSaveSkip, skip);
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(StoredDescs(m_proj).size(), 2);
}

TEST_F(DwgDocSaveTest, NoWithTheBoxClearedStopsTheQuestionForEveryDrawing)
{
    Start();
    OpenLoose();
    // With the box cleared, No becomes a lasting preference: AskToSaveSkip reads 1 afterwards,
    // where the checked box leaves it at 0.
    AnswerSaveQuestion(IDNO, false);
    EXPECT_TRUE(Doc().SaveModified());
    int skip = 0;
    GetAppPrefs()->ReadBool(RPref::AskToSaveSkip, skip);
    EXPECT_EQ(skip, 1);
    // Another loose drawing: no question.
    const QString other = m_dataFolder + QStringLiteral("/Other.tif");
    ASSERT_TRUE(QFile::copy(m_loose, other));
    // A different path, so the No given for the first sheet cannot be what keeps the question
    // away.
    ASSERT_TRUE(Doc().OnOpenDocument(other));
    EXPECT_TRUE(Doc().SaveModified());
    // A change still asks.
    Doc().SetModifiedFlag();
    AnswerSaveQuestion(IDNO, false);
    EXPECT_TRUE(Doc().SaveModified());
    // No gives up the change, so the flag is off although nothing was saved.
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(DwgDocSaveTest, PropertiesWindowRefusesWithoutProjectOrFile)
{
    Start();
    OpenLoose();
    // Stays 0 if the properties window does not show, in which case the checks inside the handler
    // would not have run either.
    int checks = 0;
    AnswerSaveQuestion(IDYES, true, [&](CDlgDocument& dialog) {
        // Index -1 takes back the proposed project and leaves the combo without a selection.
        dialog.GetProjCombo()->setCurrentIndex(-1);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        SelectProject(dialog, QStringLiteral("Mall"));
        // The field is looked up by object name, which is its control number written as text.
        dialog.findChild<QLineEdit*>(QString::number(CDlgDocument::IdcFile))->clear();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        checks = 2;
        // Both attempts to accept were refused, so the window is still open and must be rejected
        // for SaveModified to return.
        dialog.reject();
    });
    EXPECT_FALSE(Doc().SaveModified());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(m_boxes->Texts(), QStringList({QStringLiteral("No project specified"), QStringLiteral("No file specified")}));
    EXPECT_TRUE(OpenId().isEmpty());
}

TEST_F(DwgDocSaveTest, NewDrawingAddsTheChosenFileToTheProjectAndOpensIt)
{
    Start();
    ASSERT_TRUE(Frame().UpdateCmdUI(33360).IsEnabled());
    // Takes the place of the file dialog: true with a path in chosen counts as a file picked by
    // the user.
    CDlgDocument::GetServices().chooseFile = [&](const QString&, QString& chosen) {
        chosen = m_loose;
        return true;
    };
    bool shown = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        CDlgDocument* dialog = AsProps(w);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_TRUE(dialog->IsNewDwg());
        EXPECT_EQ(dialog->GetDescEdit()->text(), QStringLiteral("Site Survey"));
        EXPECT_EQ(dialog->GetProjCombo()->currentText(), QStringLiteral("Mall"));
        dialog->GetDescEdit()->setText(QStringLiteral("C Site Survey"));
        dialog->accept();
    });
    Frame().OnCommand(33360);
    EXPECT_TRUE(shown);
    // The title becomes the edited description, not the proposed one, once the added drawing is
    // open.
    ASSERT_TRUE(WaitFor([&] { return Doc().GetTitle() == QStringLiteral("C Site Survey"); }));
    const QString added = OpenId();
    ASSERT_FALSE(added.isEmpty());
    ASSERT_NE(Mgr().FindDwgById(added), nullptr);
    // The same pointer is expected: the current record is the entry in the manager's list, not a
    // copy of it.
    EXPECT_EQ(Mgr().GetCurDwgRec(), Mgr().FindDwgById(added));
    EXPECT_EQ(Mgr().GetDwgs().size(), 3u);
    EXPECT_EQ(StoredDescs(m_proj).size(), 3);
}

TEST_F(DwgDocSaveTest, NewDrawingWhileALooseDrawingShowsAsksFirst)
{
    Start();
    OpenLoose();
    ASSERT_TRUE(Frame().UpdateCmdUI(33360).IsEnabled());
    // This question is a message box, so its answer is queued beforehand instead of being given by
    // a window handler.
    m_boxes->QueueAnswer(IDCANCEL);
    Frame().OnCommand(33360);
    EXPECT_EQ(m_boxes->Texts(),
              QStringList({QStringLiteral("Do you want to create a new document for the drawing you're viewing?")}));
    EXPECT_EQ(Doc().GetPathName(), m_loose);
    EXPECT_EQ(StoredDescs(m_proj).size(), 2);
}

TEST_F(DwgDocSaveTest, PropertiesRenameTheOpenDrawingOrDeleteIt)
{
    Start();
    ASSERT_EQ(OpenId(), m_a);
    ASSERT_TRUE(Frame().UpdateCmdUI(33354).IsEnabled());
    vrnotest::WhenModalShows([](QWidget* w) {
        CDlgDocument* dialog = AsProps(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->IsNewDwg());
        // Only the drawing's own project is offered.
        EXPECT_EQ(dialog->GetProjCombo()->count(), 1);
        EXPECT_EQ(dialog->GetDescEdit()->text(), QStringLiteral("A Ground Floor"));
        dialog->GetDescEdit()->setText(QStringLiteral("A Basement"));
        dialog->accept();
    });
    Frame().OnCommand(33354);
    EXPECT_EQ(StoredDescs(m_proj), QStringList({QStringLiteral("A Basement"), QStringLiteral("B Second Floor")}));
    ASSERT_NE(Mgr().GetCurDwgRec(), nullptr);
    EXPECT_EQ(Mgr().GetCurDwgRec()->Desc, QStringLiteral("A Basement"));
    // Renaming changes the record in place, so the ID stays the same.
    EXPECT_EQ(OpenId(), m_a);

    // "Delete Drawing", then the confirmation.
    vrnotest::WhenModalShows([](QWidget* w) {
        CDlgDocument* dialog = AsProps(w);
        ASSERT_NE(dialog, nullptr);
        // Registered before the window ends, since the confirmation opens within the same command.
        vrnotest::WhenModalShows([](QWidget* next) {
            auto* confirm = dynamic_cast<CDlgDocDlt*>(next);
            ASSERT_NE(confirm, nullptr);
            confirm->accept();
        });
        dialog->done(CDlgDocument::ResultDelete);
    });
    Frame().OnCommand(33354);
    EXPECT_EQ(StoredDescs(m_proj), QStringList({QStringLiteral("B Second Floor")}));
    // With the open drawing deleted, the remaining one takes its place.
    EXPECT_EQ(OpenId(), m_b);
    // The file stays: the box was not checked.
    EXPECT_TRUE(QFile::exists(DrawingFile(m_proj, QStringLiteral("A Ground Floor"))));
}

TEST(DlgDocumentSizeTest, SizesAreShownInInchesMillimetresDotsAndResolution)
{
    const auto sizes = CDlgDocument::FormatSizes(2550, 3300, 300, 300);
    // Dots divided by resolution: 2550 / 300 = 8.50 and 3300 / 300 = 11.00 inches.
    EXPECT_EQ(sizes[0], QStringLiteral("8.50 W x 11.00 H"));
    // Inches times 25.4, rounded to whole millimetres: 215.9 gives 216 and 279.4 gives 279.
    EXPECT_EQ(sizes[1], QStringLiteral("216 W x 279 H"));
    EXPECT_EQ(sizes[2], QStringLiteral("2550 W x 3300 H"));
    EXPECT_EQ(sizes[3], QStringLiteral("300 H x 300 V"));
    // Without a resolution only the dots are known.
    const auto unknown = CDlgDocument::FormatSizes(100, 50, 0, 0);
    // A resolution of 0 cannot be divided by, so the text for inches stays empty.
    EXPECT_TRUE(unknown[0].isEmpty());
    EXPECT_EQ(unknown[2], QStringLiteral("100 W x 50 H"));
}

}  // namespace
