// The measurements the painting benchmarks draw: area measurements of one trace (solid fill,
// a two-pixel closed outline), each a twelve-point ring in a grid cell.
#pragma once

#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <cmath>

namespace bench {

inline CRTrace AreaTrace()
{
    CRTrace trace;
    trace.Unset = 0;
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    trace.FillColor = 0x80C0FF;
    trace.LineStyle = CRTrace::LineSolid;
    trace.LineWidth = 2;
    trace.LineClosed = 1;
    return trace;
}

// The ring of radius 16 centred in cell (gx, gy) of the given size, clockwise on the screen,
// with its quantities worked out.
inline void MakeRing(CSbvDoxTko& tko, const CRTrace& trace, int gx, int gy, int cell)
{
    tko.SetTrace(trace, nullptr);
    const double cx = gx * cell + cell / 2.0;
    const double cy = gy * cell + cell / 2.0;
    for (int k = 0; k < 12; ++k) {
        const double a = k * 3.14159 / 6;
        tko.AddPt(int(cx + 16 * std::cos(a)), int(cy + 16 * std::sin(a)), false);
    }
    tko.Recalc(1);
}

}  // namespace bench
