// The drawing model's stand-in image back end as the display paints it: a blank page filled with
// one colour, and the imaging code that opens such pages.
#pragma once

#include "drawing/imaging/DwgImgPaint.h"
#include "model/drawing/tests/DwgTestStores.h"

#include <QColor>

class RFakePaintImg : public RFakeImg, public RDwgImgPaint {
public:
    using RFakeImg::RFakeImg;

    bool Draw(QPainter& dc, const RECT& dest, int flag) override;
    bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) override;

    // What Draw paints.
    QColor Colour = Qt::gray;
};

class RFakePaintImaging : public RFakeImaging {
protected:
    std::unique_ptr<RFakeImg> MakeImg(int width, int height, int pages, int kind) const override;
};
