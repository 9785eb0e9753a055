// The painting stand-in image back end of the display tests.
#include "drawing/display/tests/DwgPaintFakes.h"

#include <QPainter>

bool RFakePaintImg::Draw(QPainter& dc, const RECT& dest, int)
{
    dc.fillRect(dest.left, dest.top, dest.Width(), dest.Height(), Colour);
    return true;
}

// The page has one colour, so any part of it stretched to dest is the same plain fill.
bool RFakePaintImg::StretchDraw(QPainter& dc, const RECT& dest, const RECT&, DWORD) { return Draw(dc, dest, 0); }

// Pages opened through this can be cast to RFakePaintImg to set their colour.
std::unique_ptr<RFakeImg> RFakePaintImaging::MakeImg(int width, int height, int pages, int kind) const
{
    return std::make_unique<RFakePaintImg>(width, height, pages, kind);
}
