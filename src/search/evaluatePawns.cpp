// The pawn term: structure counts, passed pawns and outposts, cached per pawn
// structure, plus what also depends on the pieces (material scaling, king
// distances to the queening squares, unstoppable pawns and pawn races),
// applied on every call.

#include <algorithm>

#include "evaluate.h"
#include "position.h"

namespace {

// By the pawn's rank counted from its own side; the outer entries never occur.
constexpr int passedPawnBonus[8] = {-1, 24, 26, 30, 36, 55, 100, -1};

// Every square on or above a member of x on its file.
U64 up(U64 x) {
    x |= x << 8;
    x |= x << 16;
    x |= x << 32;
    return x;
}

// Every square on or below a member of x on its file.
U64 down(U64 x) {
    x |= x >> 8;
    x |= x >> 16;
    x |= x >> 32;
    return x;
}

// The 8-bit set of files holding a member of p.
int files(U64 p) { return static_cast<int>(down(p) & 0xff); }

// Every square of the files in the 8-bit set f.
U64 spread(int f) { return up(static_cast<U64>(f)); }

// Pawns with no pawn-free file beside their own: one count per file.
int isolatedFiles(int f) { return BitBoard::popCount(f & ~((f << 1) | (f >> 1)) & 0xff); }

// Groups of adjacent files with pawns: the files whose right-hand neighbour has none.
int islands(int f) { return BitBoard::popCount(f & ~(f >> 1)); }

}  // namespace

void Evaluate::computePawnHashEntry(const Position& pos, PawnEntry& entry) const {
    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    U64 pawns = wp | bp;
    int fw = files(wp);
    int fb = files(bp);

    int dblW = BitBoard::popCount(wp) - BitBoard::popCount(fw);
    int dblB = BitBoard::popCount(bp) - BitBoard::popCount(fb);
    int islW = islands(fw);
    int islB = islands(fb);
    int isoW = isolatedFiles(fw);
    int isoB = isolatedFiles(fb);

    // Backward: a neighbour has advanced past it, its stop square is covered
    // by an enemy pawn, no own pawn beside and behind it can come to its aid,
    // and no enemy pawn shields it from pieces on its file.
    int bwdW = 0;
    U64 wNotBackward = up(wPawnAttacks) | spread(fb);
    for (U64 m = wp & ~wNotBackward; m != 0; m &= m - 1) {
        int sq = BitBoard::lowestSquare(m);
        U64 stop = U64(1) << (sq + 8);
        if ((stop & pawns) == 0 && (stop & bPawnAttacks) != 0 &&
            (BitBoard::whitePawnAttacks[sq] & wp) != 0)
            bwdW++;
    }
    int bwdB = 0;
    U64 bNotBackward = down(bPawnAttacks) | spread(fw);
    for (U64 m = bp & ~bNotBackward; m != 0; m &= m - 1) {
        int sq = BitBoard::lowestSquare(m);
        U64 stop = U64(1) << (sq - 8);
        if ((stop & pawns) == 0 && (stop & wPawnAttacks) != 0 &&
            (BitBoard::blackPawnAttacks[sq] & bp) != 0)
            bwdB++;
    }

    entry.score = 19 * (dblB - dblW) + 14 * (islB - islW) + 9 * (isoB - isoW) + 15 * (bwdB - bwdW);

    entry.wOutposts = wPawnAttacks & ~down(bPawnAttacks);
    entry.bOutposts = bPawnAttacks & ~up(wPawnAttacks);

    // Of doubled pawns only the front one can be passed.
    U64 wPassed = wp & ~down(bp | bPawnAttacks | (wp >> 8));
    U64 bPassed = bp & ~up(wp | wPawnAttacks | (bp << 8));
    int wBonus = 15 * BitBoard::popCount(wPassed & wPawnAttacks);
    for (U64 m = wPassed; m != 0; m &= m - 1)
        wBonus += passedPawnBonus[Position::getY(BitBoard::lowestSquare(m))];
    int bBonus = 15 * BitBoard::popCount(bPassed & bPawnAttacks);
    for (U64 m = bPassed; m != 0; m &= m - 1)
        bBonus += passedPawnBonus[7 - Position::getY(BitBoard::lowestSquare(m))];
    entry.wPassedPawns = wPassed;
    entry.bPassedPawns = bPassed;
    entry.wPassedBonus = static_cast<std::int16_t>(wBonus);
    entry.bPassedBonus = static_cast<std::int16_t>(bBonus);

    entry.key = pos.pawnHashKey;
}

