// The PDF back end through the factory: passwords, page sizes and turns, rendering, scanned
// one-image documents, page names from bookmarks, and the coordinates between pixels and points.
#include "drawing/imaging/SorbelImgBmp.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

using imgtest::IsWhite;
using imgtest::PdfBuilder;

namespace {

// A one-page scan: one 1-bit grey image over the whole Letter page, white with a black box in
// image rows 100 … 199 and columns 50 … 249.
QByteArray ScanPdf(int w, int h, const QByteArray& placement = "612 0 0 792 0 0", const QByteArray& extra = "",
                   const PdfBuilder::Encryption* encryption = nullptr)
{
    const int rowBytes = (w + 7) / 8;
    // In this grey image a set bit is white, so the rows start as paper, unused end bits included,
    // and the box clears its bits.
    QByteArray samples(qsizetype(rowBytes) * h, char(0xFF));
    // The box is clipped to the image: a 16 × 16 scan has no black pixel at all.
    for (int y = 100; y < 200 && y < h; ++y) {
        for (int x = 50; x < 250 && x < w; ++x)
            samples[qsizetype(y) * rowBytes + x / 8] = char(samples[qsizetype(y) * rowBytes + x / 8] & ~(0x80 >> (x % 8)));
    }
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    const int page = pdf.Reserve();
    const int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height " +
                                        QByteArray::number(h) +
                                        " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /FlateDecode",
                                    imgtest::Deflate(samples));
    const int font = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // An image fills the unit square, which the placement matrix stretches over the page; a
    // negative height turns it upside down. The extra text is drawn after the image as further
    // page content.
    const int contents = pdf.AddStream("", "q " + placement + " cm /Im0 Do Q " + extra);
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + QByteArray::number(page) + " 0 R] /Count 1 >>");
    pdf.Set(page, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                      QByteArray::number(contents) + " 0 R /Resources << /XObject << /Im0 " +
                      QByteArray::number(image) + " 0 R >> /Font << /F1 " + QByteArray::number(font) +
                      " 0 R >> >> >>");
    return pdf.Build(catalog, encryption);
}

// A Letter page with a black one-inch square whose top-left corner is one inch from the
// page's top-left corner.
const QByteArray kSquare = "0 0 0 rg 72 648 72 72 re f";

// Each test gets its own folder, password memory and message record. The memory is installed
// globally for the length of a test and taken out in TearDown, before the member it points to is
// destroyed.
class PdfBackEnd : public ::testing::Test {
protected:
    void SetUp() override { SetDwgPswdMgr(&m_passwords); }
    void TearDown() override { SetDwgPswdMgr(nullptr); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir + "/" + name;
        // An ASSERT cannot stand in a function that returns a value, so a failed write is reported
        // and the test goes on.
        EXPECT_TRUE(vrnotest::WriteFile(path, bytes));
        return path;
    }

    // The reference cast throws when the image is of another kind, which fails the test at once.
    static CSorbelImgPdf& Pdf(const std::unique_ptr<CSorbelImg>& img) { return dynamic_cast<CSorbelImgPdf&>(*img); }

    QString m_dir = vrnotest::MakeTempFolder("pdf");
    imgtest::TestPswdMgr m_passwords;
    RMsgBoxRecorder m_messages;
};

// The limit leaves room for smoothed edges, so the tests look at pixels well inside or outside a
// shape.
bool IsBlack(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

TEST_F(PdfBackEnd, LetterPageAtThreeHundredDotsAndItsTurn)
{
    const QString path = Write("letter.PDF", imgtest::OnePagePdf(612, 792, kSquare));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img) << m_messages.Texts().join("|").toStdString();
    EXPECT_EQ(img->GetKind(), CSorbelImg::KindPdf);
    EXPECT_EQ(img->GetDefaultExt(), ".pdf");
    // 612 points are 8.5 inches, or 2550 pixels at 300 dots per inch; 792 points are 11 inches, or
    // 3300 pixels.
    EXPECT_EQ(img->GetWidth(), 2550);
    EXPECT_EQ(img->GetHeight(), 3300);
    EXPECT_EQ(img->GetCurPage(), 0);
    EXPECT_FALSE(img->IsBilevel());
    EXPECT_FALSE(img->SaveTiff(m_dir + "/no.tif", 1));
    ASSERT_TRUE(img->SetRotation(90));
    EXPECT_EQ(img->GetWidth(), 3300);
    EXPECT_EQ(img->GetHeight(), 2550);
    // The turn exchanges width and height, while the unrotated size still reports the page as it
    // was loaded.
    EXPECT_EQ(img->GetUnrotatedSize(), (SIZE{2550, 3300}));
    ASSERT_TRUE(img->SetRotation(0));
    EXPECT_EQ(img->GetWidth(), 2550);
    EXPECT_FALSE(img->LoadPage(1));
    // A page that does not exist is refused, and the current page stays the one loaded before.
    EXPECT_EQ(img->GetCurPage(), 0);
}

