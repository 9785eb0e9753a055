// The open drawing and its image through the image interface: files opened by the imaging code
// that started (or none without it), the turned coordinate spaces, page names and enhancement
// kept per stored drawing and the grab of a bilevel page's own bits.
#include "model/drawing/SorbelDwg.h"

#include "model/drawing/DwgVwMap.h"
#include "model/drawing/tests/DwgTestStores.h"
#include "foundation/MsgBox.h"
#include "model/search/PSrchBitmap.h"

#include <gtest/gtest.h>

namespace {

// Drawings open their files through the one installed imaging object. It is a member of the
// fixture, so TearDown takes it out before the member is destroyed and no drawing can reach it
// afterwards.
class DwgImgTest : public ::testing::Test {
protected:
    void SetUp() override { SetDwgImaging(&imaging); }
    void TearDown() override { SetDwgImaging(nullptr); }

    RFakeImaging imaging;
};

}  // namespace

TEST_F(DwgImgTest, ALooseFileOpensThroughTheImagingCodeAndNamesTheDrawing)
{
    CSorbelDwg dwg;
    // An ID is set before the load so that the check below can show the load dropping it.
    dwg.SetID(QStringLiteral("5.1"));
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("/plans/800x600.tif"), 0), 1);
    ASSERT_TRUE(dwg.GetImg());
    EXPECT_EQ(imaging.Opened, QStringList{QStringLiteral("/plans/800x600.tif")});
    const RECT r = dwg.GetImgRect();
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(dwg.GetDpiX(), 200);
    // At 200 dpi the 600 pixels of height make 3 inches and the 800 pixels of width make 4, hence
    // 3Hx4W.
    EXPECT_EQ(dwg.GetPageSizeText(), QLatin1String("3Hx4W"));
    EXPECT_EQ(dwg.GetVals().Desc, QLatin1String("800x600"));
    EXPECT_EQ(dwg.GetVals().Type, QLatin1String(".tif"));
    EXPECT_TRUE(dwg.GetID().isEmpty()) << "a loose file has no record";
    EXPECT_TRUE(dwg.IsRasterImg());
}

TEST_F(DwgImgTest, AFileThatDoesNotOpenAsksWhetherToGoOnWithoutTheImage)
{
    struct Case {
        bool withImaging;
        int answer;
        int opened;
    };
    // The first two cases give the imaging code a file it does not open and answer No, then Yes.
    // The third names a file that would open, but no imaging code is installed, and the user must
    // get the same question.
    for (const Case c : {Case{true, IDNO, 0}, Case{true, IDYES, 1}, Case{false, IDYES, 1}}) {
        SetDwgImaging(c.withImaging ? &imaging : nullptr);
        // A new recorder for each case, so that Texts holds the question of this load alone.
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(c.answer);
        CSorbelDwg dwg;
        const QString path = c.withImaging ? QStringLiteral("/plans/notes.txt") : QStringLiteral("/plans/800x600.tif");
        EXPECT_EQ(dwg.LoadImage(path, 0), c.opened);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Do you want to open the drawing without the image?")});
        EXPECT_FALSE(dwg.GetImg());
        // The file name stays with the drawing if the user goes on without the image; after a No
        // it is empty.
        EXPECT_EQ(dwg.GetVals().File, c.opened ? path : QString());
    }
}

TEST_F(DwgImgTest, AQuarterTurnOfTheImageTurnsTheCoordinateSpaces)
{
    CSorbelDwg dwg;
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("800x600.tif"), 0), 1);
    // With -1 the question is about the image as it is shown now; an angle asks about the page at
    // that rotation, whatever the present turn is. So 800x600 stays wide at 0 and tall at 270 even
    // after the quarter turn.
    EXPECT_TRUE(dwg.IsLandscapeAt(-1));
    dwg.SetImgRotation(90);
    EXPECT_EQ(dwg.GetImgRotation(), 90);
    EXPECT_FALSE(dwg.IsLandscapeAt(-1)) << "shown as it is turned now";
    EXPECT_TRUE(dwg.IsLandscapeAt(0));
    EXPECT_FALSE(dwg.IsLandscapeAt(270));
    // There and back must give the starting point. A mapping that did nothing would pass that too,
    // so the x value is also checked to have changed.
    const POINT img = dwg.DwgToImg(100, 50);
    const POINT back = dwg.ImgToDwg(img.x, img.y);
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, 50);
    EXPECT_NE(img.x, 100);
    // 100 wide and 50 high before the turn. The expected positive extents of 50 and 100 also
    // require the corners to be back in order after the mapping.
    RECT rect{10, 20, 110, 70};
    dwg.DwgToImgRect(rect);
    EXPECT_EQ(rect.Width(), 50) << "the rectangle turns with the page";
    EXPECT_EQ(rect.Height(), 100);
    CRXlateList list;
    EXPECT_TRUE(dwg.AppendRotateToImg(list));
}

