// The bit-count table: every entry against a direct count, read from several threads at once.
#include "foundation/BitCount.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>
#include <vector>

// Checks a shared table that holds the number of set bits for each 16-bit value. One test compares
// entries with std::popcount, the other fetches the table from eight threads and expects one
// address.
TEST(BitCount, EveryEntryCountsTheSetBitsOfItsIndex)
{
    const std::uint8_t* table = GetBitCountTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[0xFFFF], 16);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(table[1u << b], 1) << b;
    for (unsigned v = 0; v < 65536; ++v)
        ASSERT_EQ(table[v], std::popcount(v)) << v;
}

TEST(BitCount, ThreadsSeeTheSameTable)
{
    // Sized beforehand so that each thread writes its own element without a lock.
    std::vector<const std::uint8_t*> seen(8);
    std::vector<long> sums(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &seen, &sums] {
            const std::uint8_t* table = GetBitCountTable();
            long sum = 0;
            for (unsigned v = 0; v < 65536; ++v)
                sum += table[v];
            seen[t] = table;
            sums[t] = sum;
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        // Each of the 16 bits is set in half of the 65536 values: 524288 in all.
        EXPECT_EQ(sums[t], 16L * 65536 / 2);
    }
}
