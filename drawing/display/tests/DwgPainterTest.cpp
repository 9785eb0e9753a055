// Painting an open drawing through the image interface, with the drawing model's own stand-ins
// for the imaging code: the page part, the desk and highlights at the imaging's opacity.
#include "drawing/display/DwgPainter.h"

#include "drawing/display/DwgDesk.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/display/tests/DwgPaintFakes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The imaging code the test process started is put back after each case.
class DwgPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_started = GetDwgImaging();
        SetDwgImaging(&imaging);
    }
    void TearDown() override { SetDwgImaging(m_started); }

    RFakePaintImaging imaging;

private:
    RDwgImaging* m_started = nullptr;
};

}  // namespace

TEST_F(DwgPainterTest, PaintingShowsThePagePartAndHighlightsAtTheImagingOpacity)
{
    CSorbelDwg dwg;
    ASSERT_EQ(dwg.LoadImage(QStringLiteral("800x600.tif"), 0), 1);
    static_cast<RFakePaintImg*>(dwg.GetImg())->Colour = Qt::black;
    RDwgHiliteArray items;
    auto hilite = std::make_unique<RDwgHilite>();
    hilite->Rect = {0, 0, 200, 200};
    hilite->Color = RGB(255, 0, 0);
    items.push_back(std::move(hilite));
    int owner = 0;
    dwg.SetHighlights(&owner, items);
    CRDwgVwMap view;
    view.SetDwg(&dwg);
    view.SetRatio(4.0);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        QPainter dc(&image);
        CRDwgPainter(dwg).DrawImgGdip(dc, view, {0, 0, 300, 200});
    }
    EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::black)) << "the page as the image draws it";
    EXPECT_EQ(image.pixelColor(250, 100), QColor(GetRValue(kDwgDeskColor), GetGValue(kDwgDeskColor), GetBValue(kDwgDeskColor)))
        << "beyond the page, the desk";
    const QColor blended = image.pixelColor(25, 25);
    EXPECT_EQ(blended.green(), 0);
    EXPECT_NEAR(blended.red(), 64, 2) << "the highlight fill at the imaging's fill opacity";
}
