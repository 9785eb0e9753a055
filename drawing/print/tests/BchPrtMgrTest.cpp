// Batch printing: jobs printed one after another on their worker while the interface thread
// goes on, copies, cancelling the running job, a drawing that does not open, purging, closing
// while printing, and the stored default printer.
#include "drawing/print/BchPrtMgr.h"

#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/DlgBchPrtCnfg.h"
#include "drawing/print/tests/PrtFixtures.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/PrtBase.h"
#include "model/projects/SbvDwgTag.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using J = CSbvBchPrtDwg;

// A test fills the queue through Add while the manager is paused, starts it with SetPaused(false),
// and waits in qWaitFor for AllEnded. That wait also delivers the advances posted to m_context, so
// a blocking wait would leave the next job unstarted.
class BchPrtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("batch"));
        SetAppPrinter(*prttest::PdfPrinter(m_folder + QStringLiteral("/batch.pdf"), 2, 1.5));
        // With no printer stored, the default configuration comes from the program's printer set
        // just above, so the PDFs land in m_folder.
        GetAppPrefs()->WriteStr(RPref::BchPrtPrinter, QString());
        m_mgr = std::make_unique<CSbvBchPrtMgr>(nullptr, [this] {
            // From the worker: the advance runs on the interface thread.
            QMetaObject::invokeMethod(&m_context, [this] { m_mgr->Advance(); }, Qt::QueuedConnection);
        });
    }
    // The manager ends here while the tags, the folder name and m_context still exist, so a worker
    // that is still finishing can post to m_context.
    void TearDown() override { m_mgr.reset(); }

    // A drawing record of a 2000 × 600 page at 400 dpi (three sheets), or of a file that is
    // not there.
    CSbvDwgTag& Dwg(const QString& desc, int width = 2000, int height = 600, bool missing = false)
    {
        // Tags are held by pointer, so a reference returned earlier stays valid when m_tags grows.
        auto tag = std::make_unique<CSbvDwgTag>();
        tag->Desc = desc;
        // A missing drawing gets a path only and no TIFF is written, so its width and height go
        // unused.
        tag->DocFile = missing ? m_folder + QStringLiteral("/gone.tif")
                               : prttest::WhiteTiff(desc + QStringLiteral(".tif"), width, height, 400);
        tag->PageCount = 1;
        m_tags.push_back(std::move(tag));
        return *m_tags.back();
    }
    // The first job asks for the default configuration: it is taken as it comes.
    void Add(const CSbvDwgTag& tag)
    {
        // AddJob blocks in the configuration dialog, so the handler that accepts it must be armed
        // first.
        if (!m_mgr->GetDefCnfg())
            vrnotest::WhenModalShows([](QWidget* shown) {
                ASSERT_NE(dynamic_cast<CDlgBchPrtCnfg*>(shown), nullptr);
                static_cast<QDialog*>(shown)->accept();
            });
        // A fatal failure here leaves Add only; the calling test goes on with a shorter queue.
        ASSERT_TRUE(m_mgr->AddJob(tag, 0));
    }
    // The position is that in the queue now: purging a job moves the later ones down, so the same
    // index may then name another job.
    J& Job(int i) const { return *m_mgr->GetQueue()[size_t(i)]; }
    // True once no job is queued or printing and the manager has let go of its current one. A
    // paused queue with waiting jobs keeps it false, while an empty queue counts as ended.
    bool AllEnded() const
    {
        for (const auto& job : m_mgr->GetQueue()) {
            if (job->GetState() == J::Queued || job->GetState() == J::Printing)
                return false;
        }
        return !m_mgr->GetCurJob();
    }
    // A job's file is named after the drawing's Desc and lies beside the program printer's own
    // file.
    QString Pdf(const QString& desc) const { return m_folder + QLatin1Char('/') + desc + QStringLiteral(".pdf"); }

    QString m_folder;
    std::vector<std::unique_ptr<CSbvDwgTag>> m_tags;
    std::unique_ptr<CSbvBchPrtMgr> m_mgr;
    QObject m_context;  // goes first: advances still posted go with it
};

}  // namespace

