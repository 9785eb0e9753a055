// Fixture files of the imaging tests.
#include "drawing/imaging/tests/ImgFixtures.h"

#include "platform/testing/TestEnv.h"

#include <QCryptographicHash>
#include <QFile>

#include <tiffio.h>

#include <cstring>

namespace imgtest {

namespace {

const unsigned char kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

QByteArray Md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray Rc4(const QByteArray& key, const QByteArray& data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), '\0');
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(data[n] ^ char(s[(s[i] + s[j]) & 0xFF]));
    }
    return out;
}

QByteArray Padded(const QByteArray& password)
{
    QByteArray p = password.left(32);
    p.append(reinterpret_cast<const char*>(kPad), 32 - p.size());
    return p;
}

QByteArray XorKey(const QByteArray& key, int i)
{
    QByteArray k = key;
    for (char& c : k)
        c = char(c ^ i);
    return k;
}

QByteArray LittleEndian(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// The standard security handler, revision 3 with a 128-bit key.
struct Rc4Security {
    QByteArray key;
    QByteArray o;
    QByteArray u;

    Rc4Security(const PdfBuilder::Encryption& e, const QByteArray& id)
    {
        QByteArray h = Md5(Padded(e.ownerPassword.isEmpty() ? e.userPassword : e.ownerPassword));
        for (int i = 0; i < 50; ++i)
            h = Md5(h);
        o = Rc4(h, Padded(e.userPassword));
        for (int i = 1; i <= 19; ++i)
            o = Rc4(XorKey(h, i), o);

        QByteArray k = Md5(Padded(e.userPassword) + o + LittleEndian(quint32(e.permissions), 4) + id);
        for (int i = 0; i < 50; ++i)
            k = Md5(k);
        key = k;

        u = Rc4(key, Md5(QByteArray(reinterpret_cast<const char*>(kPad), 32) + id));
        for (int i = 1; i <= 19; ++i)
            u = Rc4(XorKey(key, i), u);
        u.append(QByteArray(16, '\0'));
    }

    QByteArray Encrypt(int num, const QByteArray& data) const
    {
        const QByteArray objKey = Md5(key + LittleEndian(quint32(num), 3) + LittleEndian(0, 2)).left(16);
        return Rc4(objKey, data);
    }
};

}  // namespace

bool WriteTiff(const QString& path, const std::vector<TiffPage>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const TiffPage& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(p.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(p.samples));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(p.photometric));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(p.compression));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(p.height));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(p.resUnit));
        if (p.writeXRes)
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, p.xres);
        if (p.writeYRes)
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, p.yres);
        if (!p.colorMap.empty()) {
            const size_t n = p.colorMap.size() / 3;
            std::vector<quint16> map = p.colorMap;
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
        }
        const int rowBytes = (p.width * p.bitsPerSample * p.samples + 7) / 8;
        const int rows = rowBytes > 0 ? int(p.pixels.size() / rowBytes) : 0;
        QByteArray row(rowBytes, '\0');
        for (int y = 0; y < std::max(rows, 1) && y < p.height; ++y) {
            if (y < rows)
                std::memcpy(row.data(), p.pixels.constData() + qsizetype(y) * rowBytes, size_t(rowBytes));
            if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
                ok = false;
        }
        if (!TIFFWriteDirectory(tif))
            ok = false;
    }
    TIFFClose(tif);
    return ok;
}

