// The CALS type 1 raster back end (".cal"): a 2048-byte text header, then one Group 4 strip.
#pragma once

#include "drawing/imaging/SorbelImgBmp.h"

#include <QByteArray>

#include <optional>

struct RG4PageFields;

class CSorbelImgCal : public CSorbelImgBmp {
public:
    CSorbelImgCal();
    ~CSorbelImgCal() override;

    bool OpenCals(const QString& path);
    bool LoadPage(int index) override;
    void Close() override;

    // The page the 2048-byte header describes (width, height, density); nothing when it is not
    // a type 1 CALS header. The strip starts at byte 2048 and runs to the end of the file.
    static std::optional<RG4PageFields> ReadCalsHeader(const QByteArray& header, qint64 fileSize);

private:
    void CloseCals();

    bool m_pageRead = false;
    TIFF* m_tif = nullptr;
};
