// The session cases' fixture.
#include "import/session/tests/ImpTestEnv.h"

#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "import/session/ImpItems.h"
#include "import/session/VrnoImpMgr.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

void RTestImpWnds::OnOpenDone(std::unique_ptr<RVrnoImpReport> report) { opened.push_back(std::move(report)); }

int RTestImpWnds::RunExit(int mode, const RVrnoImpCounts& counts, bool& purge)
{
    exits.emplace_back(mode, counts);
    purge = exitPurge;
    return exitAnswer;
}

// An entry keeps only the last part of the path, so "/x/sub/a.tif" with page 0 is noted as "purge
// a.tif 0" and does not depend on the folder a run uses.
int RTestImpWnds::AskPurgeSkipped(const QString& path, int page)
{
    asked << QStringLiteral("purge %1 %2").arg(QDir(path).dirName()).arg(page);
    if (purgeAnswers.empty())
        return PurgeKeep;
    const int answer = purgeAnswers.front();
    purgeAnswers.erase(purgeAnswers.begin());
    return answer;
}

void ImpSessionTest::SetUp()
{
    ModelDbTest::SetUp();
    auto wnds = std::make_unique<RTestImpWnds>();
    // The raw pointer is taken before the move, because the manager owns the windows from then on;
    // it may be used only while m_mgr lives.
    m_wnds = wnds.get();
    m_mgr = std::make_unique<CVrnoImpMgr>(std::move(wnds));
}

void ImpSessionTest::TearDown()
{
    // The manager goes first, while the databases that the base class closes below are still
    // there.
    m_mgr.reset();
    // Reports still posted go with their receiver.
    QCoreApplication::processEvents();
    ModelDbTest::TearDown();
}

// The condition is tested before the clock, so one that holds already succeeds even with a timeout
// of 0. The short sleep keeps the loop from spinning when no events are pending.
bool ImpSessionTest::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void ImpSessionTest::UseProject(const QString& desc)
{
    m_projFolder = vrnotest::MakeTempFolder(QStringLiteral("proj"));
    CSbvProj proj;
    proj.Desc = desc;
    proj.Folder = m_projFolder;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // A failed ASSERT leaves only this function, so the test would go on with an empty m_projId.
    ASSERT_TRUE(db->SetNewProjId(proj));
    QString error;
    ASSERT_TRUE(db->AddProj(proj, &error)) << qPrintable(error);
    m_projId = proj.ProjID;
    m_mgr->SetProjectMode(true);
    m_mgr->SetProject(proj);
}

bool WriteFramedTiff(const QString& path, int width, int height)
{
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.photometric = 1;
    page.xres = page.yres = 100;
    // Only the three leftmost columns and the three top rows are set, so a turned page differs
    // from the unturned one.
    page.pixels = imgtest::BilevelRows(width, height, [](int x, int y) { return x < 3 || y < 3; });
    return imgtest::WriteTiff(path, {page});
}

QString ImpSessionTest::MakeSources()
{
    const QString root = vrnotest::MakeTempFolder(QStringLiteral("sources"));
    QDir().mkpath(root + QStringLiteral("/sub/deep"));
    std::vector<QByteArray> pages;
    // The three pages differ in the width of their rectangle: 100, 140 and 180 points.
    for (int i = 0; i < 3; ++i)
        pages.push_back(QByteArray("0 0 0 rg 20 20 ") + QByteArray::number(100 + 40 * i) + " 300 re f");
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(vrnotest::WriteFile(root + QStringLiteral("/set.pdf"), imgtest::PagesPdf(288, 360, pages)));
    // One page is landscape (300 × 200) and the other portrait (200 × 300), so a quarter turn
    // shows in the size of the output alone.
    EXPECT_TRUE(WriteFramedTiff(root + QStringLiteral("/sub/a.tif"), 300, 200));
    EXPECT_TRUE(WriteFramedTiff(root + QStringLiteral("/sub/deep/b.tif"), 200, 300));
    return root;
}
