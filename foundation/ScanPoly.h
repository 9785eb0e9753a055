// Inside runs of horizontal scan lines over an area's outlines and cut-outs, optionally turned
// by an angle first, and the rotation about a centre that turns the points.
#pragma once

#include "platform/wintypes.h"

#include <span>
#include <vector>

// One inside run on a scan line.
struct CRLnSeg {
    double x0 = 0.0;
    double x1 = 0.0;
};

// One place where a point group's boundary meets the band.
struct CRLnXing {
    int crosses = 0;  // 1 through the band, 0 in and out on the same side
    double xMax = 0.0;
    double xMin = 0.0;
};

// The direction of the line with y turned upwards, -pi ... pi, with pi taken as 3.14159.
double LineAngle(double x1, double y1, double x2, double y2);

class CRRotXform {
public:
    void Set(double cx, double cy, double radians);
    // Centre (x1, y1), angle of the line to (x2, y2).
    void SetFromLine(double x1, double y1, double x2, double y2);

    // Turn by the negative angle and by the angle, rounded to whole pixels. In and out may be
    // the same array; out holds at least as many points as in.
    void ToFrame(std::span<const POINT> in, std::span<POINT> out) const;
    void FromFrame(std::span<const POINT> in, std::span<POINT> out) const;
    POINT ToFrame(POINT p) const;
    POINT FromFrame(POINT p) const;

    double GetAngle() const { return m_angle; }

private:
    static POINT Turn(POINT p, double cx, double cy, double sine, double cosine);

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_angle = 0.0;
    double m_sinNeg = 0.0;
    double m_cosNeg = 0.0;
    double m_sin = 0.0;
    double m_cos = 0.0;
};

// What a scan takes from an area measurement: its point groups (image pixels, y down), the kind
// of each (non-zero an outline that adds area, 0 a cut-out) and its bounding rectangle.
class RScanPolySource {
public:
    virtual ~RScanPolySource();
    virtual int GetGroupCount() const = 0;
    virtual std::vector<POINT> GetItemPts(int group) const = 0;
    virtual int GetGroupKind(int group) const = 0;
    virtual RECT GetBounds() const = 0;
};

class CRScanPoly {
public:
    // Copies the groups; turns them at once when an angle is set.
    void SetFromDoxel(const RScanPolySource& measurement);
    // Degrees; 0 scans the points as given. Turns every group about the bounding rectangle's
    // top-left corner, once per angle.
    void SetAngle(double degrees);
    double GetAngle() const { return m_angle; }
    void Clear();

    // The inside runs of the line y, sorted by x. An outline's runs include its boundary, a
    // cut-out's exclude it, so a cut-out's boundary stays in the area.
    void ScanLine(std::vector<CRLnSeg>& runs, double y) const;
    double ScanLineLength(double y) const;
    // The runs where the area reaches into the band between the lines a and b.
    void ScanBand(std::vector<CRLnSeg>& runs, double a, double b) const;
    POINT RotatePoint(POINT p) const;

    int GetGroupCount() const { return int(m_points.size()); }
    // The current bounds: the measurement's, or the turned groups' when turned.
    const RECT& GetBounds() const { return m_angle != 0.0 && !m_points.empty() ? m_turnedBounds : m_bounds; }

private:
    const std::vector<std::vector<POINT>>& CurPoints() const;

    double m_angle = 0.0;
    RECT m_bounds{};
    std::vector<int> m_kinds;
    std::vector<std::vector<POINT>> m_points;
    std::vector<std::vector<POINT>> m_turned;
    RECT m_turnedBounds{};
    CRRotXform m_xform;
};
