// The scanner state machine over SANE's test device (the test main's private configuration),
// and scanned pages becoming numbered TIFF files and records of the session.
#include "import/session/tests/ImpTestEnv.h"

#include "import/session/TwainMgr.h"
#include "import/session/VrnoImpMgr.h"
#include "platform/testing/TestEnv.h"

#include "drawing/imaging/SorbelImg.h"

#include <QFile>

namespace {

// The source's window: chooses a device (or cancels) and records what it was told.
class RTestSourceUi : public RScanSourceUi {
public:
    int SelectSource(const std::vector<RScanDevice>& list, int defaultIndex) override
    {
        devices = list;
        return choose ? defaultIndex : -1;
    }
    bool ShowSource(CRTwainMgr&, bool modal) override
    {
        shownModal = modal;
        return shown = true;
    }
    void HideSource() override { shown = false; }
    void OnTransfer(bool on, const QString& problem) override
    {
        running = on;
        if (!on) {
            ++transfers;
            problems << problem;
        }
    }
    bool choose = true;
    bool shown = false;
    bool shownModal = false;
    bool running = false;
    int transfers = 0;
    QStringList problems;
    std::vector<RScanDevice> devices;
};

class RTestPages : public RScanPageSink {
public:
    void OnScanPage(std::unique_ptr<RScanPage> page) override { pages.push_back(std::move(page)); }
    std::vector<std::unique_ptr<RScanPage>> pages;
};

class ImpScanTest : public ImpSessionTest {
protected:
    // A manager with the first test device open and enabled.
    std::unique_ptr<CRTwainMgrVrno> Enabled()
    {
        auto mgr = std::make_unique<CRTwainMgrVrno>(&m_pages);
        EXPECT_TRUE(mgr->LoadDsm());
        EXPECT_TRUE(mgr->OpenDsm(&m_ui));
        EXPECT_TRUE(mgr->OpenSource());
        EXPECT_TRUE(mgr->EnableSource(true, true));
        return mgr;
    }
    bool Scan(CRTwainMgr& mgr)
    {
        bool closed = true;
        const int before = m_ui.transfers;
        EXPECT_TRUE(mgr.ProcessEvent(TwMsgXferReady, closed));
        EXPECT_FALSE(closed);
        return WaitFor([&] { return m_ui.transfers > before; });
    }
    RTestSourceUi m_ui;
    RTestPages m_pages;
};

}  // namespace

