// Scan lines over outlines and cut-outs: exact runs for a table of shapes, unions,
// subtraction, rotation; the line angle and the rotation transform.
#include "foundation/ScanPoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct RGroup {
    std::vector<POINT> points;
    int kind = 1;  // 0 cut-out
};

// A measurement's point groups as a scan sees them.
class RTestArea : public RScanPolySource {
public:
    explicit RTestArea(std::vector<RGroup> groups) : m_groups(std::move(groups)) {}
    int GetGroupCount() const override { return int(m_groups.size()); }
    std::vector<POINT> GetItemPts(int group) const override { return m_groups.at(size_t(group)).points; }
    int GetGroupKind(int group) const override { return m_groups.at(size_t(group)).kind; }
    RECT GetBounds() const override
    {
        RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const RGroup& g : m_groups) {
            for (const POINT& p : g.points) {
                r.left = std::min(r.left, p.x);
                r.top = std::min(r.top, p.y);
                r.right = std::max(r.right, p.x + 1);
                r.bottom = std::max(r.bottom, p.y + 1);
            }
        }
        return r;
    }

private:
    std::vector<RGroup> m_groups;
};

std::vector<POINT> Rect(int l, int t, int r, int b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

std::string Runs(const std::vector<CRLnSeg>& runs)
{
    std::string s;
    for (const CRLnSeg& r : runs) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%g,%g]", r.x0, r.x1);
        s += buf;
    }
    return s;
}

std::string Scan(const std::vector<RGroup>& groups, double y, double angle = 0.0)
{
    RTestArea area(groups);
    CRScanPoly poly;
    poly.SetAngle(angle);
    poly.SetFromDoxel(area);
    std::vector<CRLnSeg> runs;
    poly.ScanLine(runs, y);
    return Runs(runs);
}

}  // namespace

