#pragma once

// Bitboard tables and the few bit operations the engine uses on them.
// A bitboard is a U64 in which bit n stands for square n (a1 = 0, h8 = 63).
// The attack tables are built once by staticInitialize at start-up and are
// read-only afterwards, so any thread may read them without locks.

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "release.h"

using U64 = std::uint64_t;

class BitBoard {
public:
    BitBoard() = delete;

    // Tables built at start-up.
    static U64 kingAttacks[64];
    static U64 knightAttacks[64];
    static U64 whitePawnAttacks[64];
    static U64 blackPawnAttacks[64];
    static U64 whitePawnBlockerMasks[64]; // files f-1..f+1 on every rank ahead of the square
    static U64 blackPawnBlockerMasks[64];
    static U64 rookMasks[64];             // relevant occupancy of the rook lookup
    static U64 bishopMasks[64];
    static const U64* rookAttackTables[64];
    static const U64* bishopAttackTables[64];
    // All rook tables (squares 0..63) followed by all bishop tables, without gaps.
    static std::vector<U64> sliderAttackStorage;
    static U64 squaresBetween[64][64];

    // Constant tables.
    // Entry f: the rank-4 squares beside file f; entry 8 + f: the rank-5 squares.
    static const U64 epNeighbourMasks[16];
    static constexpr U64 fileMasks[8] = {
        0x0101010101010101ULL,      0x0101010101010101ULL << 1, 0x0101010101010101ULL << 2,
        0x0101010101010101ULL << 3, 0x0101010101010101ULL << 4, 0x0101010101010101ULL << 5,
        0x0101010101010101ULL << 6, 0x0101010101010101ULL << 7};
    static constexpr U64 darkSquares = 0xAA55AA55AA55AA55ULL; // a1 is dark
    static constexpr U64 lightSquares = 0x55AA55AA55AA55AAULL;
    // Indexed by 0x77 + y + (y | 7) - x - (x | 7) for squares x, y (see tableIndex).
    static const std::array<std::int8_t, 239> directionTable;
    static const std::array<std::uint8_t, 239> kingDistanceTable;
    static const std::array<int, 64> rookIndexBits;
    static const std::array<int, 64> bishopIndexBits;
    static const std::array<U64, 64> rookMagics;
    static const std::array<U64, 64> bishopMagics;

    // Builds every start-up table above; called once before anything reads them.
    static void staticInitialize();

    // Squares a rook on sq attacks, up to and including the first occupied
    // square in each direction: one mask, multiply, shift and load.
    static U64 rookAttacks(int sq, U64 occupied) {
        return rookAttackTables[sq][((occupied & rookMasks[sq]) * rookMagics[sq]) >>
                                    (64 - rookIndexBits[sq])];
    }
    static U64 bishopAttacks(int sq, U64 occupied) {
        return bishopAttackTables[sq][((occupied & bishopMasks[sq]) * bishopMagics[sq]) >>
                                      (64 - bishopIndexBits[sq])];
    }
    static U64 queenAttacks(int sq, U64 occupied) {
        return rookAttacks(sq, occupied) | bishopAttacks(sq, occupied);
    }

    static int popCount(U64 b) {
#ifdef __POPCNT__
        return std::popcount(b); // compiles to the popcnt instruction
#else
        b = b - ((b >> 1) & 0x5555555555555555ULL);
        b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
        return static_cast<int>((((b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL) * 0x0101010101010101ULL) >> 56);
#endif
    }

    // Index of the lowest set bit; b must not be empty.
    static int lowestSquare(U64 b) { return std::countr_zero(b); }

    // Index into directionTable and kingDistanceTable for the pair (from, to).
    static int tableIndex(int from, int to) { return 0x77 + to + (to | 7) - from - (from | 7); }
    // Step from one square toward another (0 when not on a line or knight jump).
    static int direction(int from, int to) { return directionTable[tableIndex(from, to)]; }
    static int kingDistance(int from, int to) { return kingDistanceTable[tableIndex(from, to)]; }

    // Slow ray walkers, used only while the tables are built. x is the file and
    // y the rank of the start square; with inner set the walk stops short of the
    // board edge along its moving coordinate.
    static U64 addRay(U64 bits, int x, int y, int dx, int dy, U64 occupied, bool inner);
    static U64 rookRays(int x, int y, U64 occupied, bool inner);
    static U64 bishopRays(int x, int y, U64 occupied, bool inner);

    // Fills one square's slider table: every subset of mask is mapped through
    // the multiplier; the first occupancy to reach a slot fills it. Returns
    // false when a later occupancy reaches a filled slot with another attack
    // set (the multiplier does not suit the index-bit count).
    static bool fillSliderTable(U64* table, int sq, bool rook, U64 mask, U64 magic, int bits);
};
