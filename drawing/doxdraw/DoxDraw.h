// Every doxel drawn on the overlay renderer of a drawing window: takeoff measurements in the
// look of their trace, each annotation kind, selection marks and issue markers. The drawing
// window calls DrawDoxPlus for each doxel that meets the painted rectangle.
#pragma once

#include "platform/wintypes.h"

class CRGdipGraphics;
class CSbvDox;
class CSbvDoxAno;
class CSbvDoxTko;
class RDoxViewMap;

// Drawing flags.
enum RDoxDrawFlag : int { DoxDrawSelected = 1, DoxDrawNegWarn = 2, DoxDrawNoHandles = 4 };

// The doxel by its kind, then its issue marker; named views draw nothing. clip is the painted
// rectangle in window pixels.
void DrawDoxPlus(const CSbvDox& dox, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip);
void DrawTkoPlus(const CSbvDoxTko& tko, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip);
void DrawAnoPlus(const CSbvDoxAno& ano, CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip);
// The measurement's extension instance: its status mark and layout, or the move/rotate tool's
// copy and buttons while the tool runs.
void DrawExtPlus(const CSbvDoxTko& tko, CRGdipGraphics& g, const RDoxViewMap& view, int flags);
// With at least one issue: the marker of the issue status 4 pixels right of and below the first
// point's window position.
void DrawMarkPlus(const CSbvDox& dox, CRGdipGraphics& g, const RDoxViewMap& view);

// One mark per window point, a square of twice the half size (0: half the line height); the
// per-point flags (either may be none) choose the uncounted and selected marks.
void DrawSelMarksPlus(CRGdipGraphics& g, const POINT* points, int count, int halfSize, const int* uncounted,
                      const int* selected);
