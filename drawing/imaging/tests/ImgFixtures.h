// Drawing files made by the tests: TIFF pages through libtiff, CALS files around a libtiff
// Group 4 strip, and page bitmaps from text pictures; a password memory of the tests' own.
#pragma once

#include "model/drawing/PageDib.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "foundation/PswdMgr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace imgtest {

// One TIFF page. Pixels are packed rows, top row first, (width × bits + 7) / 8 bytes each.
struct TiffPage {
    int width = 0;
    int height = 0;
    int bitsPerSample = 1;
    int samples = 1;
    int photometric = 0;
    int compression = 1;
    double xres = 300;
    double yres = 300;
    int resUnit = 2;
    bool writeXRes = true;
    bool writeYRes = true;
    std::vector<quint16> colorMap;  // red, green, blue for a palette page
    QByteArray pixels;
};

// Writes the pages as one TIFF file (libtiff, any size the tags claim: rows beyond the given
// pixels are zero). False when libtiff refuses.
bool WriteTiff(const QString& path, const std::vector<TiffPage>& pages);

// A white 1-bit page (photometric 1, set bits white) with black bits where `black` says.
QByteArray BilevelRows(int width, int height, bool (*black)(int x, int y));

// A CALS file of a 1-bit page: the 2048-byte header with the given records, then the Group 4
// strip of the page (photometric 0: set bits black). Pixels as for TiffPage, top row first.
QByteArray MakeCals(int width, int height, const QByteArray& pixels, int density, int rtype = 1,
                    const QByteArray& firstRecord = "srcdocid: TEST");

// A password memory that answers from a queue and records what it was asked.
class TestPswdMgr : public CRPswdMgr {
public:
    QStringList answers;         // popped front; an empty queue cancels
    QString remembered;          // offered when asked with useRemembered
    std::vector<bool> asked;     // the useRemembered flag of every Ask
    int rememberCalls = 0;

    int Ask(QString& password, bool useRemembered) override;
    void Remember() override;

private:
    QString m_last;
};

// A 1-bit page bitmap from rows of text ('#' black, anything else white), top row first.
CRPageDib BilevelFromText(const std::vector<const char*>& rows);
// The picture of a 1-bit page bitmap: rows × cols of '#' and '.', top row first.
std::vector<std::string> TextOf(const CRPageDib& dib, int cols, int rows);
bool IsWhite(const CRPageDib& dib, int x, int y);

}  // namespace imgtest
