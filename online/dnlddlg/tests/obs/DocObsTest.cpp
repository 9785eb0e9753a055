// The re-posted drawing dialog against a project database: the dated names it offers, OK only
// after a choice, both posts kept (the earlier under its dated file, the new one as a row of its
// own with the folders), and a copy or a store that fails leaving files and rows as they were.
#include "online/dnlddlg/DlgDocObs.h"

#include "foundation/MsgBox.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnld/SvcDocs.h"
#include "platform/testing/TestEnv.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the re-post dialog against a project database and folder, and checks the dialog, the record
// in memory, the stored rows and the files after an answer. The fixture adds a project and a
// label, Reposted stores one drawing with two dates there, and Answer shows the dialog on it,
// picks a radio button and clicks OK. The record has to outlive the dialog, which may hand it back
// as the chosen drawing. Dates are built from local time because the dialog shows local time, so
// the expected texts hold in whatever zone the tests run.
std::int64_t Local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toSecsSinceEpoch();
}

// The suffix for descriptions and file names, date then 24-hour time without a colon, which
// Windows file names can't contain. 9:05 gives "0905" and 14:30 gives "1430", so both constants
// must match the two dates set in Reposted.
const QString kEarlier = QStringLiteral("-2026-03-04 0905");
const QString kNew = QStringLiteral("-2026-05-06 1430");

class DocObsTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on with a database that may not be open.
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"));
        auto label = std::make_unique<CSbvLabel>();
        label->Name = QStringLiteral("Arch");
        label->RemoteID = QStringLiteral("f1");
        label->ContID = QStringLiteral("5");
        ASSERT_EQ(m_mgr->AddLabel(*label), 1);
        m_labelId = label->LabelID;
    }

    // A stored plan-room drawing that was posted again, its file in the project folder.
    std::unique_ptr<CSbvDwgTag> Reposted(const QString& stem)
    {
        auto record = std::make_unique<CSbvDwgTag>();
        record->ProjID = QStringLiteral("5");
        record->Desc = QStringLiteral("Level 3");
        record->DocFile = m_folder + QLatin1Char('/') + stem + QStringLiteral(".tif");
        record->RemoteURL = stem;
        record->DrawingNum = QStringLiteral("A301");
        record->CurrVersRemID = stem;
        record->Version = QStringLiteral("2");
        record->PostDate = Local(2026, 3, 4, 9, 5);
        // The second date, later than PostDate. The tests expect it to be 0 once both posts are
        // kept and still set after a failure.
        record->NewPostDate = Local(2026, 5, 6, 14, 30);
        EXPECT_TRUE(vrnotest::WriteFile(record->DocFile, "first post"));
        QString error;
        EXPECT_EQ(m_mgr->AddDwgTag(*record, nullptr, &error), 1) << qPrintable(error);
        // The row has to exist first, because the label is tied to the DocID the record holds
        // after AddDwgTag.
        EXPECT_EQ(m_mgr->AddDwgLabelAsn(m_labelId, record->DocID), 1);
        auto doc = std::make_unique<CSbvDnldDocPL>();
        doc->Title = QStringLiteral("Level 3");
        doc->FileName = stem + QStringLiteral(".tif");
        doc->RemoteFileID = stem;
        doc->Url = QStringLiteral("http://127.0.0.1:1/") + stem;
        record->SetSource(std::move(doc));
        return record;
    }
    std::unique_ptr<CSbvDwgTag> Stored(const QString& docId) { return m_mgr->FetchDwgTag(docId); }
    QStringList Filed()
    {
        QStringList ids;
        m_mgr->ListDwgsOfLabel(m_labelId, ids);
        return ids;
    }
    static void Pick(CDlgDocObs& dlg, int id)
    {
        auto* radio = dlg.findChild<QRadioButton*>(QString::number(id));
        ASSERT_NE(radio, nullptr) << id;
        // Clicks near the left edge, on the round indicator. A radio button reacts only on its
        // indicator and text, so a click in the middle of a wide one could miss.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    static QPushButton* Ok(CDlgDocObs& dlg)
    {
        return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // The dialog on the record, shown, the radio button clicked, then OK.
    std::unique_ptr<CDlgDocObs> Answer(CSbvDwgTag& record, int radio)
    {
        auto dlg = std::make_unique<CDlgDocObs>(record, *m_mgr);
        dlg->show();
        Pick(*dlg, radio);
        QTest::mouseClick(Ok(*dlg), Qt::LeftButton);
        return dlg;
    }

    QString m_labelId;
};

}  // namespace

