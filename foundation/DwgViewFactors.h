// The scroll and zoom steps of the drawing views, as the settings give them.
#pragma once

class CSbvPrefs;

// "DwgView/LineFactor", "DwgView/PageFactor" and "DwgView/ZoomFactor", stored in percent (20, 80,
// 50 when missing). A zoom factor of 0 or less gives 0.5: a zoom step has to change the scale,
// or zooming would never end.
struct RDwgViewFactors {
    double line = 0.2;
    double page = 0.8;
    double zoom = 0.5;
};
RDwgViewFactors ReadDwgViewFactors(CSbvPrefs& prefs);
