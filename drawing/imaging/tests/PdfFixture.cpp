// The PDF fixture writer and the standard security handler's RC4 encryption.
#include "drawing/imaging/tests/PdfFixture.h"

#include <QCryptographicHash>

#include <memory>

namespace imgtest {

namespace {

// Fills a short password up to 32 bytes, and is itself hashed with the file id to make the /U
// entry.
const unsigned char kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

QByteArray Md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// RC4 is its own inverse, so the same call would also decrypt. The state is rebuilt in every call,
// so each starts its key stream from the beginning. The key must not be empty, as its size is a
// divisor.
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

// A longer password is cut to 32 bytes and an empty one becomes the whole of kPad; "plan" is
// followed by the first 28 bytes of kPad.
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

// Lowest byte first, cut to the number of bytes asked for: 258 in three bytes is 02 01 00.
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

    // The order is fixed: the file key hashes the finished /O value, and /U is encrypted with the
    // file key. A reader repeats the same steps, so the round counts must stay as they are.
    Rc4Security(const PdfBuilder::Encryption& e, const QByteArray& id)
    {
        // Without an owner password the user password takes its place.
        QByteArray h = Md5(Padded(e.ownerPassword.isEmpty() ? e.userPassword : e.ownerPassword));
        for (int i = 0; i < 50; ++i)
            h = Md5(h);
        o = Rc4(h, Padded(e.userPassword));
        // With the pass above this makes twenty RC4 passes, the later ones with every key byte
        // XORed with the pass number.
        for (int i = 1; i <= 19; ++i)
            o = Rc4(XorKey(h, i), o);

        // The permissions and the id are part of the key, so Build has to write the same /P and
        // /ID into the file; with other values the right password would no longer open it.
        QByteArray k = Md5(Padded(e.userPassword) + o + LittleEndian(quint32(e.permissions), 4) + id);
        for (int i = 0; i < 50; ++i)
            k = Md5(k);
        key = k;

        u = Rc4(key, Md5(QByteArray(reinterpret_cast<const char*>(kPad), 32) + id));
        for (int i = 1; i <= 19; ++i)
            u = Rc4(XorKey(key, i), u);
        // /U must be 32 bytes long, but a revision 3 reader compares only the first 16.
        u.append(QByteArray(16, '\0'));
    }

    QByteArray Encrypt(int num, const QByteArray& data) const
    {
        // The object number goes into the key, so equal streams in two objects encrypt
        // differently. The two zero bytes are the generation, which Build writes as 0 for every
        // object.
        const QByteArray objKey = Md5(key + LittleEndian(quint32(num), 3) + LittleEndian(0, 2)).left(16);
        return Rc4(objKey, data);
    }
};

}  // namespace

// Numbers start at 1, because entry 0 of the cross-reference table is reserved; object n is kept
// at index n - 1.
int PdfBuilder::Reserve()
{
    m_objects.push_back({});
    return int(m_objects.size());
}

// The number must come from Reserve. A body set on an object that already has a stream is kept but
// not written, since Build looks at isStream first.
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
    // A fixed id makes equal input give equal bytes, encrypted or not.
    const QByteArray id = Md5("veltrano test document");
    std::unique_ptr<Rc4Security> security;
    if (encryption)
        security = std::make_unique<Rc4Security>(*encryption, id);

    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const Object& o = m_objects[i];
        const int num = int(i) + 1;
        // The offset is taken before the object's text is added, because the table must point at
        // the first digit of its number.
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
        // The encryption dictionary takes the number after the last object and is written in plain
        // form, as a reader needs it before it has a key.
        encryptNum = int(m_objects.size()) + 1;
        offsets.push_back(out.size());
        out += QByteArray::number(encryptNum) + " 0 obj\n<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" +
               security->o.toHex() + "> /U <" + security->u.toHex() + "> /P " +
               QByteArray::number(encryption->permissions) + " >>\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The count includes the free entry 0, so five objects give "0 6". Each entry must be exactly
    // 20 bytes, line end included, because readers find entries by multiplying.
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
    return PagesPdf(width, height, {content}, resources, encryption);
}

QByteArray PagesPdf(double width, double height, const std::vector<QByteArray>& contents,
                    const QByteArray& resources, const PdfBuilder::Encryption* encryption)
{
    PdfBuilder pdf;
    // The catalog is object 1 and the page tree object 2; each page then takes two numbers, 3 and
    // 4 for the first. Catalog and tree get their bodies at the end, when the list of kids is
    // complete.
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    QByteArray kids;
    for (const QByteArray& content : contents) {
        const int page = pdf.Reserve();
        const int stream = pdf.AddStream("", content);
        pdf.Set(page, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 " +
                          QByteArray::number(width) + " " + QByteArray::number(height) + "] /Contents " +
                          QByteArray::number(stream) + " 0 R /Resources " + resources + " >>");
        kids += (kids.isEmpty() ? "" : " ") + QByteArray::number(page) + " 0 R";
    }
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(contents.size())) + " >>");
    return pdf.Build(catalog, encryption);
}

QByteArray Deflate(const QByteArray& data)
{
    // qCompress puts a 4-byte length before the zlib stream.
    return qCompress(data, 9).mid(4);
}

}  // namespace imgtest
