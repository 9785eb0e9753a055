// Snapping to vector paths of a PDF page: vertices before segments, paths inside a form
// object found through the form's matrix, and the page's objects read once per page.
#include "drawing/imaging/SorbelImgPdf.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "platform/pdf/PdfKit.h"
#include "platform/testing/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using imgtest::PdfBuilder;

namespace {

// Letter page: a line (100,100)–(300,100) on the page and, in a form drawn at twice its size
// from (200,300), a rectangle (0,0)–(100,50), so at (200,300)–(400,400) on the page. A second
// page holds nothing but the form; a third only text.
QByteArray SnapPdf(const PdfBuilder::Encryption* encryption = nullptr)
{
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    // The form's own matrix doubles first and the page's cm then moves: the form point (50,25)
    // becomes (100,50) and lands at (300,350).
    const int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 50] /Matrix [2 0 0 2 0 0]",
                                   "0 0 1 RG 0 0 100 50 re S");
    const int font = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The three pages share these resources, so the text page names the form as well without
    // drawing it.
    const QByteArray resources = "<< /XObject << /Fm0 " + QByteArray::number(form) + " 0 R >> /Font << /F1 " +
                                 QByteArray::number(font) + " 0 R >> >>";
    const QByteArray contents[] = {"1 w 0 G 100 100 m 300 100 l S q 1 0 0 1 200 300 cm /Fm0 Do Q",
                                   "q 1 0 0 1 200 300 cm /Fm0 Do Q", "BT /F1 12 Tf 72 72 Td (Text) Tj ET"};
    QByteArray kids;
    for (const QByteArray& content : contents) {
        const int stream = pdf.AddStream("", content);
        const int page = pdf.Add("<< /Type /Page /Parent " + QByteArray::number(pages) +
                                 " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(stream) +
                                 " 0 R /Resources " + resources + " >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
    return pdf.Build(catalog, encryption);
}

class PdfSnap : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The HasVectorPaths call is also what
    // fills GetForms, which stays empty after LoadPage until the paths are asked for.
    void SetUp() override
    {
        ASSERT_TRUE(vrnotest::WriteFile(m_path, SnapPdf()));
        ASSERT_TRUE(m_pdf.OpenPdf(m_path));
        ASSERT_TRUE(m_pdf.LoadPage(0));
        ASSERT_TRUE(m_pdf.HasVectorPaths());
    }

    // The hit for a page point (in points), with a tolerance in pixels at 300 dots per inch.
    bool HitAt(float x, float y, int tolerance, CRPdfPathHit& hit)
    {
        // A pixel is 72 / 300 = 0.24 points, so the point may shift a little before it is tested.
        const POINT p = m_pdf.PointsToPixels(x, y);
        return m_pdf.HitTestPath(p.x, p.y, tolerance, hit);
    }

    QString m_path = vrnotest::MakeTempFolder("snap") + "/snap.pdf";
    CSorbelImgPdf m_pdf;
};

struct SnapCase {
    const char* what;
    float x, y;
    int tolerance;
    int vertex;          // 1 vertex, 0 segment
    // A vertex's place in its path, or for a segment the place of its starting vertex. The form's
    // rectangle runs (0,0), (100,0), (100,50), (0,50), so its top edge is segment 2 and the
    // closing left edge is segment 3.
    int index;
    bool inForm;
    float pageX, pageY;  // the vertex, or the nearest point of the segment, in page points
};

