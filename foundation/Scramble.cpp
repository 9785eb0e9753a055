// RC4 over the bytes of a text, with hexadecimal and URL forms of input and output.
#include "foundation/Scramble.h"

#include "foundation/CNum.h"
#include "foundation/TextDecode.h"
#include "foundation/TextEsc.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace {


// Two digits per byte; a pair that is not two hexadecimal digits is the byte 0 and a single
// character left at the end is dropped, as texts scrambled earlier expect.
QByteArray HexInput(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = RHexDigit(text[i]);
        const int lo = RHexDigit(text[i + 1]);
        out += hi < 0 || lo < 0 ? '\0' : char((hi << 4) | lo);
    }
    return out;
}

}  // namespace

QString ScrambleText(const QString& input, const QString& key, unsigned flags)
{
    const QByteArray keyBytes = key.toUtf8();
    if (keyBytes.isEmpty())
        return QString();

    QByteArray data = input.toUtf8();
    if (flags & ScrHexIn)
        data = HexInput(data);
    else if (flags & ScrUrlIn)
        data = PercentDecode(data);

    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + static_cast<unsigned char>(keyBytes[i % keyBytes.size()]) + s[i]) & 255;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        data[n] = char(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 255]);
    }

    if (flags & ScrHexOut)
        return QString::fromLatin1(data.toHex().toUpper());
    if (flags & ScrUrlOut)
        return QString::fromLatin1(PercentEncode(data, false));
    const qsizetype zero = data.indexOf('\0');
    return RDecodeText(zero < 0 ? data : data.left(zero));
}
