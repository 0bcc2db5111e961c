#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <vector>

#include "bitBoard.h"

namespace {

U64 bit(int sq) { return 1ULL << sq; }

// Square from text such as "e4", to keep the cases readable.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

U64 squares(std::initializer_list<const char*> names) {
    U64 b = 0;
    for (const char* n : names)
        b |= bit(sq(n));
    return b;
}

// Random occupancies of varied density: sparse, medium and dense boards.
U64 randomOccupancy(std::mt19937_64& rng) {
    switch (rng() % 3) {
    case 0: return rng() & rng() & rng();
    case 1: return rng();
    default: return rng() | rng();
    }
}

// The table fill done the plain way: each occupancy built bit by bit from a
// counter, its attack set from the ray walk, its slot from a full
// multiplication; the first occupancy to reach a slot keeps it.
std::vector<U64> plainSliderTable(int s, bool rook, U64 mask, U64 magic, int bits) {
    std::vector<U64> table(std::size_t{1} << bits, ~0ULL);
    std::vector<int> maskSquares;
    for (U64 m = mask; m != 0; m &= m - 1)
        maskSquares.push_back(std::countr_zero(m));
    const int n = static_cast<int>(maskSquares.size());
    for (int i = 0; i < (1 << n); i++) {
        U64 occ = 0;
        for (int k = 0; k < n; k++)
            if (i & (1 << k))
                occ |= bit(maskSquares[k]);
        const U64 atks = rook ? BitBoard::rookRays(s & 7, s >> 3, occ, false)
                              : BitBoard::bishopRays(s & 7, s >> 3, occ, false);
        U64& slot = table[(occ * magic) >> (64 - bits)];
        if (slot == ~0ULL)
            slot = atks;
    }
    return table;
}

} // namespace

TEST(BitBoard, SliderLookupsMatchRayWalkForEverySquare) {
    std::mt19937_64 rng(12345);
    for (int s = 0; s < 64; s++) {
        const int x = s & 7, y = s >> 3;
        for (int i = 0; i < 2000; i++) {
            U64 occ = randomOccupancy(rng);
            ASSERT_EQ(BitBoard::rookAttacks(s, occ), BitBoard::rookRays(x, y, occ, false))
                << "rook on " << s << " occupancy " << std::hex << occ;
            ASSERT_EQ(BitBoard::bishopAttacks(s, occ), BitBoard::bishopRays(x, y, occ, false))
                << "bishop on " << s << " occupancy " << std::hex << occ;
        }
    }
}

// Every subset of every mask must land on a slot holding its own attack set;
// this is the property that makes the reduced index-bit counts work.
TEST(BitBoard, MultipliersSuitTheirIndexBits) {
    for (int s = 0; s < 64; s++) {
        std::vector<U64> table(std::size_t{1} << 12);
        EXPECT_TRUE(BitBoard::fillSliderTable(table.data(), s, true, BitBoard::rookMasks[s],
                                              BitBoard::rookMagics[s], BitBoard::rookIndexBits[s]))
            << "rook square " << s;
        EXPECT_TRUE(BitBoard::fillSliderTable(table.data(), s, false, BitBoard::bishopMasks[s],
                                              BitBoard::bishopMagics[s], BitBoard::bishopIndexBits[s]))
            << "bishop square " << s;
    }
    // A poor multiplier is caught: this is what stops the older release's start-up.
    std::vector<U64> table(1024);
    EXPECT_FALSE(BitBoard::fillSliderTable(table.data(), 0, true, BitBoard::rookMasks[0], 1, 10));
}

