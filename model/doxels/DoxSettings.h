// The doxel settings, read into one process-wide record again whenever the settings object was
// written or replaced.
#pragma once

struct RDoxSettings {
    int ArcLine = 45;  // "DwgView/ArcLine": the arc angle of points without their own
    int DragType = 0;  // "DoxDragType": 0 value, 1 measurement formula, 2 bid-code formula
    int XHairDim = 1;  // "XHair/Dim": 0 none, 1 decimal, 2 foot/inch
    int InclDet = 0;   // "DoxDesc/InclDet": labels show the detail number
    int Shadow = 0;    // "Look/Shadow"
};

const RDoxSettings& LoadDoxSettings();

// Drag types and their keywords.
enum RDoxDragType : int { DragValue = 0, DragLink = 1, DragBdCd = 2 };
int GetDoxDragType();
void SetDoxDragType(int type);
