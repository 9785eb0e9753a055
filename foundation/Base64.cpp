// Base64 codec. Decoding checks its input: the texts come from imported files.
#include "foundation/Base64.h"

#include <array>

namespace {

// Turns groups of three bytes into four characters and back. Both directions rest on this one
// string: encoding indexes it, and the decode table is its inverse, built from it before use. '='
// stands at index 64, just above the digits, so decoding can refuse padding and foreign characters
// with a single comparison against kPad.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

constexpr unsigned char kPad = 64;
constexpr unsigned char kBad = 255;

// Digit values by character code: 64 for '=', 255 for anything else.
const std::array<unsigned char, 256> kDecode = [] {
    std::array<unsigned char, 256> table{};
    table.fill(kBad);
    for (unsigned char i = 0; i <= kPad; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}();

}  // namespace

int Base64EncodedLen(int byteCount) { return (byteCount + 2) / 3 * 4; }

QByteArray Base64Encode(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(Base64EncodedLen(int(bytes.size())));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        // Bytes past the end count as 0: the single byte 65 gives digits 16 and 16, then padding,
        // "QQ==".
        const unsigned b0 = p[i];
        const unsigned b1 = i + 1 < n ? p[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? p[i + 2] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < n ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < n ? kAlphabet[b2 & 63] : '=';
    }
    return out;
}

int Base64DecodedLen(int charCount, const char* text)
{
    int len = charCount / 4 * 3;
    // Looks at the last two characters and checks nothing else; 8 characters ending in "==" give 6
    // - 2 = 4.
    if (text && charCount > 0 && text[charCount - 1] == '=') {
        --len;
        if (charCount > 1 && text[charCount - 2] == '=')
            --len;
    }
    return len;
}

std::optional<QByteArray> Base64Decode(QByteArrayView text)
{
    const qsizetype n = text.size();
    // An empty text passes and gives an empty array, not nullopt.
    if (n % 4 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(n / 4 * 3);
    for (qsizetype i = 0; i < n; i += 4) {
        unsigned char v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = kDecode[static_cast<unsigned char>(text[i + k])];
        const bool last = i + 4 == n;
        const bool pad3 = v[3] == kPad && last;
        // Padding in third place counts only with padding in fourth, so "QQ=A" is refused.
        const bool pad2 = v[2] == kPad && pad3;
        if (v[0] >= kPad || v[1] >= kPad || (v[2] >= kPad && !pad2) || (v[3] >= kPad && !pad3))
            return std::nullopt;
        out += char((v[0] << 2) | (v[1] >> 4));
        if (!pad2)
            out += char(((v[1] & 15) << 4) | (v[2] >> 2));
        if (!pad3)
            out += char(((v[2] & 3) << 6) | v[3]);
    }
    return out;
}