TEST_F(PdfBackEnd, RendersTheSourceRectangleAtEveryTurn)
{
    const QString path = Write("square.pdf", imgtest::OnePagePdf(612, 792, kSquare));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    // The square covers page pixels 300 … 600 both ways; a turn moves it with the page.
    struct TurnCase {
        int rotation;
        RECT square;
    };
    // The turns are clockwise. At 90 degrees the page is 3300 wide and a pixel (x, y) moves to
    // (3300 - y, x), so the rows 300 to 600 become the columns 2700 to 3000 and the old columns
    // become the rows. At 180 degrees both axes are mirrored: 2550 - 600 = 1950 and 3300 - 600 =
    // 2700.
    for (const TurnCase c : {TurnCase{0, {300, 300, 600, 600}}, TurnCase{90, {2700, 300, 3000, 600}},
                             TurnCase{180, {1950, 2700, 2250, 3000}}, TurnCase{270, {300, 1950, 600, 2250}}}) {
        ASSERT_TRUE(img->SetRotation(c.rotation));
        // Both flag values must put the square in the same place.
        for (int flag : {0, 1}) {
            QImage view(200, 200, QImage::Format_RGB32);
            view.fill(Qt::white);
            {
                QPainter dc(&view);
                // A 1:1 view whose top-left corner is 50 pixels before the square's.
                const RECT src{c.square.left - 50, c.square.top - 50, c.square.left + 150, c.square.top + 150};
                ASSERT_TRUE(img->Render(dc, {0, 0, 200, 200}, src, flag));
            }
            // The square starts at 50 in the view and runs on past its edge, so 45 is still paper
            // while 55 and 195 are black. The probes keep five pixels from each edge to allow for
            // rounding.
            EXPECT_FALSE(IsBlack(view, 45, 45)) << c.rotation << " flag " << flag;
            EXPECT_TRUE(IsBlack(view, 55, 55)) << c.rotation << " flag " << flag;
            EXPECT_TRUE(IsBlack(view, 195, 195)) << c.rotation << " flag " << flag;
        }
    }
}

TEST_F(PdfBackEnd, BitmapsAndConversionsGoThroughRendering)
{
    const QString path = Write("conv.pdf", imgtest::OnePagePdf(612, 792, kSquare));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    img->ResetSrcRect();
    const CRPageDib shown = img->MakeBitmap(255, 330);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown.BitCount(), 32);
    // The bitmap is larger than asked for: the width goes up to a multiple of 32 (255 to 256) and
    // the height to a multiple of 8 (330 to 336).
    EXPECT_EQ(shown.Width(), 256);
    EXPECT_EQ(shown.Height(), 336);
    // At a tenth of the size the square covers about 30 to 60 both ways, so 45 is inside and 20 is
    // outside. A pixel takes four bytes, hence the factor in the index.
    EXPECT_LT(shown.TopRow(45)[45 * 4], 64);
    EXPECT_GT(shown.TopRow(20)[20 * 4], 192);

    // The area is given in page pixels. The square begins at 300, which is 50 in the cut-out
    // bitmap, so 10 is paper and 80 is black.
    const RECT area{250, 250, 350, 350};
    const CRPageDib bw = img->MakeThresholdBitmap(128, &area);
    ASSERT_TRUE(bw);
    EXPECT_TRUE(IsWhite(bw, 10, 10));
    EXPECT_FALSE(IsWhite(bw, 80, 80));
    const CRPageDib dither = img->MakeDitherBitmap(&area);
    ASSERT_TRUE(dither);
    EXPECT_TRUE(IsWhite(dither, 10, 10));
    EXPECT_FALSE(IsWhite(dither, 80, 80));

    const QString tiff = m_dir + "/conv.tif";
    // WriteTiff works for a PDF page, unlike SaveTiff, which the Letter page test expects to
    // refuse. The file read back is a 1-bit page with padded sizes: 2550 becomes 2560 and 3300
    // becomes 3304.
    ASSERT_TRUE(img->WriteTiff(tiff, 1));
    const auto back = OpenDwgImgPage(tiff, true, 0);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsBilevel());
    EXPECT_EQ(back->GetWidth(), 2560);
    EXPECT_EQ(back->GetHeight(), 3304);
    const CRPageDib& page = dynamic_cast<CSorbelImgBmp&>(*back).GetPageDib();
    // The square covers 300 to 600, so both probes are far enough from its edges for the four
    // added rows not to matter.
    EXPECT_FALSE(IsWhite(page, 450, 450));
    EXPECT_TRUE(IsWhite(page, 250, 250));
}