class PdfSnapCases : public PdfSnap, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(PdfSnapCases, FindsTheNearestVertexOrSegmentPoint)
{
    const SnapCase c = GetParam();
    CRPdfPathHit hit;
    ASSERT_TRUE(HitAt(c.x, c.y, c.tolerance, hit)) << c.what;
    EXPECT_EQ(hit.vertex, c.vertex) << c.what;
    EXPECT_EQ(hit.index, c.index) << c.what;
    // A hit carries a matrix only when its path lies inside a form.
    EXPECT_EQ(hit.matrix.has_value(), c.inForm) << c.what;
    float x = 0;
    float y = 0;
    // GetPoint already gives page points, while nearX and nearY are in the path's own space. For
    // the top edge of the rectangle the near point is (50,50) in the form, and the matrix takes it
    // to (300,400).
    if (c.vertex) {
        ASSERT_TRUE(hit.GetPoint(hit.index, &x, &y, nullptr));
    } else {
        x = hit.nearX;
        y = hit.nearY;
        if (hit.matrix)
            hit.matrix->Transform(x, y);
    }
    EXPECT_NEAR(x, c.pageX, 0.15) << c.what;
    EXPECT_NEAR(y, c.pageY, 0.15) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Points, PdfSnapCases,
    ::testing::Values(
        SnapCase{"end of the line", 301, 101.5f, 10, 1, 1, false, 300, 100},
        SnapCase{"middle of the line", 200, 101.5f, 10, 0, 0, false, 200, 100},
        // A vertex in the tolerance box wins over a nearer point of the same path's segment.
        SnapCase{"start vertex over its segment", 101.5f, 100.5f, 10, 1, 0, false, 100, 100},
        SnapCase{"corner of the form's rectangle", 401, 401, 10, 1, 2, true, 400, 400},
        SnapCase{"top edge of the form's rectangle", 300, 398.5f, 10, 0, 2, true, 300, 400},
        SnapCase{"left edge of the form's rectangle", 201, 350, 10, 0, 3, true, 200, 350}));

TEST_F(PdfSnap, NothingNearFindsNothingAndClearsTheHit)
{
    CRPdfPathHit hit;
    // A stale index shows that a search without a result resets the hit it was given.
    hit.index = 5;
    EXPECT_FALSE(HitAt(500, 600, 10, hit));
    EXPECT_EQ(hit.index, -1);
    EXPECT_TRUE(hit.path.empty());
    // Just beyond the tolerance of the line's middle (10 pixels are 2.4 points).
    EXPECT_FALSE(HitAt(200, 102.6f, 10, hit));
    // 2.3 points are about 9.6 pixels and so inside the tolerance; the 2.6 points above are about
    // 10.8.
    EXPECT_TRUE(HitAt(200, 102.3f, 10, hit));
}

TEST_F(PdfSnap, FormsAreListedWithTheirPageRectangles)
{
    ASSERT_EQ(m_pdf.GetForms().size(), 1u);
    const CRPdfFormX& form = m_pdf.GetForms().front();
    EXPECT_NEAR(form.rect.x0, 200, 0.01);
    EXPECT_NEAR(form.rect.y0, 300, 0.01);
    EXPECT_NEAR(form.rect.x1, 400, 0.01);
    EXPECT_NEAR(form.rect.y1, 400, 0.01);
    float x = 50;
    float y = 25;
    form.matrix.Transform(x, y);
    EXPECT_NEAR(x, 300, 0.01);
    EXPECT_NEAR(y, 350, 0.01);
    // The inverse leads back from the page to the form, so x returns from 300 to 50.
    form.inverse.Transform(x, y);
    EXPECT_NEAR(x, 50, 0.01);
}

TEST_F(PdfSnap, AnswersPerPageAndOnlyFormsMayCarryThePaths)
{
    ASSERT_TRUE(m_pdf.LoadPage(1));
    // Loading a page drops the forms of the page before, and the new ones appear once
    // HasVectorPaths has read the page.
    EXPECT_TRUE(m_pdf.GetForms().empty());
    EXPECT_TRUE(m_pdf.HasVectorPaths());
    EXPECT_EQ(m_pdf.GetForms().size(), 1u);
    CRPdfPathHit hit;
    EXPECT_TRUE(HitAt(401, 401, 10, hit));
    EXPECT_TRUE(hit.matrix.has_value());

    ASSERT_TRUE(m_pdf.LoadPage(2));
    EXPECT_FALSE(m_pdf.HasVectorPaths());
    // The first page's line starts at exactly this point, so a hit would mean that its paths were
    // still in use.
    EXPECT_FALSE(HitAt(100, 100, 50, hit));
}

