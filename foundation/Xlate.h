// Point transform lists: shifts, quarter turns and scales that carry points and rectangles
// from one page frame into another, applied in list order.
#pragma once

#include "platform/wintypes.h"

#include <vector>

struct CRXlateAct {
    enum Kind : int { Shift = 0, Rotate = 1, RotateBack = 2, Scale = 3 };

    int kind = Shift;
    int height = 0;  // rotations: the page after the turn
    int width = 0;
    int dx = 0;
    int dy = 0;
    int angle = 0;  // 0, 90, 180 or 270
    double factor = 0.0;
};

using CRXlateList = std::vector<CRXlateAct>;

void AddXlateOffset(CRXlateList& list, int dx, int dy);
// The angle is brought into 0 ... 359 by adding or subtracting 360 once.
void AddXlateRotate(CRXlateList& list, int angle, int width, int height, bool inverse);
void AddXlateScale(CRXlateList& list, double factor);
POINT ApplyXlateActs(const CRXlateList& list, int x, int y);
// Both corners through the list, then normalised; without out the rectangle itself changes.
void XlateRectActs(const CRXlateList& list, RECT& rect, RECT* out = nullptr);
void FreeXlateActs(CRXlateList& list);
