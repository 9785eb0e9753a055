// The bit-count table, computed at compile time.
#include "foundation/BitCount.h"

#include <array>

namespace {

// Fills the table upwards, since each count builds on the smaller entry v >> 1: 13 takes table[6]
// = 2 and adds its lowest bit.
constexpr std::array<std::uint8_t, 65536> MakeBitCountTable()
{
    std::array<std::uint8_t, 65536> table{};
    for (unsigned v = 1; v < table.size(); ++v)
        table[v] = std::uint8_t(table[v >> 1] + (v & 1));
    return table;
}

constexpr std::array<std::uint8_t, 65536> kBitCounts = MakeBitCountTable();

}  // namespace

const std::uint8_t* GetBitCountTable()
{
    return kBitCounts.data();
}
