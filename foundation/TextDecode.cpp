// UTF-8 with a Windows-1252 fallback.
#include "foundation/TextDecode.h"

namespace {

// 0x80 to 0x9F of Windows-1252; the undefined bytes keep their own number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would compare as negative, so it is cast
        // before the test.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

QChar RCharOfByte(unsigned char byte)
{
    // 0x80 takes entry 0 of the table; bytes outside 0x80 to 0x9F have the same number in
    // Windows-1252 and in Unicode.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kCp1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

bool RIsValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    auto cont = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;  // overlong below U+0800
            else if (c == 0xED)
                hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;  // overlong below U+10000
            else if (c == 0xF4)
                hi = 0x8F;  // above U+10FFFF
        } else {
            // Here 0x80 to 0xBF can only continue a sequence, 0xC0 and 0xC1 could only start
            // overlong forms, and 0xF5 upward would lie above U+10FFFF.
            return false;
        }
        // The length test runs first, so a sequence cut off by the end fails before p[1] is read;
        // with more = 2 at least three bytes must remain.
        if (end - p <= more || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (!cont(p[i]))
                return false;
        }
        p += more + 1;
    }
    return true;
}

QString RDecodeText(QByteArrayView bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // This test must come before the single-byte fallback, which accepts any input. A 0xE9
    // followed by a letter fails it and becomes U+00E9.
    if (RIsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), bytes.size());
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += RCharOfByte(static_cast<unsigned char>(c));
    return text;
}