TEST_P(DocObsTest, OffersTheDatedNamesAndWaitsForAChoice)
{
    std::unique_ptr<CSbvDwgTag> record = Reposted(QStringLiteral("A301"));
    CDlgDocObs dlg(*record, *m_mgr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Planroom Drawing Re-posted");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1461")->text(), "Level 3");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1462")->text(), "03-04-2026 09:05 AM");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1463")->text(), "05-06-2026 02:30 PM");
    EXPECT_EQ(dlg.findChild<QLabel*>("1458")->text(),
              "Both drawings will be kept.\nThe original drawing will be named:\n    Level 3" + kEarlier +
                  "\nThe newly posted drawing will be named:\n    Level 3" + kNew);
    EXPECT_EQ(dlg.findChild<QRadioButton*>("1459")->text(), "\"Level 3" + kEarlier + "\", the original");
    EXPECT_EQ(dlg.findChild<QRadioButton*>("1460")->text(), "\"Level 3" + kNew + "\", the new post");
    EXPECT_EQ(dlg.findChild<QRadioButton*>("1464")->text(), "Compare the original and new drawings");
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    // Return while nothing is chosen changes nothing.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetChosenDwg(), nullptr);
    Pick(dlg, 1460);
    EXPECT_EQ(dlg.GetChoice(), CDlgDocObs::ChoiceNew);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
}

// Each radio button gets its own round, and whichever is picked, both posts must end up stored;
// the choice only decides which of the two GetChosenDwg returns. Comparing counts as choosing the
// earlier post.
TEST_P(DocObsTest, OkKeepsBothPostsAndOpensTheChosenOne)
{
    const struct {
        int radio;
        bool chosenIsNew;
    } cases[] = {{1459, false}, {1460, true}, {1464, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // Gives A301, A302 and A303, since the rows and files of earlier rounds stay in the same
        // project and a shared name would collide.
        const QString stem = QStringLiteral("A30%1").arg(++n);
        std::unique_ptr<CSbvDwgTag> record = Reposted(stem);
        // Copied now, because OK turns this same record into the new post, with another DocID and
        // no file.
        const QString oldId = record->DocID;
        const QString oldFile = record->DocFile;
        RMsgBoxRecorder boxes;
        const std::unique_ptr<CDlgDocObs> answered = Answer(*record, c.radio);
        CDlgDocObs& dlg = *answered;
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));

        // The earlier post: its row under the dated name, its file copied there, the old name gone.
        CSbvDwgTag* chosen = dlg.GetChosenDwg();
        // Ownership of the earlier post passes to the test here. The pointer fetched just before
        // may point at this same object, so kept must stay alive while chosen is compared.
        std::unique_ptr<CSbvDwgTag> kept = dlg.TakeKeptDwg();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(chosen, c.chosenIsNew ? record.get() : kept.get());
        const QString keptFile = m_folder + QLatin1Char('/') + stem + kEarlier + QStringLiteral(".tif");
        EXPECT_EQ(kept->DocID, oldId);
        EXPECT_EQ(kept->DocFile, keptFile);
        EXPECT_EQ(vrnotest::ReadFile(keptFile), "first post");
        EXPECT_FALSE(QFileInfo::exists(oldFile));
        std::unique_ptr<CSbvDwgTag> keptRow = Stored(oldId);
        ASSERT_NE(keptRow, nullptr);
        EXPECT_EQ(keptRow->Desc, "Level 3" + kEarlier);
        EXPECT_EQ(keptRow->DocFile, keptFile);
        EXPECT_EQ(keptRow->PostDate, Local(2026, 3, 4, 9, 5));
        // The fields that tie a row to the plan room now belong to the new row, so the earlier one
        // must not keep them.
        for (const QString& emptied : {keptRow->RemoteURL, keptRow->DrawingNum, keptRow->CurrVersRemID, keptRow->Version})
            EXPECT_TRUE(emptied.isEmpty()) << qPrintable(emptied);
        EXPECT_EQ(kept->GetSource(), nullptr);

        // The new post: a row of its own with the plan room's fields, its file still to come.
        EXPECT_NE(record->DocID, oldId);
        EXPECT_TRUE(record->DocFile.isEmpty());
        EXPECT_EQ(record->Desc, "Level 3" + kNew);
        EXPECT_EQ(record->PostDate, Local(2026, 5, 6, 14, 30));
        EXPECT_EQ(record->NewPostDate, 0);
        std::unique_ptr<CSbvDwgTag> newRow = Stored(record->DocID);
        ASSERT_NE(newRow, nullptr);
        EXPECT_EQ(newRow->Desc, "Level 3" + kNew);
        EXPECT_EQ(newRow->RemoteURL, stem);
        EXPECT_EQ(newRow->PostDate, Local(2026, 5, 6, 14, 30));
        EXPECT_EQ(newRow->NewPostDate, 0);
        EXPECT_TRUE(newRow->DocFile.isEmpty());
        const auto* doc = dynamic_cast<const CSbvDnldDocPL*>(record->GetSource());
        ASSERT_NE(doc, nullptr);
        // The pending download is renamed too: for A301 it becomes "A301-2026-05-06 1430.tif", a
        // different name from the earlier post's file, so the two can share a folder.
        EXPECT_EQ(doc->FileName, stem + kNew + QStringLiteral(".tif"));
        // The folder now holds the new post instead of the earlier one.
        EXPECT_TRUE(Filed().contains(record->DocID));
        EXPECT_FALSE(Filed().contains(oldId));
    }
}

