// Scanning SANE's test device under the private configuration the test main writes (its
// dll.conf lists the test back end only).
#include "platform/scan/Scan.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An initialised library with the first test device open.
class ScanDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs on a
        // device that was not opened.
        ASSERT_TRUE(m_lib.Load());
        ASSERT_TRUE(m_lib.Init());
        const std::vector<RScanDevice> devices = m_lib.Devices();
        ASSERT_FALSE(devices.empty());
        ASSERT_TRUE(m_lib.Open(devices.front().Name));
        // The sizes the tests expect rest on these 100 dots per inch.
        ASSERT_TRUE(m_lib.SetNumber("resolution", 100));
    }
    // googletest makes a new fixture for each test. As one initialisation is allowed at a time,
    // the earlier test's object must have ended SANE before Init here can succeed.
    CRScanLib m_lib;
};

}  // namespace

TEST_F(ScanDeviceTest, PagesComeInTheAskedPixelTypeAtTheDevicesResolution)
{
    // The test device's page is 80 × 100 mm of solid black.
    const struct {
        int type;
        QImage::Format format;
        int bits;
    } cases[] = {
        {ScanPixelBw, QImage::Format_Mono, 1},
        {ScanPixelGray, QImage::Format_Grayscale8, 8},
        {ScanPixelRgb, QImage::Format_RGB888, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(m_lib.SetPixelType(c.type));
        RScanPage page;
        QString error;
        ASSERT_EQ(m_lib.ReadPage(page, error), RScanStatus::Good) << qPrintable(error);
        // Ends the run so that the next pass can set another pixel type and start afresh.
        m_lib.EndRun();
        EXPECT_EQ(page.Bitmap.format(), c.format);
        // 80 mm / 25.4 × 100 dpi is 314.96 pixels across, and 100 mm gives 393.7 down; the two
        // pixels of play allow for the device's rounding.
        EXPECT_NEAR(page.Bitmap.width(), 315, 2);
        EXPECT_NEAR(page.Bitmap.height(), 394, 2);
        EXPECT_EQ(page.Info.ImageWidth, page.Bitmap.width());
        EXPECT_EQ(page.Info.ImageLength, page.Bitmap.height());
        EXPECT_EQ(page.Info.PixelType, c.type);
        EXPECT_EQ(page.Info.BitsPerPixel, c.bits);
        EXPECT_DOUBLE_EQ(page.Info.XResolution, 100);
        // The bitmap keeps whole dots per metre: 100 dpi is stored as about 3937, and 3937 ×
        // 0.0254 = 99.9998, hence the rounding.
        EXPECT_EQ(qRound(page.Bitmap.dotsPerMeterX() * 0.0254), 100);
        // The mask drops the alpha byte. pixel() looks a 1-bit index up in the colour table, so
        // this checks the colour black and not the bit.
        EXPECT_EQ(page.Bitmap.pixel(10, 10) & 0xFFFFFF, 0u);
        // The last pixel shows that the rows were filled to the end of the page.
        EXPECT_EQ(page.Bitmap.pixel(page.Bitmap.width() - 1, page.Bitmap.height() - 1) & 0xFFFFFF, 0u);
    }
}

TEST_F(ScanDeviceTest, TheDocumentFeederRunsUntilItIsEmpty)
{
    EXPECT_FALSE(m_lib.FeedsPages());
    ASSERT_TRUE(m_lib.SetChoice("source", QStringLiteral("Automatic Document Feeder")));
    EXPECT_TRUE(m_lib.FeedsPages());
    ASSERT_TRUE(m_lib.SetPixelType(ScanPixelBw));
    int pages = 0;
    RScanPage page;
    QString error;
    RScanStatus status;
    // The feeder gives ten pages, and the eleventh read says NoDocs. The bound of 50 ends the loop
    // for a feeder that never empties; status is then still Good and the check below fails.
    while ((status = m_lib.ReadPage(page, error)) == RScanStatus::Good && pages < 50)
        ++pages;
    m_lib.EndRun();
    EXPECT_EQ(status, RScanStatus::NoDocs);
    EXPECT_EQ(pages, 10);
}

TEST_F(ScanDeviceTest, ACancelledRunDeliversNothingAndTheNextRunScansAgain)
{
    // Cancelled before any page is read: ReadPage has to heed a request that is already waiting,
    // and EndRun has to clear it for the next run.
    m_lib.Cancel();
    RScanPage page;
    QString error;
    EXPECT_EQ(m_lib.ReadPage(page, error), RScanStatus::Cancelled);
    EXPECT_TRUE(page.Bitmap.isNull());
    m_lib.EndRun();
    EXPECT_EQ(m_lib.ReadPage(page, error), RScanStatus::Good) << qPrintable(error);
    m_lib.EndRun();
}

TEST(Scan, OnlyOneLibraryIsInitialisedAtATimeAndAMissingLibraryLoadsNothing)
{
    CRScanLib first;
    ASSERT_TRUE(first.Load() && first.Init());
    CRScanLib second;
    ASSERT_TRUE(second.Load());
    // Loading twice is allowed; only the initialisation is exclusive, and the same object succeeds
    // once the first has ended SANE.
    EXPECT_FALSE(second.Init());
    first.Exit();
    EXPECT_TRUE(second.Init());
    second.Unload();
    EXPECT_FALSE(second.IsLoaded());

    // The file name is static and so outlasts this object; it is set back to empty below for later
    // tests.
    CRScanLib::SetLibraryFile(QStringLiteral("/nonexistent/libsane.so.1"));
    CRScanLib missing;
    EXPECT_FALSE(missing.Load());
    // Init and Devices must bear being called after a failed Load.
    EXPECT_FALSE(missing.Init());
    EXPECT_TRUE(missing.Devices().empty());
    CRScanLib::SetLibraryFile({});
}

TEST(Scan, WithoutAConfigurationGivenTheProgramsOwnListsNoBackEnd)
{
    const QByteArray given = qgetenv("SANE_CONFIG_DIR");
    // The test main's folder would otherwise be honoured, and the program's own would not be used.
    qunsetenv("SANE_CONFIG_DIR");
    {
        CRScanLib lib;
        ASSERT_TRUE(lib.Load() && lib.Init());
        // Init itself puts the folder into the environment, where SANE looks for it.
        EXPECT_EQ(qgetenv("SANE_CONFIG_DIR"), QFile::encodeName(CRScanLib::ConfigDir()));
        QFile list(CRScanLib::ConfigDir() + QStringLiteral("/dll.conf"));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        for (const QByteArray& line : list.readAll().split('\n'))
            EXPECT_TRUE(line.trimmed().isEmpty() || line.startsWith('#')) << line.constData();
        EXPECT_TRUE(lib.Devices().empty());
    }
    qputenv("SANE_CONFIG_DIR", given);
}