int Evaluate::pawnStructureScore(const Position& pos) {
    PawnEntry& pe = pawnHashTable[pos.pawnHashKey & (pawnHashSize - 1)];
    if (pe.key != pos.pawnHashKey)
        computePawnHashEntry(pos, pe);
    pawnEntry = &pe;

    const MaterialEntry& me = *materialEntry;
    int wBonus = pe.wPassedBonus;
    int bBonus = pe.bPassedBonus;
    int s = pe.score + 2 * wBonus - wBonus * me.wPassedPawnWeight / 1024 - 2 * bBonus +
            bBonus * me.bPassedPawnWeight / 1024;

    int wNonPawn = pos.whiteMaterial - pos.whitePawnMaterial;
    int bNonPawn = pos.blackMaterial - pos.blackPawnMaterial;
    int wKing = pos.whiteKingSquare;
    int bKing = pos.blackKingSquare;

    // Passed pawns against the defending king, and pawns it cannot catch.
    int bestW = 8;
    int wCandidate = -1;
    if (bNonPawn <= 1836) {
        for (U64 m = pe.wPassedPawns; m != 0; m &= m - 1) {
            int sq = BitBoard::lowestSquare(m);
            int steps = std::min(7 - Position::getY(sq), 5);  // the first step may be a double one
            int queening = Position::getSquare(Position::getX(sq), 7);
            int d = BitBoard::kingDistance(bKing, queening);
            int b = 4 * d;
            if (steps < d)
                b += (d - steps) * (d - steps);
            s += b - b * me.wPassedPawnWeight / 1024;
            bool escapes = pos.whiteToMove ? steps < d : steps < d - 1;
            if (escapes && bNonPawn == 0) {
                int steps2 = steps;
                if (Position::getX(wKing) == Position::getX(sq) && wKing > sq)
                    steps2++;  // its own king is in the way
                if (steps2 < bestW) {
                    bestW = steps2;
                    wCandidate = queening;
                }
            }
        }
    }
    int bestB = 8;
    int bCandidate = -1;
    if (wNonPawn <= 1836) {
        for (U64 m = pe.bPassedPawns; m != 0; m &= m - 1) {
            int sq = BitBoard::lowestSquare(m);
            int steps = std::min(Position::getY(sq), 5);
            int queening = Position::getSquare(Position::getX(sq), 0);
            int d = BitBoard::kingDistance(wKing, queening);
            int b = 4 * d;
            if (steps < d)
                b += (d - steps) * (d - steps);
            s -= b - b * me.bPassedPawnWeight / 1024;
            bool escapes = pos.whiteToMove ? steps < d - 1 : steps < d;
            if (escapes && wNonPawn == 0) {
                int steps2 = steps;
                if (Position::getX(bKing) == Position::getX(sq) && bKing < sq)
                    steps2++;
                if (steps2 < bestB) {
                    bestB = steps2;
                    bCandidate = queening;
                }
            }
        }
    }

    // Pawn race between unstoppable pawns. Queening a single ply ahead counts
    // only when the new queen stands in line with (or a knight's jump from)
    // the enemy king.
    if (wCandidate < 0 && bCandidate < 0)
        return s;
    if (bCandidate < 0)
        return s + 500;
    if (wCandidate < 0)
        return s - 500;
    int wPly = pos.whiteToMove ? 2 * bestW - 1 : 2 * bestW;
    int bPly = pos.whiteToMove ? 2 * bestB : 2 * bestB - 1;
    if (wPly < bPly - 1)
        return s + 500;
    if (wPly == bPly - 1)
        return BitBoard::direction(wCandidate, bKing) != 0 ? s + 500 : s;
    if (wPly == bPly + 1)
        return BitBoard::direction(bCandidate, wKing) != 0 ? s - 500 : s;
    return s - 500;
}