TEST(ScanPoly, RunsOfShapes)
{
    const std::vector<POINT> square = Rect(0, 0, 10, 10);
    // An L: a 10x10 square missing its upper right 5x5 quarter.
    const std::vector<POINT> ell{{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}};
    // A U opening upwards: two prongs on a base.
    const std::vector<POINT> yoke{{0, 0}, {3, 0}, {3, 6}, {7, 6}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<POINT> triangle{{0, 10}, {10, 10}, {5, 0}};
    const std::vector<POINT> diamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    struct Case {
        const char* what;
        std::vector<RGroup> groups;
        double y;
        const char* runs;
    } const cases[] = {
        {"square, middle", {{square}}, 5, "[0,10]"},
        {"square, top edge", {{square}}, 0, "[0,10]"},
        {"square, bottom edge", {{square}}, 10, "[0,10]"},
        {"square, below", {{square}}, 11, ""},
        {"square, above", {{square}}, -1, ""},
        {"square with a cut-out", {{square}, {Rect(2, 2, 4, 4), 0}}, 3, "[0,2][4,10]"},
        // A cut-out's boundary stays in the area: on its edge nothing is taken away.
        {"on a cut-out's edge", {{square}, {Rect(2, 2, 4, 4), 0}}, 2, "[0,10]"},
        {"two cut-outs", {{square}, {Rect(1, 1, 3, 9), 0}, {Rect(6, 1, 8, 9), 0}}, 5, "[0,1][3,6][8,10]"},
        {"overlapping cut-outs", {{square}, {Rect(1, 1, 5, 9), 0}, {Rect(4, 1, 8, 9), 0}}, 5, "[0,1][8,10]"},
        {"cut-out reaching past the outline", {{square}, {Rect(6, 2, 14, 8), 0}}, 5, "[0,6]"},
        {"cut-out covering the line", {{square}, {Rect(-1, 2, 11, 8), 0}}, 5, ""},
        {"L, upper half", {{ell}}, 2, "[0,5]"},
        {"L, its inner step", {{ell}}, 5, "[0,10]"},
        {"L, lower half", {{ell}}, 7, "[0,10]"},
        {"U through its prongs", {{yoke}}, 3, "[0,3][7,10]"},
        {"U along its inner floor", {{yoke}}, 6, "[0,10]"},
        {"triangle, half way", {{triangle}}, 5, "[2.5,7.5]"},
        // The apex alone on the line is a run of no length, which is dropped.
        {"triangle apex", {{triangle}}, 0, ""},
        {"triangle base", {{triangle}}, 10, "[0,10]"},
        {"diamond corner", {{diamond}}, 0, ""},
        {"diamond middle", {{diamond}}, 5, "[0,10]"},
        {"two overlapping outlines", {{Rect(0, 0, 6, 10)}, {Rect(4, 0, 10, 10)}}, 5, "[0,10]"},
        {"two apart outlines", {{Rect(0, 0, 3, 10)}, {Rect(6, 0, 9, 10)}}, 5, "[0,3][6,9]"},
        {"later outline to the left", {{Rect(6, 0, 9, 10)}, {Rect(0, 0, 3, 10)}}, 5, "[0,3][6,9]"},
        // One outline bridging two runs of the first joins them into one.
        {"bridging outline", {{Rect(0, 0, 2, 10)}, {Rect(4, 0, 6, 10)}, {Rect(1, 0, 5, 10)}}, 5, "[0,6]"},
        {"outline inside a cut-out of another", {{square}, {Rect(2, 2, 8, 8), 0}, {Rect(4, 4, 6, 6)}}, 5,
         "[0,2][8,10]"},
        // Only the last point lies off the line: the run is the part on the line, not every x.
        {"only the last point off the line", {{{{0, 10}, {10, 10}, {20, 0}}}}, 10, "[0,10]"},
        {"flat group on the line", {{{{0, 5}, {4, 5}, {9, 5}}}}, 5, "[0,9]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.groups, c.y), c.runs) << c.what;
}

TEST(ScanPoly, LengthSumsTheRuns)
{
    RTestArea area({{Rect(0, 0, 10, 10)}, {Rect(2, 2, 4, 4), 0}, {Rect(6, 0, 16, 4)}});
    CRScanPoly poly;
    poly.SetFromDoxel(area);
    EXPECT_DOUBLE_EQ(poly.ScanLineLength(3), 2.0 + 12.0);
    EXPECT_DOUBLE_EQ(poly.ScanLineLength(7), 10.0);
    EXPECT_DOUBLE_EQ(poly.ScanLineLength(20), 0.0);
    poly.Clear();
    EXPECT_EQ(poly.GetGroupCount(), 0);
    EXPECT_DOUBLE_EQ(poly.ScanLineLength(3), 0.0);
}

TEST(ScanPoly, RotationTurnsAboutTheTopLeftCorner)
{
    // A 20 wide, 10 high bar turned by 90 degrees about (0, 0) stands 10 wide and 20 high.
    RTestArea area({{Rect(0, 0, 20, 10)}});
    CRScanPoly poly;
    poly.SetFromDoxel(area);
    poly.SetAngle(90);
    EXPECT_EQ(poly.GetAngle(), 90);
    const RECT& b = poly.GetBounds();
    EXPECT_EQ(b.right - b.left, 11);
    EXPECT_EQ(b.bottom - b.top, 21);
    std::vector<CRLnSeg> runs;
    poly.ScanLine(runs, b.top + 10);
    EXPECT_EQ(Runs(runs), "[-10,0]");
    EXPECT_EQ(poly.RotatePoint({20, 0}).y, 20);
    // Back to 0 scans the points as given.
    poly.SetAngle(0);
    EXPECT_EQ(poly.GetBounds(), (RECT{0, 0, 21, 11}));
    poly.ScanLine(runs, 5);
    EXPECT_EQ(Runs(runs), "[0,20]");
    EXPECT_EQ(poly.RotatePoint({20, 0}), (POINT{20, 0}));
}

TEST(ScanPoly, NewGroupsAreTurnedByTheAngleAlreadySet)
{
    RTestArea area({{Rect(0, 0, 20, 10)}});
    EXPECT_EQ(Scan({{Rect(0, 0, 20, 10)}}, 15, 90), "[-10,0]");
    // 45 degrees: the square's corners turn onto a diamond standing on (0, 0).
    RTestArea square({{Rect(0, 0, 10, 10)}});
    CRScanPoly poly;
    poly.SetAngle(45);
    poly.SetFromDoxel(square);
    EXPECT_EQ(poly.RotatePoint({10, 0}), (POINT{7, 7}));
    EXPECT_NEAR(poly.ScanLineLength(7), 14.0, 0.5);
    EXPECT_DOUBLE_EQ(poly.ScanLineLength(-1), 0.0);
}

TEST(ScanPoly, LineAngleByQuadrant)
{
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 10, 0), 0.0);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, -10), 1.570795);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, 10), -1.570795);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, -10, 0), 3.14159);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 10, 10), -LineAngle(0, 0, 10, -10));
    EXPECT_NEAR(LineAngle(0, 0, 10, -10), 0.785398, 1e-6);
    // Upper left and lower left use the program's pi, not the exact one.
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, -10, -10), 3.14159 - std::atan2(10.0, 10.0));
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, -10, 10), std::atan2(10.0, 10.0) - 3.14159);
}

TEST(ScanPoly, RotXformRoundTripsWithinAUnit)
{
    CRRotXform xf;
    xf.SetFromLine(100, 50, 180, -10);
    std::vector<POINT> pts;
    for (int x = -40; x <= 260; x += 37)
        for (int y = -90; y <= 190; y += 41)
            pts.push_back({x, y});
    std::vector<POINT> turned(pts.size());
    xf.FromFrame(pts, turned);
    std::vector<POINT> back = turned;
    xf.ToFrame(back, back);  // in place
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_LE(std::abs(back[i].x - pts[i].x), 1) << i;
        EXPECT_LE(std::abs(back[i].y - pts[i].y), 1) << i;
    }
    // The centre stays, and a turn of 90 degrees moves (cx + 10, cy) to (cx, cy + 10).
    xf.Set(10, 20, 3.14159 / 2);
    EXPECT_EQ(xf.FromFrame(POINT{10, 20}), (POINT{10, 20}));
    EXPECT_EQ(xf.FromFrame(POINT{20, 20}), (POINT{10, 30}));
    EXPECT_EQ(xf.ToFrame(POINT{10, 30}), (POINT{20, 20}));
}