TEST_F(BchPrtTest, ThreeDrawingsPrintOneAfterAnotherWhileTheInterfaceGoesOn)
{
    for (const char* desc : {"Ground floor", "First floor", "Roof"})
        Add(Dwg(QString::fromLatin1(desc)));
    ASSERT_EQ(m_mgr->CountJobs(false, nullptr, nullptr, nullptr, nullptr), 3);
    EXPECT_TRUE(m_mgr->IsPaused()) << "a new queue waits to be started";
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer starts before the queue does. Were the printing all done inside SetPaused,
    // qWaitFor would find AllEnded true at its first check and no tick would be counted.
    timer.start(1);
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    EXPECT_GT(ticks, 0) << "the interface thread ran meanwhile";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Job(i).GetState(), J::Completed);
        EXPECT_TRUE(Job(i).m_strStatus.isEmpty());
    }
    // A page is 2000 / 400 = 5 inches wide and the sheet 2 inches, so 2.5 sheets round up to 3;
    // its 1.5 inches of height fill one row.
    for (const char* desc : {"Ground floor", "First floor", "Roof"})
        EXPECT_EQ(prttest::PdfPageCount(Pdf(QString::fromLatin1(desc))), 3) << desc;
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/batch.pdf"))) << "each job writes its own file";
}

TEST_F(BchPrtTest, TwoCopiesOfAFourSheetDrawingAreOneDocumentOfEightPages)
{
    // At original size 1400 / 400 = 3.5 inches need two 2-inch columns and 1000 / 400 = 2.5 inches
    // need two 1.5-inch rows: four sheets.
    Add(Dwg(QStringLiteral("Plan"), 1400, 1000));
    // The count is changed in this job's own configuration while the queue is still paused, before
    // the worker reads it.
    Job(0).GetCnfg()->m_nCopies = 2;
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    EXPECT_EQ(Job(0).GetState(), J::Completed);
    EXPECT_EQ(prttest::PdfPageCount(Pdf(QStringLiteral("Plan"))), 8);
}

TEST_F(BchPrtTest, CancellingTheRunningJobEndsItAndTheNextOneStarts)
{
    Add(Dwg(QStringLiteral("Long")));
    Add(Dwg(QStringLiteral("Short")));
    // 5000 copies of three sheets are 15000 pages, enough that the job is still printing when the
    // checks below and the cancel reach it.
    Job(0).GetCnfg()->m_nCopies = 5000;
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_mgr->GetCurJob() == &Job(0); }, 10000));
    // Purging it is refused while it prints.
    {
        RMsgBoxRecorder boxes;
        EXPECT_FALSE(m_mgr->PurgeJob(0));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Drawing is being printed.\nIt can't be purged.")});
        // Even when told to take the canceled jobs too, it leaves the printing and the queued one.
        m_mgr->PurgeFinished(true);
        EXPECT_EQ(m_mgr->GetQueue().size(), 2u);
    }
    // CancelMarked goes by the marks, so Job(1), left unmarked, is to print as usual.
    Job(0).m_bMarked = 1;
    m_mgr->CancelMarked();
    // This waits for both jobs: the canceled one has to stop, and the advance after it has to
    // start and finish the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    EXPECT_EQ(Job(0).GetState(), J::Canceled);
    EXPECT_EQ(Job(0).m_strStatus, QStringLiteral("Printing Canceled"));
    EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("Long")))) << "no half document stays";
    EXPECT_EQ(Job(1).GetState(), J::Completed);
    EXPECT_EQ(prttest::PdfPageCount(Pdf(QStringLiteral("Short"))), 3);
    // A canceled job goes back into the queue and prints.
    Job(0).GetCnfg()->m_nCopies = 1;
    // No new mark is set: the one made before cancelling is what selects the job.
    m_mgr->RequeueMarked();
    EXPECT_EQ(Job(0).GetState(), J::Queued);
    // Nothing is printing now, so no ending worker will post an advance; the test calls it itself
    // to start the requeued job.
    m_mgr->Advance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    EXPECT_EQ(Job(0).GetState(), J::Completed);
}

