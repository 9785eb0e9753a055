// The back end of the common raster formats (".bmp", ".gif", ".jpg", ".jpeg", ".png"): one page,
// read when the file is opened.
#pragma once

#include "drawing/imaging/SorbelImgBmp.h"

class CSorbelImgXI : public CSorbelImgBmp {
public:
    bool OpenKitImage(const QString& path);
    int GetCurPage() const override { return 0; }
    bool LoadPage(int index) override { return index == 0; }
};
