// The page thumbnail of the navigators.
#include "drawing/display/DwgThumb.h"

#include "model/drawing/PageDib.h"
#include "model/drawing/SorbelDwg.h"

#include <algorithm>

QImage MakeDwgThumbnail(CSorbelDwg& dwg, const QSize& size)
{
    if (size.isEmpty())
        return {};
    const CRPageDib dib = dwg.MakePageBitmap({0, 0, size.width(), size.height()});
    if (!dib)
        return {};
    // The bitmap's rows are rounded up: the thumbnail is the asked size.
    return DibRowsToImage(dib, 0, std::min(size.height(), dib.Height())).copy(0, 0, size.width(), size.height());
}
