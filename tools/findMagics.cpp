// Finds the older release's slider multipliers by a seeded random search and
// prints them as C++ tables for src/board/bitBoard.cpp. Squares whose index-bit
// count is smaller than their mask (only hand-tuned multipliers manage those)
// keep the current release's multipliers.
//
// Build and run by hand (not part of the normal build):
//   g++ -std=c++20 -O2 -Isrc/board tools/findMagics.cpp src/board/bitBoard.cpp -o /tmp/findMagics
//   /tmp/findMagics

#include <cstdio>
#include <random>
#include <vector>

#include "bitBoard.h"

namespace {

bool works(int sq, bool rook, U64 mask, U64 magic, int bits) {
    std::vector<U64> table(std::size_t{1} << bits);
    return BitBoard::fillSliderTable(table.data(), sq, rook, mask, magic, bits);
}

void search(bool rook, const int* bits101, const std::array<U64, 64>& current, std::mt19937_64& rng) {
    std::printf("constexpr std::array<U64, 64> %s = {\n", rook ? "rookMagics101" : "bishopMagics101");
    for (int sq = 0; sq < 64; sq++) {
        const int x = sq & 7, y = sq >> 3;
        const U64 mask = rook ? BitBoard::rookRays(x, y, 0, true) : BitBoard::bishopRays(x, y, 0, true);
        const int bits = bits101[sq];
        U64 magic = current[sq];
        if (bits >= BitBoard::popCount(mask)) {
            for (;;) {
                U64 candidate = rng() & rng() & rng(); // sparse candidates succeed soonest
                if (BitBoard::popCount((mask * candidate) >> 56) < 6)
                    continue;
                if (works(sq, rook, mask, candidate, bits)) {
                    magic = candidate;
                    break;
                }
            }
        } else if (!works(sq, rook, mask, magic, bits)) {
            std::fprintf(stderr, "square %d: no multiplier\n", sq);
            return;
        }
        std::printf("%s0x%016llXULL,%s", sq % 4 == 0 ? "    " : " ",
                    static_cast<unsigned long long>(magic), sq % 4 == 3 ? "\n" : "");
    }
    std::printf("};\n");
}

} // namespace

int main() {
    // The older release's index bits: the current ones except d2 and d6 (10) and g8 (11).
    int rookBits101[64], bishopBits101[64];
    for (int sq = 0; sq < 64; sq++) {
        rookBits101[sq] = BitBoard::rookIndexBits[sq];
        bishopBits101[sq] = BitBoard::bishopIndexBits[sq];
    }
    rookBits101[11] = 10;
    rookBits101[43] = 10;
    rookBits101[62] = 11;
    std::mt19937_64 rng(101);
    search(true, rookBits101, BitBoard::rookMagics, rng);
    search(false, bishopBits101, BitBoard::bishopMagics, rng);
}
