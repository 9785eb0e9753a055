// Set-bit counts of every 16-bit value, for the 1-bit image work of drawing images and pattern
// search. The table is a constant, so any thread may read it at any time.
#pragma once

#include <cstdint>

// 65,536 entries: entry v is the number of set bits of v.
const std::uint8_t* GetBitCountTable();