// StartCompare must refuse until the new post has a file, ask before comparing a drawing of
// several pages, and only then call the starter it is given.
TEST_P(DocObsTest, TheComparisonSetsTheEarlierPostAgainstTheFetchedNewOne)
{
    std::unique_ptr<CSbvDwgTag> record = Reposted(QStringLiteral("A301"));
    const std::unique_ptr<CDlgDocObs> answered = Answer(*record, 1464);
    CDlgDocObs& dlg = *answered;
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    int started = 0;
    CSbvDwgCmp got;
    const auto start = [&](const CSbvDwgCmp& cmp) {
        ++started;
        got = cmp;
        return true;
    };
    // Not before the new post is fetched.
    EXPECT_FALSE(dlg.StartCompare("Level 3" + kEarlier, 1, start));
    record->SetDocFile(m_folder + QStringLiteral("/fetched.tif"));
    {
        RMsgBoxRecorder boxes;
        // Answers the page question with No, which has to stop the start.
        boxes.QueueAnswer(IDNO);
        EXPECT_FALSE(dlg.StartCompare("Level 3" + kEarlier, 3, start));
        EXPECT_EQ(boxes.Texts(),
                  QStringList{"Drawing \"Level 3" + kEarlier + "\" has 3 pages\n\nDo you want to compare the first page?"});
    }
    EXPECT_EQ(started, 0);
    ASSERT_TRUE(dlg.StartCompare("Level 3" + kEarlier, 1, start));
    EXPECT_EQ(started, 1);
    // Taken only now, so the dialog still owns the earlier post while the comparison is being
    // started.
    const std::unique_ptr<CSbvDwgTag> kept = dlg.TakeKeptDwg();
    EXPECT_EQ(got.Desc, "Level 3" + kNew);
    EXPECT_EQ(got.OldDwgID, kept->DocID);
    EXPECT_EQ(got.OldPage, 0);
    EXPECT_EQ(got.NewDwgID, record->DocID);
    EXPECT_EQ(got.NewPage, 0);
    EXPECT_EQ(got.NewFile, m_folder + QStringLiteral("/fetched.tif"));
    EXPECT_EQ(got.NewProjID, "5");
}

// In the copy round the dated file name is already taken; in the store round the database refuses
// the new row, and no dated copy may be left behind. Either way the dialog ends as rejected and
// has no drawing to hand out.
TEST_P(DocObsTest, AFailedCopyOrStoreLeavesFilesAndRowsAsTheyWere)
{
    const struct {
        const char* what;
        bool takenName;  // else the database refuses the new row
    } cases[] = {{"copy", true}, {"store", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString stem = QStringLiteral("B30%1").arg(++n);
        std::unique_ptr<CSbvDwgTag> record = Reposted(stem);
        const QString oldId = record->DocID;
        const QString oldFile = record->DocFile;
        const QString keptFile = m_folder + QLatin1Char('/') + stem + kEarlier + QStringLiteral(".tif");
        // Set up after Reposted, which has to add a row itself. The refusal is not lifted inside
        // the loop, so the store round has to come last.
        if (c.takenName)
            ASSERT_TRUE(vrnotest::WriteFile(keptFile, "someone else's"));
        else
            RefuseOps("Documents", {"INSERT"});
        RMsgBoxRecorder boxes;
        const std::unique_ptr<CDlgDocObs> answered = Answer(*record, 1460);
        CDlgDocObs& dlg = *answered;
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        ASSERT_EQ(boxes.Texts().size(), 1);
        if (c.takenName)
            EXPECT_EQ(boxes.Texts().front(), "Unable to copy drawing to:\n    " + keptFile);
        EXPECT_EQ(dlg.GetChosenDwg(), nullptr);
        EXPECT_EQ(dlg.TakeKeptDwg(), nullptr);
        EXPECT_EQ(vrnotest::ReadFile(oldFile), "first post");
        // A file that was already there keeps its content, while a copy made by the dialog must be
        // gone again.
        if (c.takenName)
            EXPECT_EQ(vrnotest::ReadFile(keptFile), "someone else's");
        else
            EXPECT_FALSE(QFileInfo::exists(keptFile));
        EXPECT_EQ(record->DocID, oldId);
        EXPECT_EQ(record->DocFile, oldFile);
        EXPECT_EQ(record->Desc, "Level 3");
        EXPECT_NE(record->NewPostDate, 0);
        std::unique_ptr<CSbvDwgTag> row = Stored(oldId);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Desc, "Level 3");
        EXPECT_EQ(row->DocFile, oldFile);
        EXPECT_EQ(row->RemoteURL, stem);
        EXPECT_TRUE(Filed().contains(oldId));
        EXPECT_EQ(dynamic_cast<const CSbvDnldDocPL*>(record->GetSource())->FileName, stem + QStringLiteral(".tif"));
    }
}

// A TEST_P runs only through an instantiation; this one gives each test above a single run, on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, DocObsTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