TEST(PathHit, TakeFromMovesAndWorseThanPrefersVertices)
{
    CRPdfPathHit a;
    a.index = 3;
    a.vertex = 1;
    a.distance = 4;
    a.path = {{1, 2, pdfkit::MoveTo}, {3, 4, pdfkit::LineTo}};
    CRPdfPathHit b;
    b.TakeFrom(a);
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(b.path.size(), 2u);
    // The source is left as an empty hit, with its path gone and its index back at -1.
    EXPECT_EQ(a.index, -1);
    EXPECT_TRUE(a.path.empty());

    CRPdfPathHit segment;
    segment.vertex = 0;
    segment.distance = 4;
    CRPdfPathHit other = segment;
    // Of two segments at the same distance, each counts as worse than the other.
    EXPECT_TRUE(segment.IsWorseThan(other));
    // Between a vertex and a segment at the same distance 4 neither is worse; one step further
    // away, at 5, the segment is.
    EXPECT_FALSE(b.IsWorseThan(segment));
    EXPECT_FALSE(segment.IsWorseThan(b));
    segment.distance = 5;
    EXPECT_TRUE(segment.IsWorseThan(b));
    int type = 0;
    float x = 0;
    // Outputs that are not wanted may be null. This hit has no matrix, so x is the stored 3.
    EXPECT_TRUE(b.GetPoint(1, &x, nullptr, &type));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(type, pdfkit::LineTo);
    EXPECT_FALSE(b.GetPoint(2, &x, nullptr, &type));
}

// The same objects, kind by kind and point by point, forms with their children.
void ExpectSameObjects(const std::vector<pdfkit::PageObject>& a, const std::vector<pdfkit::PageObject>& b)
{
    // The sizes are checked first because the loop indexes both lists; on a mismatch the ASSERT
    // leaves this function, not the calling test.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        ASSERT_EQ(a[i].points.size(), b[i].points.size()) << i;
        for (size_t k = 0; k < a[i].points.size(); ++k) {
            EXPECT_EQ(a[i].points[k].x, b[i].points[k].x);
            EXPECT_EQ(a[i].points[k].y, b[i].points[k].y);
            EXPECT_EQ(a[i].points[k].type, b[i].points[k].type);
        }
        // A form's paths are in its children; the recursion ends at objects that have none.
        ExpectSameObjects(a[i].children, b[i].children);
    }
}

TEST_F(PdfSnap, PathsReadOnAWorkerAreThePagesOwnWhileThePageRenders)
{
    std::optional<std::vector<pdfkit::PageObject>> read;
    // The worker opens the file by its path and shares no document with this thread. It writes the
    // result through a reference, so nothing may look at it before the join.
    std::thread worker([&] { read = pdfkit::ReadPageObjects(m_path, {}, 0); });
    // The interface thread keeps drawing its own document of the file meanwhile.
    QImage target(306, 396, QImage::Format_RGB32);
    {
        QPainter dc(&target);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(m_pdf.Render(dc, {0, 0, 306, 396}, {i, 0, m_pdf.GetWidth() + i, m_pdf.GetHeight()}, 1));
    }
    worker.join();
    ASSERT_TRUE(read.has_value());
    // A document opened afresh on this thread supplies the objects to compare with.
    auto doc = pdfkit::Document::Open(m_path);
    auto page = doc->LoadPage(0);
    ASSERT_TRUE(page->Objects());
    ExpectSameObjects(*read, *page->Objects());
    ASSERT_EQ(read->size(), 2u);  // the line and the form
    // The file has three pages, so page index 7 gives an empty result and not an empty list.
    EXPECT_FALSE(pdfkit::ReadPageObjects(m_path, {}, 7).has_value());
}

TEST_F(PdfSnap, APasswordProtectedPageHasItsPathsReadWithTheSamePassword)
{
    PdfBuilder::Encryption lock;
    lock.userPassword = "plan";
    const QString path = vrnotest::MakeTempFolder("snaplock") + "/locked.pdf";
    ASSERT_TRUE(vrnotest::WriteFile(path, SnapPdf(&lock)));
    EXPECT_FALSE(pdfkit::ReadPageObjects(path, "wrong", 0).has_value());
    EXPECT_TRUE(pdfkit::ReadPageObjects(path, "plan", 0).has_value());

    imgtest::TestPswdMgr passwords;
    passwords.answers = {"plan"};
    // The password memory is a global pointer and this one lives on the stack. The result is kept
    // in a bool so that the old pointer is back before an ASSERT can leave the test.
    CRPswdMgr* before = GetDwgPswdMgr();
    SetDwgPswdMgr(&passwords);
    CSorbelImgPdf locked;
    const bool opened = locked.OpenPdf(path) && locked.LoadPage(0);
    SetDwgPswdMgr(before);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(locked.HasVectorPaths());
    CRPdfPathHit hit;
    const POINT p = locked.PointsToPixels(200, 100);
    EXPECT_TRUE(locked.HitTestPath(p.x, p.y, 10, hit));
}

}  // namespace