TEST_F(PdfBackEnd, WrongPasswordIsToldAndAskedAgainTheRightOneRemembered)
{
    PdfBuilder::Encryption lock;
    lock.userPassword = "secret";
    const QString path = Write("locked.pdf", imgtest::OnePagePdf(612, 792, kSquare, "<< >>", &lock));
    // Nothing is remembered yet, so the first request, made with useRemembered set, already takes
    // "wrong" from the queue; the second takes "secret".
    m_passwords.answers = {"wrong", "secret"};
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetWidth(), 2550);
    EXPECT_EQ(m_messages.Texts(), QStringList{"Invalid Password"});
    // The remembered password is asked for once; after a failure the next request must go past it,
    // or the same wrong password would come back for ever.
    EXPECT_EQ(m_passwords.asked, (std::vector<bool>{true, false}));
    // Remember is called after the password has opened the file, so "wrong" is not stored.
    EXPECT_EQ(m_passwords.rememberCalls, 1);
    EXPECT_EQ(m_passwords.remembered, "secret");

    // The remembered password opens it again without a prompt.
    m_messages.Clear();
    m_passwords.asked.clear();
    // The queue is empty by now, so the open can succeed only with the remembered password.
    EXPECT_TRUE(OpenDwgImgPage(path, true, 0));
    EXPECT_TRUE(m_messages.Texts().isEmpty());
    EXPECT_EQ(m_passwords.asked, std::vector<bool>{true});
}

TEST_F(PdfBackEnd, StalePasswordLeadsToThePromptAndCancelEndsTheOpen)
{
    PdfBuilder::Encryption lock;
    lock.userPassword = "secret";
    const QString path = Write("stale.pdf", imgtest::OnePagePdf(612, 792, kSquare, "<< >>", &lock));
    // The first request returns the stale password, which fails and is reported; the second leaves
    // the memory aside and takes "secret" from the queue.
    m_passwords.remembered = "stale";
    m_passwords.answers = {"secret"};
    EXPECT_TRUE(OpenDwgImgPage(path, true, 0));
    EXPECT_EQ(m_messages.Texts(), QStringList{"Invalid Password"});

    m_messages.Clear();
    // The successful open above has stored "secret", so the memory must be emptied as well, or the
    // file would open without a prompt.
    m_passwords.remembered.clear();
    m_passwords.answers.clear();
    EXPECT_FALSE(OpenDwgImgPage(path, true, 0));
    // A cancelled prompt brings the general message about the file, and no word about a wrong
    // password.
    EXPECT_EQ(m_messages.Texts(), QStringList{QString("\"%1\" is not a valid image file").arg(path)});

    SetDwgPswdMgr(nullptr);
    m_passwords.answers = {"secret"};
    EXPECT_FALSE(OpenDwgImg(path, false));
    // With no password memory installed the open fails without asking, so the answer is still in
    // the queue.
    EXPECT_EQ(m_passwords.answers.size(), 1);
}

