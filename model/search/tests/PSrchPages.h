// Pages made by the tests: a symbol drawn on a white one-bit page, some copies turned, and a
// look-alike with one stroke missing.
#pragma once

#include "model/search/PSrchBitmap.h"
#include "model/search/PSrchImage.h"
#include "model/search/tests/MaskRows.h"

#include <QByteArray>

namespace psrchtest {

// 16 by 12, no symmetry of its own, so every quarter turn looks different.
inline CPSrchBitmap Symbol()
{
    return FromRows({
        "################",
        "################",
        "##..............",
        "##..............",
        "##.....######...",
        "##.....######...",
        "##..............",
        "##..............",
        "##..........##..",
        "##..........##..",
        "##..........##..",
        "##..........##..",
    });
}

// The symbol without its middle bar.
inline CPSrchBitmap LookAlike()
{
    CPSrchBitmap mask = Symbol();
    for (int y = 4; y < 6; ++y)
        for (int x = 7; x < 13; ++x)
            mask.SetPixel(x, y, false);
    return mask;
}

inline void Stamp(CPSrchBitmap& page, const CPSrchBitmap& mask, int left, int top)
{
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x)
            if (mask.IsOn(x, y))
                page.SetOn(left + x, top + y);
}

struct RPlacement {
    int left, top, turn;
};

// Five copies (turns 0, 0, 1, 0, 3) and the look-alike on a 400 by 300 page; the fourth copy
// lies flush in the bottom right corner.
inline const std::vector<RPlacement>& FivePlacements()
{
    static const std::vector<RPlacement> placements{
        {20, 20, 0}, {200, 40, 0}, {60, 150, 1}, {384, 288, 0}, {250, 160, 3},
    };
    return placements;
}

inline CPSrchBitmap FivePage(RPlacement* lookAlike = nullptr)
{
    CPSrchBitmap page;
    page.Resize(400, 300);
    for (const RPlacement& p : FivePlacements()) {
        CPSrchBitmap turned;
        turned.Rotate(Symbol(), p.turn);
        Stamp(page, turned, p.left, p.top);
    }
    Stamp(page, LookAlike(), 300, 100);
    if (lookAlike)
        *lookAlike = {300, 100, 0};
    return page;
}

// A page mask as the packed bitmap the searches scan, kept alive by the caller.
struct RPageImage {
    QByteArray dib;
    RPSrchImage image;
    explicit RPageImage(const CPSrchBitmap& page) : dib(page.ToDib()), image(PSrchImageOfDib(dib))
    {
        image.width = page.GetWidth();
    }
};

}  // namespace psrchtest
