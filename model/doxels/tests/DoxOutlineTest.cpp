// Drag outlines of every kind, the rubber-band anchors of annotations and the move of doxels
// onto the new page of a drawing comparison.
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "model/projects/SbvDwgTag.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One expected outline shape. The points are in zoomed coordinates, after rounding.
struct RShapeWant {
    int kind;
    bool closed;
    std::vector<POINT> points;
};

// Collects the outline of a doxel at the zoom and compares it shape by shape, in order. An empty
// list of wanted shapes checks that the doxel adds none.
void ExpectShapes(const CSbvDox& dox, double zoom, const std::vector<RShapeWant>& want)
{
    CRDragGhostShapes shapes;
    dox.AddXorOutline(shapes, zoom);
    // A wrong count ends this helper before the loop can index past the shapes there are. It does
    // not end the calling test, which goes on to its next case.
    ASSERT_EQ(shapes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shapes[i]->GetKind(), want[i].kind);
        EXPECT_EQ(shapes[i]->IsClosed(), want[i].closed);
        EXPECT_EQ(shapes[i]->GetPoints(), want[i].points);
    }
}

// Makes an annotation with its points in a single list, since each is added with false. A scribble
// of several lists has to be built by hand.
template <class T>
std::unique_ptr<T> Ano(std::initializer_list<POINT> points)
{
    auto ano = std::make_unique<T>();
    for (const POINT& p : points)
        ano->AddPoint(p.x, p.y, false);
    return ano;
}

}  // namespace