TEST_F(DwgImgTest, PageNamesOfAStoredDrawingComeFromItsStoreElseFromTheFileWhichTheStoreThenKeeps)
{
    RMemDwgStore store;
    CSorbelDwg dwg(&store);
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("400x300.pdf"), 0), 1);
    // The ID follows the load because opening a loose file clears it. With an ID the drawing
    // counts as stored and its store is asked for the names.
    dwg.SetID(QStringLiteral("5.1"));
    auto* img = static_cast<RFakeImg*>(dwg.GetImg());
    // The file names one page while the drawing has two, so page 1 gets an empty name and the list
    // handed to the store is filled up to two entries.
    img->PageNames = QStringList{QStringLiteral("A1")};
    dwg.LoadPageNames();
    EXPECT_EQ(dwg.GetPageName(0), QLatin1String("A1"));
    EXPECT_EQ(dwg.GetPageName(1), QString());
    EXPECT_EQ(store.PageDescs.value(QStringLiteral("5.1")), (QStringList{QStringLiteral("A1"), QString()}));

    // The image still holds A1, so reading Roof for page 1 shows that names in the store win over
    // those of the file.
    store.PageDescs.insert(QStringLiteral("5.1"), {QStringLiteral("Ground"), QStringLiteral("Roof")});
    dwg.LoadPageNames();
    EXPECT_EQ(dwg.GetPageName(1), QLatin1String("Roof"));

    CSorbelDwg onePage(&store);
    ASSERT_EQ(onePage.LoadImage(QStringLiteral("400x300.tif"), 0), 1);
    onePage.LoadPageNames();
    EXPECT_FALSE(onePage.HasPageNames()) << "one page is named by the drawing itself";
}

TEST_F(DwgImgTest, TheEnhancementOfAStoredPageIsKeptByItsStore)
{
    RMemDwgStore store;
    CSorbelDwg dwg(&store);
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("400x300.tif"), 0), 1);
    dwg.SetID(QStringLiteral("5.1"));
    dwg.GetImg()->SetEnhance(2, 30);
    dwg.SaveEnh();
    EXPECT_EQ(store.Enhancements.value(RMemDwgStore::PageKey(QStringLiteral("5.1"), 0)), qMakePair(2, 30));
    // The image gets other values after the save, so finding mode 2 and level 30 again proves that
    // ApplyEnh fetched them from the store.
    dwg.GetImg()->SetEnhance(1, 80);
    dwg.ApplyEnh();
    EXPECT_EQ(dwg.GetImg()->GetEnhanceMode(), 2);
    EXPECT_EQ(dwg.GetImg()->GetEnhanceLevel(), 30);
}

TEST_F(DwgImgTest, AGrabOfABilevelRasterPageReadsItsOwnBits)
{
    CSorbelDwg dwg;
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("64x32.tif"), 0), 1);
    // The cast relies on the imaging object installed by SetUp, whose images are of this type.
    auto* img = static_cast<RFakeImg*>(dwg.GetImg());
    // A new page has all its bits clear, which counts as black here, and a set bit is white. The
    // leftmost pixel of a byte is its highest bit: x 8 is byte 1 with mask 0x80, x 15 the same
    // byte with mask 0x01.
    img->Page = NewPageDib(64, 32, 1);
    // Every pixel black but row 5 from x 8 on, which is white.
    for (int x = 8; x < 64; ++x)
        img->Page.TopRow(5)[x >> 3] |= BYTE(0x80 >> (x & 7));
    CPSrchBitmap mask;
    POINT origin{};
    // Right and bottom are excluded, so 4 to 20 by 4 to 8 gives a mask of 16 by 4. Its pixels
    // count from the corner of the grab: (3, 1) is x 7 of row 5 on the page, and (4, 1) is x 8 of
    // the same row.
    EXPECT_EQ(dwg.GrabImgRect({4, 4, 20, 8}, mask, 128, &origin), 0) << "the page's own bits";
    EXPECT_EQ(mask.GetWidth(), 16);
    EXPECT_EQ(mask.GetHeight(), 4);
    EXPECT_TRUE(mask.IsOn(0, 0));
    EXPECT_TRUE(mask.IsOn(3, 1)) << "x 7 of row 5 is black";
    EXPECT_FALSE(mask.IsOn(4, 1)) << "x 8 of row 5 is white";
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, 4);
    CPSrchBitmap rendered;
    // An empty page bitmap takes the page's own bits away, so the same call has to render the page
    // and answers 1. The origin may be left out with nullptr.
    img->Page = CRPageDib();
    EXPECT_EQ(dwg.GrabImgRect({0, 0, 16, 16}, rendered, 128, nullptr), 1) << "rendered without own bits";
    EXPECT_EQ(rendered.GetWidth(), 16);
}
