// How a trace draws its own look on the overlay renderer, line widths for the output device,
// and the text placement the trace and doxel drawings share.
#pragma once

#include "platform/wintypes.h"

#include <QColor>
#include <QStringList>

class CRGdipGraphics;
class CRTrace;
class QBrush;
class QFont;
class QPaintDevice;
class QPen;

// Pens and brushes of the trace; Qt::NoPen and Qt::NoBrush stand for none.
QBrush CreateFillBrushPlus(const CRTrace& trace);
QBrush CreateSolidFillPlus(const CRTrace& trace);
// A negative width takes the trace's line width, adjusted for the device.
QPen CreatePenPlus(const CRTrace& trace, CRGdipGraphics& g, double width);
QPen CreateColorPenPlus(const CRTrace& trace, CRGdipGraphics& g, COLORREF colour, double width);
// size x the trace's point size / 100, rounded.
int ScalePtSize(const CRTrace& trace, int size);

// Points are window pixels. Symbols and numbered texts at the points; a point with a non-zero
// skip flag draws nothing and takes no number. A half size of 0 takes half the graphics' line
// height.
void DrawPointsPlus(const CRTrace& trace, CRGdipGraphics& g, const POINT* points, int count, const int* skip,
                    bool withTexts, int halfSize, bool percentages);
void DrawPointsPlusColors(const CRTrace& trace, CRGdipGraphics& g, COLORREF ptColour, COLORREF textColour,
                          const POINT* points, int count, const int* skip, bool withTexts, int halfSize,
                          bool percentages);
// One text per point: text i labels the segment that ends at point i, text 0 the closing one.
void DrawSegDimsPlus(const CRTrace& trace, CRGdipGraphics& g, const POINT* points, int count,
                     const QStringList& texts, int halfSize, bool percentages);
// The sample of lists and buttons, and the trace dialog's preview.
void DrawSamplePlus(const CRTrace& trace, CRGdipGraphics& g, const RECT& rect);
void DrawPreviewPlus(const CRTrace& trace, CRGdipGraphics& g, const RECT& rect, bool compact);
// Grows a window rectangle by the room of the symbols and point texts drawn about points, in
// the device's default font.
void GrowByLabel(const CRTrace& trace, RECT& rect, QPaintDevice* device);

// With "Print/AdjLnWd" on, a width grows by the device's pixels per inch over the screen's when
// the device is finer than the screen (a printer); rounded. The setting is read again only when
// the settings changed.
double AdjustLineWidthPlus(CRGdipGraphics& g, double width);
int AdjustLineWidth(int deviceDpiX, int width);

// The text drawn so that the alignment's side of it lies on (x, y): left or right, top or
// bottom, or centred.
void DrawTextAnchored(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, int x, int y,
                      Qt::Alignment alignment);