QByteArray BilevelRows(int width, int height, bool (*black)(int x, int y))
{
    const int rowBytes = (width + 7) / 8;
    QByteArray pixels(qsizetype(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!black(x, y))
                pixels[qsizetype(y) * rowBytes + x / 8] = char(pixels[qsizetype(y) * rowBytes + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return pixels;
}

QByteArray MakeCals(int width, int height, const QByteArray& pixels, int density, int rtype,
                    const QByteArray& firstRecord)
{
    // The strip comes from libtiff's own Group 4 encoder; its file is thrown away.
    const QString g4 = vrnotest::MakeTempFolder("cals") + "/strip.tif";
    TiffPage page;
    page.width = width;
    page.height = height;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixels = pixels;
    if (!WriteTiff(g4, {page}))
        return {};
    TIFF* tif = TIFFOpen(QFile::encodeName(g4).constData(), "r");
    if (!tif)
        return {};
    const tmsize_t size = TIFFRawStripSize(tif, 0);
    QByteArray strip(qsizetype(size), '\0');
    TIFFReadRawStrip(tif, 0, strip.data(), size);
    TIFFClose(tif);

    QByteArray header(2048, ' ');
    auto record = [&](int index, const QByteArray& text) { header.replace(index * 128, text.size(), text); };
    record(0, firstRecord);
    record(1, "dstdocid: TEST");
    record(6, "rtype: " + QByteArray::number(rtype));
    record(7, "rorient: 000,270");
    record(8, QByteArray("rpelcnt: ") + QByteArray::number(width).rightJustified(6, '0') + "," +
                  QByteArray::number(height).rightJustified(6, '0'));
    record(9, "rdensty: " + QByteArray::number(density).rightJustified(4, '0'));
    return header + strip;
}

int PdfBuilder::Reserve()
{
    m_objects.push_back({});
    return int(m_objects.size());
}

void PdfBuilder::Set(int num, const QByteArray& body)
{
    m_objects[size_t(num - 1)].body = body;
}

int PdfBuilder::Add(const QByteArray& body)
{
    const int num = Reserve();
    Set(num, body);
    return num;
}

void PdfBuilder::SetStream(int num, const QByteArray& dict, const QByteArray& data)
{
    Object& o = m_objects[size_t(num - 1)];
    o.isStream = true;
    o.streamDict = dict;
    o.streamData = data;
}

int PdfBuilder::AddStream(const QByteArray& dict, const QByteArray& data)
{
    const int num = Reserve();
    SetStream(num, dict, data);
    return num;
}

QByteArray PdfBuilder::Build(int root, const Encryption* encryption) const
{
    const QByteArray id = Md5("veltrano test document");
    std::unique_ptr<Rc4Security> security;
    if (encryption)
        security = std::make_unique<Rc4Security>(*encryption, id);

    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const Object& o = m_objects[i];
        const int num = int(i) + 1;
        offsets.push_back(out.size());
        out += QByteArray::number(num) + " 0 obj\n";
        if (o.isStream) {
            const QByteArray data = security ? security->Encrypt(num, o.streamData) : o.streamData;
            out += "<< " + o.streamDict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
                   "\nendstream";
        } else {
            out += o.body;
        }
        out += "\nendobj\n";
    }
    int encryptNum = 0;
    if (security) {
        encryptNum = int(m_objects.size()) + 1;
        offsets.push_back(out.size());
        out += QByteArray::number(encryptNum) + " 0 obj\n<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" +
               security->o.toHex() + "> /U <" + security->u.toHex() + "> /P " +
               QByteArray::number(encryption->permissions) + " >>\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) + " /Root " +
           QByteArray::number(root) + " 0 R";
    if (security)
        out += " /Encrypt " + QByteArray::number(encryptNum) + " 0 R";
    out += " /ID [<" + id.toHex() + "> <" + id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}

QByteArray OnePagePdf(double width, double height, const QByteArray& content, const QByteArray& resources,
                      const PdfBuilder::Encryption* encryption)
{
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    const int page = pdf.Reserve();
    const int contents = pdf.AddStream("", content);
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + QByteArray::number(page) + " 0 R] /Count 1 >>");
    pdf.Set(page, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 " +
                      QByteArray::number(width) + " " + QByteArray::number(height) + "] /Contents " +
                      QByteArray::number(contents) + " 0 R /Resources " + resources + " >>");
    return pdf.Build(catalog, encryption);
}

QByteArray Deflate(const QByteArray& data)
{
    // qCompress puts a 4-byte length before the zlib stream.
    return qCompress(data, 9).mid(4);
}

int TestPswdMgr::Ask(QString& password, bool useRemembered)
{
    asked.push_back(useRemembered);
    if (useRemembered && !remembered.isEmpty()) {
        m_last = remembered;
        password = m_last;
        return 1;
    }
    if (answers.isEmpty())
        return 0;
    m_last = answers.takeFirst();
    password = m_last;
    return 1;
}

void TestPswdMgr::Remember()
{
    ++rememberCalls;
    remembered = m_last;
}

CRPageDib BilevelFromText(const std::vector<const char*>& rows)
{
    const int h = int(rows.size());
    const int w = h ? int(std::strlen(rows[0])) : 0;
    CRPageDib dib = NewPageDib(w, h, 1);
    for (int y = 0; y < h; ++y) {
        BYTE* row = dib.TopRow(y);
        for (int x = 0; x < w; ++x) {
            if (rows[size_t(y)][x] != '#')
                row[x >> 3] |= BYTE(0x80 >> (x & 7));
        }
    }
    return dib;
}

bool IsWhite(const CRPageDib& dib, int x, int y)
{
    return (dib.TopRow(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

std::vector<std::string> TextOf(const CRPageDib& dib, int cols, int rows)
{
    std::vector<std::string> text;
    for (int y = 0; y < rows; ++y) {
        std::string line;
        for (int x = 0; x < cols; ++x)
            line += IsWhite(dib, x, y) ? '.' : '#';
        text.push_back(line);
    }
    return text;
}

}  // namespace imgtest