// Whole tables, slots no occupancy reaches included, against the plain fill:
// the built tables and fresh fills with the real multipliers, and fills with
// poor multipliers where occupancies with other attack sets collide, so that
// only the same visiting order keeps the same first occupancy in each slot.
TEST(BitBoard, SliderTablesEqualThePlainFill) {
    for (int s = 0; s < 64; s++) {
        for (bool rook : {true, false}) {
            const U64 mask = rook ? BitBoard::rookMasks[s] : BitBoard::bishopMasks[s];
            const U64 magic = rook ? BitBoard::rookMagics[s] : BitBoard::bishopMagics[s];
            const int bits = rook ? BitBoard::rookIndexBits[s] : BitBoard::bishopIndexBits[s];
            const std::vector<U64> expected = plainSliderTable(s, rook, mask, magic, bits);
            const U64* built = rook ? BitBoard::rookAttackTables[s] : BitBoard::bishopAttackTables[s];
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), built)) << s << " rook " << rook;

            std::vector<U64> table(expected.size(), 0);
            BitBoard::fillSliderTable(table.data(), s, rook, mask, magic, bits);
            ASSERT_EQ(table, expected) << s << " rook " << rook;

            // Poor multipliers: one, a single high bit, a mixed odd pattern.
            for (U64 poor : {1ULL, 1ULL << 60, 0x9E3779B97F4A7C15ULL}) {
                const int few = bits - 2;
                const std::vector<U64> first = plainSliderTable(s, rook, mask, poor, few);
                std::vector<U64> got(first.size(), 0);
                BitBoard::fillSliderTable(got.data(), s, rook, mask, poor, few);
                ASSERT_EQ(got, first) << s << " rook " << rook << " multiplier " << std::hex << poor;
            }
        }
    }
}

TEST(BitBoard, SliderTableLayout) {
    if constexpr (release101) {
        // One table per square; no shared storage.
        EXPECT_TRUE(BitBoard::sliderAttackStorage.empty());
        std::set<const U64*> starts(std::begin(BitBoard::rookAttackTables), std::end(BitBoard::rookAttackTables));
        starts.insert(std::begin(BitBoard::bishopAttackTables), std::end(BitBoard::bishopAttackTables));
        EXPECT_EQ(starts.size(), 128u);
        EXPECT_EQ(BitBoard::rookIndexBits[sq("d2")], 10);
        EXPECT_EQ(BitBoard::rookIndexBits[sq("d6")], 10);
        EXPECT_EQ(BitBoard::rookIndexBits[sq("g8")], 11);
    } else {
        // Rook tables of squares 0..63 then bishop tables, back to back.
        ASSERT_EQ(BitBoard::sliderAttackStorage.size(), 95424u);
        const U64* next = BitBoard::sliderAttackStorage.data();
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(BitBoard::rookAttackTables[s], next) << s;
            next += std::size_t{1} << BitBoard::rookIndexBits[s];
        }
        EXPECT_EQ(next - BitBoard::sliderAttackStorage.data(), 90624);
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(BitBoard::bishopAttackTables[s], next) << s;
            next += std::size_t{1} << BitBoard::bishopIndexBits[s];
        }
        EXPECT_EQ(BitBoard::rookIndexBits[sq("d2")], 11);
        EXPECT_EQ(BitBoard::rookIndexBits[sq("g8")], 10);
    }
}