TEST_F(PdfBackEnd, OneImageScanBecomesARasterPage)
{
    const QString path = Write("scan.pdf", ScanPdf(1700, 2200));
    int state = 0;
    const auto img = OpenDwgImgPage(path, true, 0, &state);
    ASSERT_TRUE(img);
    // State 2 reports that the document was turned into a raster page.
    EXPECT_EQ(state, 2);
    EXPECT_EQ(img->GetKind(), CSorbelImg::KindRaster);
    EXPECT_TRUE(img->IsBilevel());
    EXPECT_FALSE(img->IsConvertLocked());
    int x = 0;
    int y = 0;
    img->GetResolution(&x, &y);
    // The resolution follows from the image and the page: 1700 pixels over 8.5 inches and 2200
    // over 11 inches are both 200 dots per inch.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 200);
    // 1700 goes up to 1728, the next multiple of 32; 2200 is already a multiple of 8 and stays.
    EXPECT_EQ(img->GetWidth(), 1728);
    EXPECT_EQ(img->GetHeight(), 2200);
    const CRPageDib& dib = dynamic_cast<CSorbelImgBmp&>(*img).GetPageDib();
    // The box covers rows 100 to 199, so row 110 is black and row 210 is paper again. No rows were
    // added on top, so image rows and bitmap rows agree.
    EXPECT_FALSE(IsWhite(dib, 60, 110));
    EXPECT_TRUE(IsWhite(dib, 60, 210));
    EXPECT_TRUE(IsWhite(dib, 1699, 2199));

    // State 1 keeps the document as a PDF without looking at it again.
    state = 1;
    const auto kept = OpenDwgImgPage(path, true, 0, &state);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetKind(), CSorbelImg::KindPdf);
    EXPECT_EQ(state, 1);
}

TEST_F(PdfBackEnd, ScanPlacementsSizesAndPermissions)
{
    // Placed upside down, the image's first row is the page's bottom row.
    const auto flipped = OpenDwgImgPage(Write("flip.pdf", ScanPdf(1700, 2200, "612 0 0 -792 0 792")), true, 0);
    ASSERT_TRUE(flipped);
    const CRPageDib& f = dynamic_cast<CSorbelImgBmp&>(*flipped).GetPageDib();
    // Turned upside down, image row r becomes row 2199 - r, which puts the box in rows 2000 to
    // 2099; row 2090 lies inside it.
    EXPECT_FALSE(IsWhite(f, 60, 2200 - 110));
    EXPECT_TRUE(IsWhite(f, 60, 110));

    // 1001 × 1001 pixels: the widened and rounded sizes.
    const auto square = OpenDwgImgPage(Write("sq.pdf", ScanPdf(1001, 1001)), true, 0);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->GetWidth(), 1024);
    EXPECT_EQ(square->GetHeight(), 1008);

    // A second object (a text) keeps it a PDF.
    int state = 0;
    const auto text = OpenDwgImgPage(Write("text.pdf", ScanPdf(1700, 2200, "612 0 0 792 0 0",
                                                               "BT /F1 12 Tf 72 72 Td (Hi) Tj ET")),
                                     true, 0, &state);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetKind(), CSorbelImg::KindPdf);
    // State 1 is what the caller can hand back at the next open to skip the look at the page.
    EXPECT_EQ(state, 1);

    PdfBuilder::Encryption noPrint;
    // Clears the print permission, the bit of value 4, and so turns -4 into -8. The user password
    // is empty, so the file opens without a prompt.
    noPrint.permissions = -4 & ~4;
    const auto locked = OpenDwgImgPage(Write("noprint.pdf", ScanPdf(1700, 2200, "612 0 0 792 0 0", "", &noPrint)),
                                       true, 0);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->GetKind(), CSorbelImg::KindRaster);
    // The missing permission does not stop the conversion to a raster page; it shows up as the
    // convert lock.
    EXPECT_TRUE(locked->IsConvertLocked());

    // The default permissions keep the print bit, so an encrypted file alone does not set the
    // lock.
    PdfBuilder::Encryption allowed;
    const auto open = OpenDwgImgPage(Write("print.pdf", ScanPdf(1700, 2200, "612 0 0 792 0 0", "", &allowed)), true, 0);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->IsConvertLocked());
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// The page bitmap of a scan is wider and taller than the scan by the padding rules; what it adds
// is paper, and the scan lies in the bitmap's lower rows as a TIFF page's rows do.
TEST_F(PdfBackEnd, ThePaddingOfAScannedPageIsPaper)
{
    struct Case { int w, h, width, height; };
    // The first scan grows in width alone, from 16 to 32. The second grows both ways, from 1000 to
    // 1024 and from 700 to 704.
    for (const Case c : {Case{16, 16, 32, 16}, Case{1000, 700, 1024, 704}}) {
        const auto img = OpenDwgImgPage(Write("pad.pdf", ScanPdf(c.w, c.h)), true, 0);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->GetKind(), CSorbelImg::KindRaster);
        ASSERT_EQ(img->GetWidth(), c.width);
        ASSERT_EQ(img->GetHeight(), c.height);
        const CRPageDib& dib = dynamic_cast<CSorbelImgBmp&>(*img).GetPageDib();
        // The added rows lie above the scan, so the box moves down by this many: with 704 - 700 =
        // 4 it covers rows 104 to 203.
        const int top = c.height - c.h;
        int black = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool inBox = x >= 50 && x < 250 && y >= top + 100 && y < top + 200;
                if (!IsWhite(dib, x, y))
                    ++black;
                if (!inBox) {
                    // An ASSERT stops at the first wrong pixel; an EXPECT could report hundreds of
                    // thousands of them.
                    ASSERT_TRUE(IsWhite(dib, x, y)) << c.w << "x" << c.h << " at " << x << "," << y;
                }
            }
        }
        // The count catches a box that is missing or incomplete, which the check for paper outside
        // it would let pass: 200 × 100 pixels for the large scan, none for the small one.
        EXPECT_EQ(black, c.w > 250 ? 200 * 100 : 0) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(m_messages.Texts().isEmpty());
}

