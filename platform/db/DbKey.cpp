// Segment transformations and key forming shared by both engines.
#include "platform/db/DbKey.h"

#include <cstring>

namespace {

// Walks from the last byte down, so bytes[0] ends up lowest. The cast to uint8_t keeps a negative
// char from spreading sign bits over v.
std::uint64_t LoadLe(const char* bytes, int length)
{
    std::uint64_t v = 0;
    for (int i = length - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[i]);
    return v;
}

std::uint64_t LoadBe(const char* bytes, int length)
{
    std::uint64_t v = 0;
    for (int i = 0; i < length; ++i)
        v = (v << 8) | std::uint8_t(bytes[i]);
    return v;
}

void StoreBe(char* bytes, int length, std::uint64_t v)
{
    for (int i = length - 1; i >= 0; --i) {
        bytes[i] = char(v & 0xFF);
        v >>= 8;
    }
}

void StoreLe(char* bytes, int length, std::uint64_t v)
{
    for (int i = 0; i < length; ++i) {
        bytes[i] = char(v & 0xFF);
        v >>= 8;
    }
}

void Complement(char* bytes, int length)
{
    for (int i = 0; i < length; ++i)
        bytes[i] = char(~std::uint8_t(bytes[i]));
}

}  // namespace

int RDbIndexDef::KeyLength() const
{
    int n = 0;
    for (const RDbSegDef& s : segments)
        n += s.length;
    return n;
}

// Turns little-endian values into big-endian ones with the sign bit flipped, so that memcmp gives
// their order. A signed 2-byte -1 (FF FF) becomes 7F FF and 1 (01 00) becomes 80 01. Other modes
// and lengths keep their bytes, apart from the complement for descending order.
void DbTransformSegment(int mode, char* bytes, int length)
{
    const int base = mode & ~DbSegDescending;
    if (base == DbSegFloat && length == 8) {
        double d;
        std::uint64_t bits = LoadLe(bytes, 8);
        std::memcpy(&d, &bits, 8);
        if (d == 0.0)
            bits = 0;  // -0.0 and +0.0 are one key
        // Negative numbers are inverted whole, because a larger magnitude must sort lower; others
        // only gain the top bit, which puts them above. 1.0 goes from 3FF0... to BFF0..., and -1.0
        // from BFF0... to 400F FF....
        bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
        StoreBe(bytes, 8, bits);
    } else if (base == DbSegSigned && length >= 1 && length <= 8) {
        const std::uint64_t sign = 1ull << (8 * length - 1);
        StoreBe(bytes, length, LoadLe(bytes, length) ^ sign);
    }
    if (mode & DbSegDescending)
        Complement(bytes, length);
}

// Undoes the steps in reverse, the complement first. A stored -0.0 comes back as +0.0.
void DbUntransformSegment(int mode, char* bytes, int length)
{
    if (mode & DbSegDescending)
        Complement(bytes, length);
    const int base = mode & ~DbSegDescending;
    if (base == DbSegFloat && length == 8) {
        std::uint64_t bits = LoadBe(bytes, 8);
        bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
        StoreLe(bytes, 8, bits);
    } else if (base == DbSegSigned && length >= 1 && length <= 8) {
        const std::uint64_t sign = 1ull << (8 * length - 1);
        StoreLe(bytes, length, LoadBe(bytes, length) ^ sign);
    }
}

QByteArray DbFormKey(const RDbIndexDef& index, const QByteArray& record)
{
    QByteArray key(index.KeyLength(), '\0');
    int at = 0;
    for (const RDbSegDef& s : index.segments) {
        // A segment that starts past the record's end gives a negative difference, clamped to 0.
        // Its zero bytes are still transformed: a missing signed 2-byte segment becomes 80 00.
        const int avail = std::max(0, std::min<int>(s.length, int(record.size()) - s.offset));
        if (avail > 0)
            std::memcpy(key.data() + at, record.constData() + s.offset, size_t(avail));
        DbTransformSegment(s.mode, key.data() + at, s.length);
        at += s.length;
    }
    return key;
}
