// Line widths for the output device, and the text placement the trace and doxel drawings share.
#pragma once

#include "platform/wintypes.h"

#include <QColor>

class CRGdipGraphics;
class QFont;
class QString;

// With "Print/AdjLnWd" on, a width grows by the device's pixels per inch over the screen's when
// the device is finer than the screen (a printer); rounded. The setting is read again only when
// the settings changed.
double AdjustLineWidthPlus(CRGdipGraphics& g, double width);
int AdjustLineWidth(int deviceDpiX, int width);

// The text drawn so that the alignment's side of it lies on (x, y): left or right, top or
// bottom, or centred.
void DrawTextAnchored(CRGdipGraphics& g, const QString& text, const QFont& font, QRgb argb, int x, int y,
                      Qt::Alignment alignment);
