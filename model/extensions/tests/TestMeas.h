// A measurement for the extension tests: point groups in pixels with a scale and a length
// unit, its quantities computed as a takeoff measurement computes them (areas signed,
// clockwise on the screen adding), and riser heights on its points.
#pragma once

#include "model/extensions/SbvExtInst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Computes every quantity on demand from the point groups and the two scale factors, so a test can
// change the fields between calls without refreshing anything. GroupArea and GroupLength do the
// work for one group; the totals and ExtGroupQtys are built on them. Heights form one flat list
// over the points of all groups, in group order, and are fitted to the point count when read or
// set.
class RTestMeas : public RExtMeas {
public:
    RTestMeas() = default;
    explicit RTestMeas(std::vector<std::vector<POINT>> groups, double perPix = 1.0, int uom = 2)
        : Groups(std::move(groups)), XPerPix(perPix), YPerPix(perPix), LengthUom(uom)
    {
    }

    // A rectangle clockwise on the screen, or a cut-out when turned the other way.
    static std::vector<POINT> Rect(int left, int top, int right, int bottom, bool cutout = false)
    {
        std::vector<POINT> pts{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        // The first corner stays in place and the other three swap order, giving left-top,
        // left-bottom, right-bottom, right-top. That turns the winding round, so GroupArea becomes
        // negative.
        if (cutout)
            std::reverse(pts.begin() + 1, pts.end());
        return pts;
    }

    int ExtGroupCount() const override { return int(Groups.size()); }
    std::vector<POINT> ExtGroupPts(int group) const override { return Groups[size_t(group)]; }
    // A group without area, such as a straight line, counts as kind 1; a cut-out gives 0.
    int ExtGroupKind(int group) const override { return GroupArea(group) >= 0.0 ? 1 : 0; }
    RECT ExtBounds() const override
    {
        // Starts inside out so that the first point replaces all four sides; without points it is
        // returned that way. Right and bottom lie one past the last pixel: points from (0,0) to
        // (10,5) give right 11 and bottom 6.
        RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& g : Groups) {
            for (const POINT& p : g)
                r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x + 1), std::max(r.bottom, p.y + 1)};
        }
        return r;
    }
    int ExtTotalPts() const override
    {
        int n = 0;
        for (const auto& g : Groups)
            n += int(g.size());
        return n;
    }
    int ExtCounted() const override { return ExtTotalPts(); }
    double ExtArea() const override
    {
        double a = 0.0;
        for (int g = 0; g < ExtGroupCount(); ++g)
            a += GroupArea(g);
        return a;
    }
    double ExtLength() const override
    {
        double l = 0.0;
        for (int g = 0; g < ExtGroupCount(); ++g)
            l += GroupLength(g, false);
        return l;
    }
    double ExtPerimeter() const override
    {
        double l = 0.0;
        for (int g = 0; g < ExtGroupCount(); ++g)
            l += GroupLength(g, true);
        return l;
    }
    int ExtGroupQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const override
    {
        length = GroupLength(group, false);
        perimeter = GroupLength(group, true);
        area = GroupArea(group);
        uncounted = 0;
        return int(Groups[size_t(group)].size());
    }
    double ExtSegLen(int which) const override
    {
        const auto& g = Groups.empty() ? std::vector<POINT>() : Groups.front();
        // Looks at the first group only, and the closing side is no segment: four points have
        // segments 0 to 2, and 3 gives 0.
        return size_t(which) + 1 < g.size() ? ExtScaledDist(g[size_t(which)], g[size_t(which) + 1]) : 0.0;
    }
    int ExtLengthUom() const override { return LengthUom; }
    double ExtXPerPix() const override { return XPerPix; }
    double ExtYPerPix() const override { return YPerPix; }
    double ExtScaledDist(POINT a, POINT b) const override
    {
        return std::hypot((b.x - a.x) * XPerPix, (b.y - a.y) * YPerPix);
    }
    std::vector<double> ExtHeights() const override
    {
        std::vector<double> h = Heights;
        h.resize(size_t(ExtTotalPts()), 0.0);
        return h;
    }
    void ExtSetHeights(const std::vector<double>& heights) override
    {
        Heights.resize(size_t(ExtTotalPts()), 0.0);
        // Surplus heights are dropped, and points beyond a shorter list keep the height they had.
        for (size_t i = 0; i < heights.size() && i < Heights.size(); ++i)
            Heights[i] = heights[i];
    }

    // Shoelace sum in pixels, scaled at the end. With y growing downwards, clockwise comes out
    // positive: the rectangle 0, 0, 10, 5 sums to 100, so its area is 50, or 200 at a scale of 2.
    double GroupArea(int group) const
    {
        const auto& g = Groups[size_t(group)];
        double twice = 0.0;
        for (size_t i = 0; i < g.size(); ++i) {
            const POINT& a = g[i];
            const POINT& b = g[(i + 1) % g.size()];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
        return twice / 2.0 * XPerPix * YPerPix;
    }
    double GroupLength(int group, bool closed) const
    {
        const auto& g = Groups[size_t(group)];
        double l = 0.0;
        for (size_t i = 1; i < g.size(); ++i)
            l += ExtScaledDist(g[i - 1], g[i]);
        // Two points closed count their segment twice: (0,0) and (3,4) give length 5 and perimeter
        // 10. A single point gives 0.
        if (closed && g.size() > 1)
            l += ExtScaledDist(g.back(), g.front());
        return l;
    }

    std::vector<std::vector<POINT>> Groups;
    double XPerPix = 1.0;
    double YPerPix = 1.0;
    int LengthUom = 2;
    std::vector<double> Heights;
};
