// The comparison overlay over a project database: saving writes the new page as shown to the
// converted file and stores the record; the scale ratio of the two pages' page scales and the
// inputs it refuses.
#include "drawing/display/DwgCmpOvl.h"

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/imaging/SorbelImgTiff.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QFileInfo>

namespace {

QString BlankTiff(const QString& path, int width, int height)
{
    imgtest::TiffPage page;
    page.width = width;
    page.height = height;
    page.compression = 4;
    page.pixels = QByteArray(qsizetype((width + 7) / 8) * height, '\0');
    // One ink block near the top left, so that a turn shows in the written file.
    for (int y = 10; y < 20; ++y)
        page.pixels[qsizetype(y) * ((width + 7) / 8) + 1] = char(0xFF);
    EXPECT_TRUE(imgtest::WriteTiff(path, {page}));
    return path;
}

CRScale Quarter(double dwgDist, int actUom = ScaleFoot)
{
    CRScale s;
    s.Unset = 0;
    s.DwgDist = dwgDist;
    s.DwgUom = ScaleInch;
    s.ActDist = 1;
    s.ActUom = actUom;
    return s;
}

class DwgCmpSaveTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"));
        const QString dir = vrnotest::MakeTempFolder();
        const QString oldFile = BlankTiff(dir + QStringLiteral("/ground.tif"), 800, 600);
        newFile = BlankTiff(dir + QStringLiteral("/ground-rev2.tif"), 800, 600);
        for (const char* id : {"5.1", "5.2"}) {
            ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QString::fromLatin1(id)},
                                                        {"ProjID", QStringLiteral("5")},
                                                        {"DocFile", QString::fromLatin1(id) == "5.1" ? oldFile : newFile}}),
                      0);
        }
        ASSERT_EQ(dwg.LoadImage(oldFile, 0), 1);
        dwg.SetID(QStringLiteral("5.1"));
        dwg.SetProjID(QStringLiteral("5"));
        record.OldDwgID = QStringLiteral("5.1");
        record.NewProjID = QStringLiteral("5");
        record.NewDwgID = QStringLiteral("5.2");
        record.NewFile = newFile;
        record.NewDpi = 200;
    }

    void StoreNewPageScale(const CRScale& scale)
    {
        CRScaleDet det;
        det.SetDwgID(QStringLiteral("5.2"));
        det.ID = QStringLiteral("5.20");
        det.Page = 0;
        det.Scale = scale;
        QString error;
        ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    }

    CRDwgCmpOvl* Open(bool align)
    {
        EXPECT_EQ(dwg.OpenDwgCmp(record, align), 1);
        return static_cast<CRDwgCmpOvl*>(dwg.GetOverlay());
    }

    RMsgBoxRecorder boxes;
    QString newFile;
    CSorbelDwg dwg;
    CSbvDwgCmp record;
};

}  // namespace

TEST_P(DwgCmpSaveTest, SavingAnAlignmentWritesTheTurnedNewPageAndAddsTheRecord)
{
    CRDwgCmpOvl* overlay = Open(true);
    ASSERT_TRUE(overlay);
    overlay->SetNewRotation(90);
    ASSERT_EQ(overlay->Save(), 1) << qPrintable(boxes.Texts().join('|'));
    const CSbvDwgCmp& saved = overlay->GetRecord();
    EXPECT_FALSE(overlay->IsAligning());
    ASSERT_FALSE(saved.DwgCmpID.isEmpty());
    const QString tail = saved.DwgCmpID.section(QLatin1Char('.'), 1);
    EXPECT_EQ(saved.CvtFile, m_folder + QStringLiteral("/p5/VeltranoTemp/ground-") + tail + QStringLiteral(".dwgcmp"));
    EXPECT_EQ(saved.CvtRotation, 90);

    // The file holds the page as it was shown: turned, one bit per pixel.
    auto written = std::make_unique<CSorbelImgTiff>();
    ASSERT_TRUE(written->OpenTiff(saved.CvtFile));
    ASSERT_TRUE(written->LoadPage(0));
    EXPECT_TRUE(written->IsBilevel());
    // Turned: 600 wide (rows of 1-bit pages widen to whole words) and 800 high.
    EXPECT_GE(written->GetWidth(), 600);
    EXPECT_LT(written->GetWidth(), 640);
    EXPECT_GE(written->GetHeight(), 800);
    EXPECT_LT(written->GetHeight(), 808);

    ASSERT_EQ(m_mgr->SeekDwgCmp(saved.DwgCmpID, 0), 1);
    CSbvDwgCmp stored;
    m_mgr->ReadDwgCmp(stored);
    EXPECT_EQ(stored.CvtFile, saved.CvtFile);
    EXPECT_EQ(stored.CvtRotation, 90);
    EXPECT_EQ(stored.NewRelRotate, 90);

    // Opened again, the converted file is shown without reading the new file.
    ASSERT_TRUE(QFile::remove(newFile));
    dwg.EndDwgCmp();
    ASSERT_EQ(dwg.OpenDwgCmp(stored, false), 1);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
}

TEST_P(DwgCmpSaveTest, AComparisonWithoutAnOldDrawingIsNotSaved)
{
    record.OldDwgID.clear();
    CRDwgCmpOvl* overlay = Open(true);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->Save(), 0);
    CSbvDwgCmpPtrArray cmps;
    m_mgr->ListDwgCmps(QStringLiteral("5.1"), -1, cmps);
    EXPECT_TRUE(cmps.empty());
}

TEST_P(DwgCmpSaveTest, TheScaleRatioNeedsTwoPageScalesToScaleInOneUnitAndAResolution)
{
    dwg.SetPageScale(Quarter(0.25), 0);
    // No page scale on the new page yet.
    CRDwgCmpOvl* overlay = Open(true);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->ComputeScaleRatio(), 0);
    EXPECT_FALSE(overlay->ApplyScaleRatio());

    // At 200 dpi against the old page's resolution the two 1/4" scales give a ratio.
    StoreNewPageScale(Quarter(0.125));
    const double ratio = overlay->ComputeScaleRatio();
    EXPECT_GT(ratio, 0);
    EXPECT_TRUE(std::isfinite(ratio));
    EXPECT_TRUE(overlay->ApplyScaleRatio());
    EXPECT_DOUBLE_EQ(overlay->GetRecord().Scale, ratio);
    EXPECT_EQ(overlay->GetScaleRatio(), 0);

    // Refused: a new page scale in another real unit, or not to scale.
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        QString error;
        CRScaleDet det;
        ASSERT_EQ(m_mgr->GetPageScale(QStringLiteral("5.2"), 0, &det), 1);
        ASSERT_EQ(m_mgr->DeleteDetailScale(det, error), 1) << qPrintable(error);
        CRScale other = Quarter(0.125, metric ? ScaleMeter : ScaleFoot);
        if (!metric)
            other.SetNotToScale(1);
        StoreNewPageScale(other);
        EXPECT_EQ(overlay->ComputeScaleRatio(), 0);
    }
}

TEST_P(DwgCmpSaveTest, WithoutTheNewResolutionNoRatioIsFound)
{
    dwg.SetPageScale(Quarter(0.25), 0);
    StoreNewPageScale(Quarter(0.125));
    record.NewDpi = 0;
    CRDwgCmpOvl* overlay = Open(false);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->ComputeScaleRatio(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DwgCmpSaveTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