TEST(BitBoard, MasksStopShortOfTheEdgeAlongTheMovingCoordinate) {
    EXPECT_EQ(BitBoard::rookMasks[sq("a1")],
              squares({"b1", "c1", "d1", "e1", "f1", "g1", "a2", "a3", "a4", "a5", "a6", "a7"}));
    EXPECT_EQ(BitBoard::popCount(BitBoard::rookMasks[sq("d4")]), 10);
    EXPECT_EQ(BitBoard::bishopMasks[sq("a1")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(BitBoard::popCount(BitBoard::bishopMasks[sq("d4")]), 9);
}

TEST(BitBoard, SliderEdgeCases) {
    EXPECT_EQ(BitBoard::popCount(BitBoard::rookAttacks(sq("a1"), 0)), 14);
    EXPECT_EQ(BitBoard::rookAttacks(sq("a1"), squares({"a4"})),
              squares({"a2", "a3", "a4", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}));
    // The first blocker of either colour is included; the square itself never is.
    EXPECT_EQ(BitBoard::rookAttacks(sq("d4"), squares({"d4", "d5", "c4", "e4", "d3"})),
              squares({"d5", "c4", "e4", "d3"}));
    const U64 d4 = BitBoard::bishopAttacks(sq("d4"), 0);
    EXPECT_EQ(BitBoard::popCount(d4), 13);
    EXPECT_EQ(BitBoard::bishopAttacks(sq("d4"), squares({"a1", "h8", "a7", "g1"})), d4);
    EXPECT_EQ(BitBoard::bishopAttacks(sq("h8"), squares({"e5"})), squares({"g7", "f6", "e5"}));
}

TEST(BitBoard, LeaperAndPawnTables) {
    struct Case {
        const U64* table;
        const char* from;
        U64 expected;
    };
    const Case cases[] = {
        {BitBoard::kingAttacks, "a1", squares({"a2", "b1", "b2"})},
        {BitBoard::kingAttacks, "h8", squares({"g8", "g7", "h7"})},
        {BitBoard::kingAttacks, "e4", squares({"d3", "e3", "f3", "d4", "f4", "d5", "e5", "f5"})},
        {BitBoard::knightAttacks, "a1", squares({"b3", "c2"})},
        {BitBoard::knightAttacks, "h1", squares({"g3", "f2"})},
        {BitBoard::knightAttacks, "g7", squares({"e8", "e6", "f5", "h5"})},
        {BitBoard::knightAttacks, "d4", squares({"c2", "e2", "b3", "f3", "b5", "f5", "c6", "e6"})},
        {BitBoard::whitePawnAttacks, "a2", squares({"b3"})},
        {BitBoard::whitePawnAttacks, "h2", squares({"g3"})},
        {BitBoard::whitePawnAttacks, "e8", 0},
        {BitBoard::blackPawnAttacks, "h7", squares({"g6"})},
        {BitBoard::blackPawnAttacks, "d5", squares({"c4", "e4"})},
        {BitBoard::blackPawnAttacks, "c1", 0},
        {BitBoard::whitePawnBlockerMasks, "a7", squares({"a8", "b8"})},
        {BitBoard::whitePawnBlockerMasks, "h8", 0},
        {BitBoard::blackPawnBlockerMasks, "h2", squares({"g1", "h1"})},
        {BitBoard::blackPawnBlockerMasks, "b1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table[sq(c.from)], c.expected) << c.from;

    const U64 e2 = BitBoard::whitePawnBlockerMasks[sq("e2")];
    EXPECT_EQ(BitBoard::popCount(e2), 18);
    EXPECT_EQ(e2, (BitBoard::fileMasks[3] | BitBoard::fileMasks[4] | BitBoard::fileMasks[5]) & ~0xFFFFULL);
    EXPECT_EQ(BitBoard::blackPawnBlockerMasks[sq("e7")], e2 >> 16 & 0x0000FFFFFFFFFFFFULL);
}

TEST(BitBoard, EpNeighbourMasks) {
    EXPECT_EQ(BitBoard::epNeighbourMasks[0], squares({"b4"}));
    EXPECT_EQ(BitBoard::epNeighbourMasks[1], squares({"a4", "c4"}));
    EXPECT_EQ(BitBoard::epNeighbourMasks[7], squares({"g4"}));
    EXPECT_EQ(BitBoard::epNeighbourMasks[8], squares({"b5"}));
    EXPECT_EQ(BitBoard::epNeighbourMasks[12], squares({"d5", "f5"}));
    EXPECT_EQ(BitBoard::epNeighbourMasks[15], squares({"g5"}));
}

TEST(BitBoard, SquaresBetween) {
    EXPECT_EQ(BitBoard::squaresBetween[sq("a1")][sq("h8")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(BitBoard::squaresBetween[sq("h8")][sq("a1")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(BitBoard::squaresBetween[sq("a1")][sq("b1")], 0u);
    EXPECT_EQ(BitBoard::squaresBetween[sq("a1")][sq("b3")], 0u);
    EXPECT_EQ(BitBoard::squaresBetween[sq("e4")][sq("e4")], 0u);
    EXPECT_EQ(BitBoard::squaresBetween[sq("h1")][sq("a8")], squares({"g2", "f3", "e4", "d5", "c6", "b7"}));

    // Against the sliders: the squares between two aligned squares are the
    // overlap of the attacks of each when the other blocks.
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            U64 expected = 0;
            if (a != b && (BitBoard::rookAttacks(a, 0) & bit(b)))
                expected = BitBoard::rookAttacks(a, bit(b)) & BitBoard::rookAttacks(b, bit(a));
            else if (a != b && (BitBoard::bishopAttacks(a, 0) & bit(b)))
                expected = BitBoard::bishopAttacks(a, bit(b)) & BitBoard::bishopAttacks(b, bit(a));
            ASSERT_EQ(BitBoard::squaresBetween[a][b], expected) << a << " " << b;
        }
    }
}

TEST(BitBoard, DirectionAndDistance) {
    EXPECT_EQ(BitBoard::direction(sq("b1"), sq("c3")), 17);
    EXPECT_EQ(BitBoard::direction(sq("h8"), sq("a1")), -9);
    EXPECT_EQ(BitBoard::direction(sq("a1"), sq("c2")), 10);
    EXPECT_EQ(BitBoard::direction(sq("a1"), sq("c4")), 0);
    EXPECT_EQ(BitBoard::direction(sq("e4"), sq("e4")), 0);
    EXPECT_EQ(BitBoard::direction(sq("h1"), sq("a8")), 7);
    EXPECT_EQ(BitBoard::direction(sq("h2"), sq("a2")), -1);
    EXPECT_EQ(BitBoard::kingDistance(sq("a1"), sq("h8")), 7);
    EXPECT_EQ(BitBoard::kingDistance(sq("e4"), sq("f6")), 2);

    // Every pair: a step along a line reaches the target, knight jumps are the
    // jump itself, everything else is 0; the distance is the Chebyshev one.
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            const int dx = (b & 7) - (a & 7), dy = (b >> 3) - (a >> 3);
            const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            int expected = 0;
            if (a != b && (dx == 0 || dy == 0 || adx == ady))
                expected = 8 * ((dy > 0) - (dy < 0)) + ((dx > 0) - (dx < 0));
            else if (adx * ady == 2)
                expected = b - a;
            ASSERT_EQ(BitBoard::direction(a, b), expected) << a << " " << b;
            ASSERT_EQ(BitBoard::kingDistance(a, b), adx > ady ? adx : ady) << a << " " << b;
        }
    }
}

TEST(BitBoard, BitOperations) {
    std::mt19937_64 rng(7);
    EXPECT_EQ(BitBoard::popCount(0), 0);
    EXPECT_EQ(BitBoard::popCount(~0ULL), 64);
    EXPECT_EQ(BitBoard::lowestSquare(bit(63)), 63);
    EXPECT_EQ(BitBoard::lowestSquare(bit(0) | bit(63)), 0);
    for (int i = 0; i < 10000; i++) {
        U64 b = randomOccupancy(rng);
        ASSERT_EQ(BitBoard::popCount(b), std::popcount(b));
        if (b != 0) {
            ASSERT_EQ(BitBoard::lowestSquare(b), std::countr_zero(b));
        }
    }
    EXPECT_EQ(BitBoard::darkSquares & bit(sq("a1")), bit(sq("a1")));
    EXPECT_EQ(BitBoard::darkSquares ^ BitBoard::lightSquares, ~0ULL);
    EXPECT_EQ(BitBoard::popCount(BitBoard::darkSquares & BitBoard::fileMasks[0]), 4);
}
