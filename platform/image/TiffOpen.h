// libtiff handles over files opened with the system's sharing rules.
#pragma once

#include <QByteArray>
#include <QString>

typedef struct tiff TIFF;

// Opens a TIFF file for reading ('r') or writing ('w') through OpenShared. Any other mode gives
// null without a message; a file that cannot be opened reports "%s: Cannot open" to libtiff's
// error handler under the module "TIFFOpen".
TIFF* OpenTiffShared(const QString& path, const char* mode);

// A read-only handle on an open descriptor (taken over, closed with the handle) whose first
// head.size() bytes are replaced by `head`: a TIFF header and directory made in memory can
// thus describe data that lies further on in a file of another format. Null, with the
// descriptor closed, when libtiff refuses the result.
TIFF* OpenTiffOverlay(int fd, const QString& name, const QByteArray& head);

// Fields of a one-strip CCITT Group 4 page.
struct RG4PageFields {
    quint32 width = 0;
    quint32 height = 0;
    quint32 stripOffset = 0;
    quint32 stripBytes = 0;
    quint32 dpi = 0;
};

// A little-endian TIFF header with one directory: 1 bit, Group 4, photometric 0 (white is
// zero), fill order 1, one strip as given, resolution in dots per inch. The result fits in
// the first 512 bytes of a file.
QByteArray MakeG4PageHeader(const RG4PageFields& fields);