// Pages with bookmarks: entries {title, page, parent (-1 top level), fit to a rectangle}.
struct Mark {
    const char* title;
    int page;
    // The index of the parent in the same list of marks.
    int parent;
    bool fitRect;
};

// The page tree's /Count is the claim given, the page count itself unless told otherwise.
QByteArray BookmarkedPdf(int pageCount, const std::vector<Mark>& marks, qint64 claimedPages = -1)
{
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    const int outlines = pdf.Reserve();
    std::vector<int> pageNums;
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i) {
        const int content = pdf.AddStream("", "0 0 0 RG 10 10 m 100 100 l S");
        const int num = pdf.Add("<< /Type /Page /Parent " + QByteArray::number(pages) +
                                " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(content) + " 0 R >>");
        pageNums.push_back(num);
        kids += QByteArray::number(num) + " 0 R ";
    }
    std::vector<int> nums;
    // Every mark gets its number before any body is written, because a body refers to siblings and
    // children that come later in the list.
    for (size_t i = 0; i < marks.size(); ++i)
        nums.push_back(pdf.Reserve());
    auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
    for (size_t i = 0; i < marks.size(); ++i) {
        const Mark& m = marks[i];
        const int parent = m.parent < 0 ? outlines : nums[size_t(m.parent)];
        QByteArray body = "<< /Title (" + QByteArray(m.title) + ") /Parent " + ref(parent);
        int prev = -1;
        int next = -1;
        int first = -1;
        int last = -1;
        // One pass over the list finds the neighbours with the same parent and the first and last
        // child. In the bookmark test below, "Cover" at index 2 gets "Floor" at 0 as its previous
        // mark, since "Plan" between them has another parent.
        for (size_t j = 0; j < marks.size(); ++j) {
            if (marks[j].parent == m.parent) {
                if (j < i)
                    prev = int(j);
                if (j > i && next < 0)
                    next = int(j);
            }
            if (marks[j].parent == int(i)) {
                if (first < 0)
                    first = int(j);
                last = int(j);
            }
        }
        if (prev >= 0)
            body += " /Prev " + ref(nums[size_t(prev)]);
        if (next >= 0)
            body += " /Next " + ref(nums[size_t(next)]);
        if (first >= 0)
            body += " /First " + ref(nums[size_t(first)]) + " /Last " + ref(nums[size_t(last)]) + " /Count 1";
        body += " /Dest [" + ref(pageNums[size_t(m.page)]) + (m.fitRect ? " /FitR 0 0 100 100]" : " /Fit]") + " >>";
        pdf.Set(nums[size_t(i)], body);
    }
    // The outline root needs its first and last top-level mark, so the list must hold at least one
    // mark with parent -1.
    int firstTop = -1;
    int lastTop = -1;
    for (size_t j = 0; j < marks.size(); ++j) {
        if (marks[j].parent < 0) {
            if (firstTop < 0)
                firstTop = int(j);
            lastTop = int(j);
        }
    }
    pdf.Set(outlines, "<< /Type /Outlines /First " + ref(nums[size_t(firstTop)]) + " /Last " +
                          ref(nums[size_t(lastTop)]) + " /Count " + QByteArray::number(qsizetype(marks.size())) + " >>");
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Outlines " + ref(outlines) + " >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                       QByteArray::number(claimedPages < 0 ? qint64(pageCount) : claimedPages) + " >>");
    return pdf.Build(catalog);
}

