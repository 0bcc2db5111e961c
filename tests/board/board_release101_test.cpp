// Where the older 1.01 release's board code differs: each test runs in both
// releases and states what each of them does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "bitBoard.h"
#include "release.h"
#include "util.h"

namespace {

constexpr int d2 = 11, d6 = 43, g8 = 62;

// The current multipliers of d2 and d6 need 11 index bits; the older release
// indexes those squares with 10 bits and so needs multipliers of its own.
TEST(Release, RookMultipliersOfTheReducedSquares) {
    const U64 current[] = {0x006A9005656FFFFFULL, 0x001FFFE050405000ULL};
    const int squares[] = {d2, d6};
    for (int i = 0; i < 2; i++) {
        const int s = squares[i];
        std::vector<U64> table(std::size_t{1} << 11);
        EXPECT_TRUE(BitBoard::fillSliderTable(table.data(), s, true, BitBoard::rookMasks[s], current[i], 11)) << s;
        EXPECT_FALSE(BitBoard::fillSliderTable(table.data(), s, true, BitBoard::rookMasks[s], current[i], 10)) << s;
        EXPECT_EQ(BitBoard::rookIndexBits[s], release101 ? 10 : 11) << s;
        EXPECT_EQ(BitBoard::rookMagics[s] == current[i], !release101) << s;
    }
    EXPECT_EQ(BitBoard::rookIndexBits[g8], release101 ? 11 : 10);
    // Elsewhere, too, the older release has multipliers of its own.
    EXPECT_EQ(BitBoard::rookMagics[0] == 0x19A80065FF2BFFFFULL, !release101);   // a1
    EXPECT_EQ(BitBoard::bishopMagics[2] == 0x00145F68A3F5DAB6ULL, !release101); // c1
}

// The older release's hexadecimal reader gives no success result; both store
// the same value.
TEST(Release, HexReaderResult) {
    EXPECT_EQ((std::is_same_v<decltype(parseHexU64(std::string(), std::declval<std::uint64_t&>())), void>),
              release101);
    for (const char* text : {"0x1F", "zz", "10000000000000000"}) {
        std::uint64_t value = 7;
        parseHexU64(text, value);
        const std::string t = text;
        EXPECT_EQ(value, t == "0x1F" ? 31u : t == "zz" ? 0u : UINT64_MAX) << text;
    }
}

} // namespace
