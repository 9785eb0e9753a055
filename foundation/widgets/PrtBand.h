// Drawing helpers: an off-screen paint context copied to its target in one step, and the
// printing of a picture too large for one bitmap in horizontal bands.
#pragma once

#include "platform/wintypes.h"

#include <QImage>

#include <memory>

class QPainter;

// Draws into an off-screen image of the rectangle and copies it to the target when it goes;
// on a printer it draws straight through.
class CRDCFlkFree {
public:
    // Null means the target's clip box (or its whole device without clipping).
    CRDCFlkFree(QPainter& target, const RECT* rect);
    ~CRDCFlkFree();
    CRDCFlkFree(const CRDCFlkFree&) = delete;
    CRDCFlkFree& operator=(const CRDCFlkFree&) = delete;

    // The painter to draw with, in the target's coordinates.
    QPainter& DC() { return m_pMem ? *m_pMem : m_target; }
    bool IsMemory() const { return m_bMemory != 0; }

private:
    QImage m_bitmap;
    std::int32_t m_bMemory = 0;
    RECT m_rect{};
    QPainter& m_target;
    std::unique_ptr<QPainter> m_pMem;
};

class CRPrtBand {
public:
    virtual ~CRPrtBand() = default;

    // Prints source (picture units) onto destination (printer units); answers 1.
    int PrintBands(QPainter& printer, const RECT& source, const RECT& dest, int dpi);
    // Draws the source band of the picture into the band bitmap rectangle.
    virtual void DrawBand(QPainter& band, const RECT& source, const RECT& bitmap, const RECT& dest) = 0;

    std::int32_t m_nBands = 0;
    std::int32_t m_nBand = 0;
    double m_dScale = 1.0;

protected:
    // A band bitmap, or a null image when one of that size cannot be had.
    virtual QImage CreateBandBitmap(int width, int height);
};
