// The grid drawing: its sheet sizes, margins, styles and resolutions, the totals and checks of
// the chosen values, and the 1-bit sheet with the grid and its captions.
#pragma once

#include "foundation/Scale.h"

#include <QImage>
#include <QString>

#include <span>

struct RGridSheetSize {
    const char* text;
    double width;  // inches; 0 for the custom entry
    double height;
};
// The 23 sizes in list order; the last is "Custom".
std::span<const RGridSheetSize> GridSheetSizes();
inline constexpr int kGridCustomSize = 22;

struct RGridChoice {
    const char* text;
    int value;
};
// Margins in hundredths of an inch, the three grid styles, and the resolutions 200 to 1200.
std::span<const RGridChoice> GridMargins();
std::span<const RGridChoice> GridStyles();
std::span<const RGridChoice> GridResolutions();

// The values the grid dialog edits. A scale counts as chosen once it is no longer unset.
struct RGridGenVals {
    CRScale scale;
    int sizeIndex = -1;  // -1: none
    int margin = -1;     // hundredths of an inch; -1: none
    int style = -1;
    int dpi = -1;
    int thickness = 1;
    QString customWidth;
    QString customHeight;
    QString gridSize;
    int addToProj = 0;
    // Set by the check.
    double paperWidth = 0;
    double paperHeight = 0;
    double gridReal = 0;

    bool HasScale() const { return scale.Unset == 0; }
};

// What the dialog shows after a change: the size fields (listed sizes as "%3.1lf", a custom
// size as typed) and the totals in real units, empty where unknown.
struct RGridSizeTexts {
    QString width;
    QString height;
    bool customEditable = false;
    QString totalWidth;
    QString totalHeight;
};
RGridSizeTexts CalcGridSizes(const RGridGenVals& vals);

// The first failed check with its message and the control that takes the focus; focusId 0
// when every check passed (the paper size and grid square size are then set).
struct RGridCheck {
    QString message;
    int focusId = 0;
    bool Passed() const { return focusId == 0; }
};
RGridCheck ValidateGrid(RGridGenVals& vals);

// The bitmap of a paper size: inches × dpi rounded, then up to a multiple of 32.
int GridBitmapExtent(double inches, int dpi);

// The grid's captions, as the sheet shows them.
struct RGridCaptions {
    QString scaleName;
    QString gridSize;  // "Grid Size = %s %s"
};
RGridCaptions MakeGridCaptions(const RGridGenVals& vals);

// The captions' font height in pixels: 14 point at the screen's 96 dpi, whatever the sheet's.
inline constexpr int kGridCaptionPixels = 19;

// Draws the border, the grid of the style and the captions on a white 1-bit sheet whose index
// 1 is black. The values must have passed ValidateGrid.
void DrawGrid(QImage& sheet, const RGridGenVals& vals);

// The sheet of checked values: null when a bitmap of that size cannot be had.
QImage MakeGridSheet(const RGridGenVals& vals);