TEST_F(ImpScanTest, TheStatesGoUpThroughTheOpenStepsAndDownThroughTheClose)
{
    std::unique_ptr<CRTwainMgrVrno> mgr = Enabled();
    EXPECT_EQ(mgr->State(), 4);
    EXPECT_TRUE(m_ui.shown && m_ui.shownModal);
    ASSERT_FALSE(m_ui.devices.empty());
    EXPECT_EQ(mgr->SourceIdentity().Info, m_ui.devices.front().Name);
    EXPECT_EQ(mgr->AppIdentity().ProductName, QStringLiteral("Corvada"));
    EXPECT_EQ(mgr->AppIdentity().ProtocolMinor, 8);
    int units = -1;
    EXPECT_TRUE(mgr->GetCapOneValue(TwCapUnits, units));
    EXPECT_EQ(units, 0);

    // The flatbed gives a page a scan; the source stays enabled for the next.
    ASSERT_TRUE(Scan(*mgr));
    ASSERT_TRUE(Scan(*mgr));
    EXPECT_EQ(mgr->State(), 4);
    ASSERT_EQ(m_pages.pages.size(), 2u);
    EXPECT_EQ(m_pages.pages[0]->Bitmap.format(), QImage::Format_Mono);  // black and white asked for
    EXPECT_EQ(m_ui.problems, (QStringList{QString(), QString()}));

    // The source's close request: closed down to the library, which goes with the manager;
    // the next run loads it again.
    bool closed = false;
    EXPECT_TRUE(mgr->ProcessEvent(TwMsgCloseDsReq, closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(mgr->State(), 1);
    EXPECT_FALSE(m_ui.shown);
    mgr.reset();
    mgr = Enabled();
    EXPECT_EQ(mgr->State(), 4);
}

TEST_F(ImpScanTest, TheFeederDeliversEveryPageInOrderBeforeTheTransferEnds)
{
    std::unique_ptr<CRTwainMgrVrno> mgr = Enabled();
    ASSERT_TRUE(mgr->Lib().SetChoice("source", QStringLiteral("Automatic Document Feeder")));
    ASSERT_TRUE(Scan(*mgr));
    // The test device's feeder holds ten pages; every one arrived before the end was told.
    EXPECT_EQ(m_pages.pages.size(), 10u);
    EXPECT_EQ(m_ui.problems, QStringList{QString()});
    // Run empty, the test device's feeder is filled again: the next run gives ten more.
    ASSERT_TRUE(Scan(*mgr));
    EXPECT_EQ(m_pages.pages.size(), 20u);
    EXPECT_EQ(m_ui.problems, (QStringList{QString(), QString()}));
}

TEST_F(ImpScanTest, ClosingWhilePagesTransferStopsTheRunAndDeliversNoMorePages)
{
    std::unique_ptr<CRTwainMgrVrno> mgr = Enabled();
    ASSERT_TRUE(mgr->Lib().SetChoice("source", QStringLiteral("Automatic Document Feeder")));
    ASSERT_TRUE(mgr->Lib().SetNumber("resolution", 600));
    bool closed = false;
    ASSERT_TRUE(mgr->ProcessEvent(TwMsgXferReady, closed));
    EXPECT_TRUE(m_ui.running);
    EXPECT_TRUE(mgr->ProcessEvent(TwMsgCloseDsReq, closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(mgr->State(), 1);
    EXPECT_FALSE(m_ui.running);
    // Pages read before the close were posted but are never delivered.
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(m_pages.pages.empty());
}

TEST_F(ImpScanTest, AFailedLoadIsNotTriedAgainAndACancelledSelectionOpensNothing)
{
    CRScanLib::SetLibraryFile(QStringLiteral("/nonexistent/libsane.so.1"));
    CRTwainMgrVrno failed(&m_pages);
    EXPECT_FALSE(failed.LoadDsm());
    CRScanLib::SetLibraryFile({});
    EXPECT_FALSE(failed.LoadDsm());
    EXPECT_EQ(failed.State(), 0);

    m_ui.choose = false;
    CRTwainMgrVrno mgr(&m_pages);
    ASSERT_TRUE(mgr.OpenDsm(&m_ui));
    EXPECT_FALSE(mgr.OpenSource());
    EXPECT_FALSE(mgr.FoundNoSource());
    EXPECT_EQ(mgr.State(), 2);
    EXPECT_FALSE(mgr.EnableSource(true, true));
}

TEST_F(ImpScanTest, ScannedPagesBecomeNumberedFilesThatNeverReplaceOneThatIsThere)
{
    UseProject();
    std::unique_ptr<CRTwainMgrVrno> mgr = Enabled();
    ASSERT_TRUE(Scan(*mgr));
    ASSERT_TRUE(Scan(*mgr));
    ASSERT_EQ(m_pages.pages.size(), 2u);
    auto add = [&](const RScanPage& page) {
        return m_mgr->AddScannedImage(page.Bitmap, int(page.Info.XResolution), int(page.Info.YResolution));
    };
    for (const auto& page : m_pages.pages)
        add(*page);
    ASSERT_EQ(m_mgr->Records().size(), 2u);
    EXPECT_EQ(m_mgr->Records()[0]->SourcePath, m_projFolder + QStringLiteral("/VrnoImpScan0001.tif"));
    EXPECT_EQ(m_mgr->Records()[1]->SourcePath, m_projFolder + QStringLiteral("/VrnoImpScan0002.tif"));
    for (const auto& r : m_mgr->Records()) {
        EXPECT_TRUE(r->SessionFile);
        EXPECT_TRUE(r->Error.isEmpty()) << qPrintable(r->Error);
        std::unique_ptr<CSorbelImg> image = OpenDwgImgPage(r->SourcePath, false, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsBilevel());
    }

    // Cleared, the session takes its unused scans with it; a folder that holds another 0001
    // then gives 0002 and 0003.
    m_mgr->ClearSession();
    EXPECT_FALSE(QFile::exists(m_projFolder + QStringLiteral("/VrnoImpScan0001.tif")));
    EXPECT_FALSE(QFile::exists(m_projFolder + QStringLiteral("/VrnoImpScan0002.tif")));
    ASSERT_TRUE(vrnotest::WriteFile(m_projFolder + QStringLiteral("/VrnoImpScan0001.tif"), "someone else's"));
    add(*m_pages.pages[0]);
    add(*m_pages.pages[1]);
    ASSERT_EQ(m_mgr->Records().size(), 2u);
    EXPECT_TRUE(m_mgr->Records()[0]->SourcePath.endsWith(QLatin1String("/VrnoImpScan0002.tif")));
    EXPECT_TRUE(m_mgr->Records()[1]->SourcePath.endsWith(QLatin1String("/VrnoImpScan0003.tif")));
}