TEST_F(PdfBackEnd, BookmarksNamePagesByTheirRules)
{
    const std::vector<Mark> marks = {
        {"Floor", 3, -1, false},
        {"Plan", 3, 0, false},                    // child of Floor: appended
        {"Cover", 0, -1, false},
        {"Inside", 0, 2, false},                  // page index 0 never gets an appended title
        {"Created with MetaPrint", 1, -1, false}, // names nothing
        {"Zoomed", 2, -1, true},
        {"Sheet", 2, -1, false},                  // a plain destination replaces a rectangle one
        {"Detail", 2, 6, true},                   // and is not replaced back
    };
    const QString path = Write("marks.pdf", BookmarkedPdf(5, marks));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetPageCount(), 5);
    const auto names = img->GetPageNames();
    ASSERT_TRUE(names);
    // Page index 3 has two bookmarks, and the child's title follows its parent's after a slash.
    // Pages without a usable bookmark keep an empty name, so the list stays in step with the page
    // numbers.
    EXPECT_EQ(*names, (QStringList{"Cover", "", "Sheet", "Floor/Plan", ""}));

    const auto single = OpenDwgImgPage(Write("one.pdf", BookmarkedPdf(1, {{"Only", 0, -1, false}})), true, 0);
    ASSERT_TRUE(single);
    // A document of one page has no name list, even with a usable bookmark.
    EXPECT_FALSE(single->GetPageNames());
    const auto unnamed = OpenDwgImgPage(Write("meta.pdf", BookmarkedPdf(2, {{"Created with MetaPrint", 1, -1, false}})),
                                        true, 0);
    ASSERT_TRUE(unnamed);
    // When no bookmark gives a name there is no list at all, not a list of empty names.
    EXPECT_FALSE(unnamed->GetPageNames());
}

// A page tree whose count no file could hold: the document has the pages it holds, names them
// and says what it claimed.
TEST_F(PdfBackEnd, APageCountBeyondWhatTheFileHoldsIsCountedOut)
{
    const std::vector<Mark> marks = {{"Cover", 0, -1, false}, {"Plan", 2, -1, false}};
    // One claim is absurd and one is a believable number; both must come down to the three pages
    // that exist.
    for (const qint64 claim : {qint64(2000000000), qint64(1000)}) {
        // The record and the file name are shared by both rounds, so the messages of the first
        // must go before the second.
        m_messages.Clear();
        const QString path = Write("claims.pdf", BookmarkedPdf(3, marks, claim));
        const auto img = OpenDwgImgPage(path, true, 0);
        ASSERT_TRUE(img) << claim;
        EXPECT_EQ(img->GetPageCount(), 3) << claim;
        const auto names = img->GetPageNames();
        ASSERT_TRUE(names) << claim;
        EXPECT_EQ(*names, (QStringList{"Cover", "", "Plan"})) << claim;
        EXPECT_TRUE(img->LoadPage(2));
        // The limit is the real count, so index 3 is refused although the claim would allow it.
        EXPECT_FALSE(img->LoadPage(3));
        // The message comes once for the file; loading pages afterwards adds none.
        ASSERT_EQ(m_messages.Texts().size(), 1) << claim;
        EXPECT_EQ(m_messages.Texts().first(),
                  QStringLiteral("The drawing file \"%1\" is damaged or cut short.\nIts page list claims %2 pages; the "
                                 "file holds 3.")
                      .arg(path)
                      .arg(claim));
    }
}