TEST_F(BchPrtTest, ADrawingThatDoesNotOpenFailsAndTheNextOnePrints)
{
    Add(Dwg(QStringLiteral("Gone"), 0, 0, true));
    Add(Dwg(QStringLiteral("Here")));
    RMsgBoxRecorder boxes;
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    // A failed job ends in the same state as one canceled by the user; the status text tells them
    // apart.
    EXPECT_EQ(Job(0).GetState(), J::Canceled);
    EXPECT_EQ(Job(0).m_strStatus, QStringLiteral("Unable to open drawing"));
    EXPECT_EQ(Job(1).GetState(), J::Completed);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "nobody is asked about it";
    // Purging the finished jobs keeps the failed one unless asked.
    m_mgr->PurgeFinished(false);
    // The completed job is gone, so index 0 still means the failed one.
    ASSERT_EQ(m_mgr->GetQueue().size(), 1u);
    EXPECT_EQ(Job(0).m_strStatus, QStringLiteral("Unable to open drawing"));
}

TEST_F(BchPrtTest, APrinterThatCannotBeMadeFailsTheJob)
{
    // The PDF writer without a file to write.
    auto printer = prttest::PdfPrinter(QString(), 2, 1.5);
    // This must come before Add, because the first job makes the default configuration from the
    // program's printer.
    SetAppPrinter(*printer);
    Add(Dwg(QStringLiteral("Nowhere")));
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 60000));
    EXPECT_EQ(Job(0).GetState(), J::Canceled);
    EXPECT_EQ(Job(0).m_strStatus, QStringLiteral("Unable to create DC"));
}

TEST_F(BchPrtTest, ClosingAsksWhileJobsRemainAndEndsThePrintWhole)
{
    EXPECT_TRUE(m_mgr->QueryClose()) << "nothing queued";
    Add(Dwg(QStringLiteral("Long")));
    Add(Dwg(QStringLiteral("Next")));
    RMsgBoxRecorder boxes;
    // The recorder answers the next message box with this, so QueryClose does not wait for a user.
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(m_mgr->QueryClose());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("There are 2 drawing still being batch printed.\n(Batch printing is paused.)\n"
                                               "Closing the application will cancel batch printing.\n\n"
                                               "Do you want to close the application?"));
    EXPECT_TRUE(m_mgr->IsPaused()) << "it was paused and stays so";

    // The long run keeps the job printing through both questions that follow.
    Job(0).GetCnfg()->m_nCopies = 5000;
    m_mgr->SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_mgr->GetCurJob() != nullptr; }, 10000));
    // Dropping the first question's text makes Texts()[0] the question asked next.
    boxes.Clear();
    boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(m_mgr->QueryClose());
    EXPECT_FALSE(boxes.Texts()[0].contains(QStringLiteral("paused")));
    EXPECT_FALSE(m_mgr->IsPaused()) << "No goes on printing";
    boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(m_mgr->QueryClose());
    // The program closes: the running job stops before its next sheet and its worker is joined.
    m_mgr.reset();
    // The canceled job's partly written file must be gone as soon as the manager is. No event loop
    // runs after the reset, so an advance posted by the ending worker is not delivered and goes
    // with m_context.
    EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("Long"))));
    EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("Next"))));
}

TEST_F(BchPrtTest, AStoredPrinterThatIsNotKnownFallsBackToTheDefaultPrinter)
{
    CSbvPrefs* prefs = GetAppPrefs();
    // The record names a printer that does not exist. The checks below expect the default values,
    // so its other fields must not be carried over to the fallback printer.
    prefs->WriteStr(RPref::BchPrtPrinter, QStringLiteral("No Such Printer;No Such Printer;LPT9:;1;2794;2159;Letter;2;1;2;1;"
                                                         "75;1;0"));
    CSbvBchPrtInfo cnfg;
    ASSERT_TRUE(cnfg.LoadDefault());
    EXPECT_TRUE(cnfg.IsPdfFile()) << "the program's printer";
    EXPECT_EQ(cnfg.m_nCopies, 1);
    EXPECT_EQ(cnfg.m_nScaling, 0);
    EXPECT_EQ(cnfg.m_nPercent, 100);
    EXPECT_EQ(cnfg.m_nOrientMode, CSbvBchPrtInfo::OrientAuto);
    EXPECT_GT(cnfg.m_nHorzRes, 0);
    EXPECT_EQ(cnfg.m_nDpiX, kPdfDrawingDpi);
    // The preferences are shared by the program, so the made-up printer is taken out again.
    prefs->WriteStr(RPref::BchPrtPrinter, QString());
}
