// The values of an open drawing that its Documents row and its record stream carry; the open
// drawing keeps them and the drawing record copies them.
#pragma once

#include <QString>

#include <cstdint>

struct RDwgVals {
    int PageCntDB = 0;  // 0: not yet known
    int Rotation = 0;   // the stored rotation, the default of every page
    int BmpX = 0;       // 0 not decided, 1 shown as PDF, 2 converted to a raster image
    int NoFile = 0;     // the record has no file of its own
    bool Hidden = false;
    bool IsSpec = false;
    bool RemDelete = false;
    std::int64_t NewPost = 0;
    std::int64_t PostDate = 0;
    QString CurrRemID;
    QString Desc;
    QString DwgNum;
    QString File;  // full path
    QString Formats;
    QString ID;  // "<project>.<number>", empty for a loose file
    QString NxtRemID;
    QString ProjID;
    QString PrvRemID;
    QString RelPath;
    QString RemUrl;
    QString Source;
    QString Type;  // the file's extension (".pdf")
    QString Version;

    friend bool operator==(const RDwgVals&, const RDwgVals&) = default;
};