// A file cut short opens with the pages it still holds, and the user hears which pages could
// not be read; a sound file says nothing.
TEST_F(PdfBackEnd, ACutShortFileNamesThePagesItCannotRead)
{
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    QByteArray kids;
    std::vector<int> contents;
    for (int i = 0; i < 6; ++i) {
        QByteArray lines = "0 0 0 RG 2 w ";
        for (int k = 0; k < 200; ++k)
            lines += QByteArray::number(10 + k * 2) + " 100 m " + QByteArray::number(10 + k * 2) + " 700 l S ";
        // The content is added before its page, so it also comes first in the file. A cut inside
        // the third content therefore loses the third page object too, and everything after it.
        contents.push_back(pdf.AddStream("/Filter /FlateDecode", imgtest::Deflate(lines)));
        const int page = pdf.Add("<< /Type /Page /Parent " + QByteArray::number(pages) +
                                 " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(contents.back()) +
                                 " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    // The catalog and the page tree have the numbers 1 and 2, and Build writes objects in number
    // order. Both survive the cut, so the file still claims six pages.
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 6 >>");
    const QByteArray whole = pdf.Build(catalog);

    const auto sound = OpenDwgImgPage(Write("whole.pdf", whole), true, 0);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetPageCount(), 6);
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join('|').toStdString();

    // Cut inside the content of the third page: the first two are whole, the rest is lost.
    const qsizetype third = whole.indexOf("\n" + QByteArray::number(contents[2]) + " 0 obj");
    ASSERT_GT(third, 0);
    // Forty bytes from the start of the keyword lie inside the compressed data, so the stream has
    // begun but has no end.
    const qsizetype cut = whole.indexOf("stream", third) + 40;
    const QString path = Write("half.pdf", whole.left(cut));
    const auto img = OpenDwgImgPage(path, true, 0);
    ASSERT_TRUE(img) << m_messages.Texts().join('|').toStdString();
    ASSERT_EQ(m_messages.Texts().size(), 1);
    EXPECT_EQ(m_messages.Texts().first(),
              QStringLiteral("The drawing file \"%1\" is damaged or cut short.\nThese pages could not be read whole "
                             "and show blank or in part: 3-6")
                  .arg(path));
    // The first page's lines, 2 points wide every 2 points, fill the page from x = 9 points.
    QImage view(200, 200, QImage::Format_RGB32);
    view.fill(Qt::white);
    {
        QPainter dc(&view);
        // The lines run from 100 to 700 points, which at 300 dots per inch is about pixel rows 383
        // to 2883 from the top, so the rows 400 to 600 shown here are crossed by them.
        EXPECT_TRUE(img->Render(dc, {0, 0, 200, 200}, {0, 400, 200, 600}, 0));
    }
    // The lines begin at 9 points, or 37.5 pixels: column 60 is in the black area and column 20 is
    // still margin.
    EXPECT_TRUE(IsBlack(view, 60, 100)) << "the first page still draws";
    EXPECT_FALSE(IsBlack(view, 20, 100));
}

TEST_F(PdfBackEnd, PixelsAndPointsFollowThePagesOwnRotation)
{
    // Four pages turned 0, 90, 180 and 270 by their /Rotate, each with a small black square
    // at user space (100 … 110, 200 … 210).
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    QByteArray kids;
    for (int r = 0; r < 4; ++r) {
        const int content = pdf.AddStream("", "0 0 0 rg 100 200 10 10 re f");
        const int page = pdf.Add("<< /Type /Page /Parent " + QByteArray::number(pages) +
                                 " 0 R /MediaBox [0 0 612 792] /Rotate " + QByteArray::number(90 * r) +
                                 " /Contents " + QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
    const auto img = OpenDwgImg(Write("rotated.pdf", pdf.Build(catalog)), true);
    ASSERT_TRUE(img);
    CSorbelImgPdf& doc = Pdf(img);
    for (int r = 0; r < 4; ++r) {
        ASSERT_TRUE(doc.LoadPage(r));
        EXPECT_EQ(doc.GetPageRotation(), 90 * r);
        // A quarter or three-quarter turn exchanges the sides, so odd r gives the 3300 pixel
        // width.
        EXPECT_EQ(doc.GetWidth(), (r & 1) ? 3300 : 2550) << r;
        // The centre of the square goes to pixels and back. A pixel is 0.24 points wide, so the
        // round trip may be off by a part of that, hence the limit of 0.2.
        const POINT centre = doc.PointsToPixels(105, 205);
        float px = 0;
        float py = 0;
        doc.PixelsToPoints(centre.x, centre.y, &px, &py);
        EXPECT_NEAR(px, 105, 0.2) << r;
        EXPECT_NEAR(py, 205, 0.2) << r;
        QImage view(3, 3, QImage::Format_RGB32);
        view.fill(Qt::white);
        {
            QPainter dc(&view);
            // The view shows the 3 × 3 pixels around the centre at 1:1. The square is about 42
            // pixels wide, so the middle is black only if PointsToPixels and Render agree on where
            // the turned page puts it.
            ASSERT_TRUE(doc.Render(dc, {0, 0, 3, 3}, {centre.x - 1, centre.y - 1, centre.x + 2, centre.y + 2}, 0));
        }
        EXPECT_TRUE(IsBlack(view, 1, 1)) << "rotation " << 90 * r;
    }
}

}  // namespace