TEST(DoxOutline, EveryKindDragsItsOwnShapeAtTheZoom)
{
    constexpr int Poly = CRXORItem::KindPolyline;
    constexpr int Rect = CRXORItem::KindRect;
    // Each case carries a function that makes its doxel, so the doxel is created inside the loop,
    // under the trace that names the case.
    struct RCase {
        const char* name;
        std::function<std::unique_ptr<CSbvDox>()> make;
        std::vector<RShapeWant> want;
    };
    // The wanted points are the doxel's at zoom 0.5, with halves rounded up: 41 gives 20.5 and so
    // 21. The text's point (100,40) becomes (50,20), the corner of a box 300 wide and 38 high. The
    // link's point becomes (50,50), and 37.5 to each side gives 12.5 and 87.5, rounded to 13 and
    // 88.
    const RCase cases[] = {
        {"text: a fixed box right of its point", [] { return Ano<CSbvDoxAnoText>({{100, 40}}); },
         {{Rect, false, {{50, 20}, {350, 58}}}}},
        {"rectangle drawn up and left comes normalised", [] { return Ano<CSbvDoxAnoRect>({{30, 41}, {10, 21}}); },
         {{Rect, false, {{5, 11}, {15, 21}}}}},
        {"oval", [] { return Ano<CSbvDoxAnoOval>({{0, 0}, {20, 10}}); }, {{Rect, false, {{0, 0}, {10, 5}}}}},
        {"pattern-search rectangle", [] { return Ano<CSbvDoxAnoPSRect>({{2, 2}, {4, 4}}); },
         {{Rect, false, {{1, 1}, {2, 2}}}}},
        {"a rectangle with one point has no outline yet", [] { return Ano<CSbvDoxAnoRect>({{2, 2}}); }, {}},
        {"link: a square about its point", [] { return Ano<CSbvDoxAnoHLnk>({{100, 100}}); },
         {{Rect, false, {{13, 13}, {88, 88}}}}},
        {"dimension: an open line", [] { return Ano<CSbvDoxAnoDim>({{0, 0}, {10, 30}}); },
         {{Poly, false, {{0, 0}, {5, 15}}}}},
        {"polygon: closed", [] { return Ano<CSbvDoxAnoPoly>({{0, 0}, {10, 0}, {10, 10}}); },
         {{Poly, true, {{0, 0}, {5, 0}, {5, 5}}}}},
        {"pattern-search polygon: closed", [] { return Ano<CSbvDoxAnoPSPoly>({{0, 0}, {4, 4}}); },
         {{Poly, true, {{0, 0}, {2, 2}}}}},
        {"cloud: open", [] { return Ano<CSbvDoxAnoCloud>({{0, 0}, {4, 4}}); }, {{Poly, false, {{0, 0}, {2, 2}}}}},
        {"scribble: one line a list",
         [] {
             auto scribble = std::make_unique<CSbvDoxAnoScrb>();
             scribble->AddPoint(0, 0, false);
             scribble->AddPoint(2, 2, false);
             // True starts a second list with this point, so the outline has two lines, the second
             // of them the single point (4,4).
             scribble->AddPoint(8, 8, true);
             return std::unique_ptr<CSbvDox>(std::move(scribble));
         },
         {{Poly, false, {{0, 0}, {1, 1}}}, {Poly, false, {{4, 4}}}}},
        {"named view: nothing to drag", [] { return std::make_unique<CSbvDoxView>(); }, {}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The doxel is a temporary that lives until the call returns, long enough for the
        // comparison.
        ExpectShapes(*c.make(), 0.5, c.want);
    }
}

TEST(DoxOutline, MeasurementsDragOneShapePerGroupClosedByTheirTrace)
{
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    // This flag of the trace decides whether the outline shapes are closed. The points have no
    // part in it: the group of one point below comes out closed too.
    trace.LineClosed = 1;
    tko.SetTrace(trace, nullptr);
    tko.AddPt(0, 0, false);
    tko.AddPt(3, 0, false);
    tko.NewItem();
    tko.AddPt(5, 5, false);
    // At zoom 2.0 the point (3,0) goes to (6,0) and (5,5) to (10,10). The groups stay separate
    // shapes, in the order they were added.
    ExpectShapes(tko, 2.0, {{CRXORItem::KindPolyline, true, {{0, 0}, {6, 0}}},
                            {CRXORItem::KindPolyline, true, {{10, 10}}}});
    trace.LineClosed = 0;
    tko.SetTrace(trace, nullptr);
    // The same groups with the flag off and at zoom 1.0: the coordinates are the stored ones and
    // both shapes are open.
    ExpectShapes(tko, 1.0, {{CRXORItem::KindPolyline, false, {{0, 0}, {3, 0}}},
                            {CRXORItem::KindPolyline, false, {{5, 5}}}});
}

TEST(DoxOutline, RemappedDoxelsLandOnTheNewPageWithoutTheirIdentity)
{
    CSbvDwgCmp cmp;
    cmp.NewPage = 3;
    CSbvDwgCmpXfm xfm;
    // The offset is taken away from the points, not added: x drops by 10 and y grows by 5, so
    // (200,200) lands on (190,205).
    xfm.OffsetX = 10;
    xfm.OffsetY = -5;
    xfm.Cmp = &cmp;

    RTestDwg dwg;
    dwg.SetPageScale(2.0, 2.0);
    // The detail scale covers 0 to 1000 both ways, so the points added below fall inside it and
    // the measurement takes its ID.
    dwg.AddDetScale(QStringLiteral("5.40"), QStringLiteral("A"), {0, 0, 1000, 1000}, 0.5);
    CSbvDoxTko tko(&dwg);
    for (const POINT& p : std::initializer_list<POINT>{{100, 100}, {200, 100}, {200, 200}})
        tko.AddPt(p.x, p.y, false);
    // Checked before the move, as the empty scale ID expected afterwards would prove nothing if
    // none had been set. The ID, GUID and selection are set below for the same reason.
    ASSERT_EQ(tko.GetScaleID(), QLatin1String("5.40"));
    tko.SetID(QStringLiteral("5.7"));
    tko.SetGuid(QStringLiteral("G"));
    tko.SetSelected(1);
    // Kept from before the move to show that moving the points does not recalculate the area.
    const double area = tko.GetArea();
    tko.RemapToDwg(xfm);
    EXPECT_EQ(tko.GetVals().Page, 3);
    EXPECT_TRUE(tko.GetOwnID().isEmpty());
    EXPECT_TRUE(tko.GetVals().DwgID.isEmpty());
    EXPECT_TRUE(tko.GetVals().Guid.isEmpty());
    EXPECT_EQ(tko.GetDwg(), nullptr);
    EXPECT_EQ(tko.IsSelected(), 0);
    EXPECT_TRUE(tko.GetScaleID().isEmpty());
    EXPECT_EQ(tko.GetScaleInForce(), nullptr);
    EXPECT_EQ(tko.GetDetScaleInForce(), nullptr);
    POINT p{};
    ASSERT_TRUE(tko.GetPoint(2, p));
    EXPECT_EQ(p.x, 190);
    EXPECT_EQ(p.y, 205);
    // Right and bottom lie one past the outermost point: x runs from 90 to 190 and y from 105 to
    // 205, which gives 191 and 206. The single group must have moved its own bounds along with
    // those of the doxel.
    EXPECT_EQ(tko.GetVals().Bounds, (RECT{90, 105, 191, 206}));
    EXPECT_EQ(tko.GetItem(0).Bounds, (RECT{90, 105, 191, 206}));
    // The quantities wait for the new drawing's scale.
    EXPECT_DOUBLE_EQ(tko.GetArea(), area);

    CSbvDoxAnoRect rect(&dwg);
    rect.AddPoint(10, 10, false);
    rect.AddPoint(20, 30, false);
    rect.SetID(QStringLiteral("5.8"));
    rect.RemapToDwg(xfm);
    EXPECT_EQ(rect.GetVals().Page, 3);
    EXPECT_TRUE(rect.GetOwnID().isEmpty());
    EXPECT_EQ(rect.GetDwg(), nullptr);
    // The second corner (20,30) moves to (10,35) and the first to (0,15), hence the bounds 0, 15,
    // 11, 36.
    EXPECT_EQ(rect.GetAnoVals().Pts[1].x, 10);
    EXPECT_EQ(rect.GetAnoVals().Pts[1].y, 35);
    EXPECT_EQ(rect.GetVals().Bounds, (RECT{0, 15, 11, 36}));

    // A polygon keeps its points in lists with bounds of their own, which have to move too. Both
    // points lie at y = 15, and the bounds are still one high, from 15 to 16.
    CSbvDoxAnoPoly poly(&dwg);
    poly.AddPoint(10, 10, false);
    poly.AddPoint(30, 10, false);
    poly.RemapToDwg(xfm);
    ASSERT_EQ(poly.GetLists().size(), 1u);
    EXPECT_EQ(poly.GetLists()[0].Pts, (std::vector<POINT>{{0, 15}, {20, 15}}));
    EXPECT_EQ(poly.GetLists()[0].Bounds, (RECT{0, 15, 21, 16}));

    // A doxel without points keeps its empty bounds.
    CSbvDoxAnoRect empty(&dwg);
    // Shifting the empty bounds by the offset would turn them into a value that no longer compares
    // equal to kDoxEmptyBounds.
    empty.RemapToDwg(xfm);
    EXPECT_EQ(empty.GetVals().Bounds, kDoxEmptyBounds);
}

TEST(DoxOutline, RubberBandsStartFromTheLastPointAndCloseClouds)
{
    struct RCase {
        const char* name;
        std::function<std::unique_ptr<CSbvDoxAno>()> make;
        std::vector<POINT> want;
    };
    // A rectangle is done with two points, so it has an anchor only while it has one. A line goes
    // on from its last point. A cloud adds its first point as a second anchor, since the next
    // point will also be joined back to the start; with one point both would be the same, and it
    // is given once.
    const RCase cases[] = {
        {"rectangle with its first point", [] { return Ano<CSbvDoxAnoRect>({{3, 4}}); }, {{3, 4}}},
        {"complete rectangle", [] { return Ano<CSbvDoxAnoRect>({{3, 4}, {9, 9}}); }, {}},
        {"empty line", [] { return Ano<CSbvDoxAnoLine>({}); }, {}},
        {"line", [] { return Ano<CSbvDoxAnoLine>({{1, 1}, {5, 6}}); }, {{5, 6}}},
        {"cloud with one point", [] { return Ano<CSbvDoxAnoCloud>({{1, 1}}); }, {{1, 1}}},
        {"cloud", [] { return Ano<CSbvDoxAnoCloud>({{1, 1}, {5, 6}, {7, 2}}); }, {{7, 2}, {1, 1}}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make()->GetRubberAnchor(), c.want);
    }
}
