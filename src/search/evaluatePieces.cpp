// The rook, bishop and knight terms, the threat term and king safety with
// its cached pawn-shield score. The piece terms also collect each side's
// attack sets and king-zone attack counts, which the threat and king-safety
// terms read.

#include <algorithm>

#include "evaluate.h"
#include "position.h"
#include "release.h"

namespace {

constexpr int rookMobility[15] = {-10, -7, -4, -1, 2, 5, 7, 9, 11, 12, 13, 14, 14, 14, 14};
constexpr int bishopMobility[14] = {-15, -10, -6, -2, 2, 6, 10, 13, 16, 18, 20, 22, 23, 24};

// By the knight's square seen from its own side: Black's knight reads its
// square, White's knight the turned square 63 - sq.
constexpr int knightOutpostBonus[64] = {
    0, 0,  0,  0,  0,  0,  0,  0,   //
    0, 0,  0,  0,  0,  0,  0,  0,   //
    0, 14, 25, 36, 36, 25, 14, 0,   // own 6th rank
    0, 14, 33, 43, 43, 33, 14, 0,   // own 5th rank
    0, 0,  18, 29, 29, 18, 0,  0,   // own 4th rank
    0, 0,  0,  0,  0,  0,  0,  0,   //
    0, 0,  0,  0,  0,  0,  0,  0,   //
    0, 0,  0,  0,  0,  0,  0,  0,   //
};

constexpr U64 rank1 = 0xffULL;
constexpr U64 rank2 = rank1 << 8;
constexpr U64 rank3 = rank1 << 16;
constexpr U64 rank4 = rank1 << 24;
constexpr U64 rank5 = rank1 << 32;
constexpr U64 rank6 = rank1 << 40;
constexpr U64 rank7 = rank1 << 48;

constexpr int sq(int file, int rank) { return Position::getSquare(file, rank); }

// Sum of the piece values of the squares in m.
int materialOf(const Position& pos, U64 m) {
    int sum = 0;
    for (; m != 0; m &= m - 1)
        sum += Position::pieceValue[pos.board[BitBoard::lowestSquare(m)]];
    return sum;
}

// Pawn-shield score of one king: pawns of its own in front of it, enemy pawns
// storming it, and files around it without pawns. shield1 and shield2 are the
// king side's second and third ranks, storm1 and storm2 the ranks the enemy
// pawns are counted on with weight 2 and 1.
int shieldScore(int kingSq, U64 own, U64 enemy, U64 shield1, U64 shield2, U64 storm1, U64 storm2) {
    int file = Position::getX(kingSq);
    U64 zone = 0;
    int openPenalty = 0;
    for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); f++) {
        U64 fileMask = BitBoard::fileMasks[f];
        zone |= fileMask;
        int penalty = (f == 3 || f == 4) ? 10 : 25;
        if ((own & fileMask) == 0)
            openPenalty += penalty;
        if ((enemy & fileMask) == 0)
            openPenalty += penalty;
    }
    int shelter = 3 * BitBoard::popCount(own & shield1 & zone) +
                  2 * BitBoard::popCount(own & shield2 & zone) -
                  2 * BitBoard::popCount(enemy & storm1 & zone) -
                  BitBoard::popCount(enemy & storm2 & zone);
    return 15 * std::min(shelter, 8) - openPenalty;
}

}  // namespace

// Open and half-open files, mobility, and two rooks on the seventh rank
// against a king still on its back rank.
int Evaluate::rookScore(const Position& pos) {
    U64 occ = pos.occupied();
    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    U64 wr = pos.pieceBitboards[Piece::WHITE_ROOK];
    U64 br = pos.pieceBitboards[Piece::BLACK_ROOK];
    int s = 0;
    for (U64 m = wr; m != 0; m &= m - 1) {
        int r = BitBoard::lowestSquare(m);
        U64 fileMask = BitBoard::fileMasks[Position::getX(r)];
        if ((wp & fileMask) == 0)
            s += (bp & fileMask) == 0 ? 25 : 12;
        U64 a = BitBoard::rookAttacks(r, occ);
        wAttacks |= a;
        s += rookMobility[BitBoard::popCount(a & ~(pos.whiteOccupied | bPawnAttacks))];
        wKingAttacks += BitBoard::popCount(a & bKingZone);
    }
    for (U64 m = br; m != 0; m &= m - 1) {
        int r = BitBoard::lowestSquare(m);
        U64 fileMask = BitBoard::fileMasks[Position::getX(r)];
        if ((bp & fileMask) == 0)
            s -= (wp & fileMask) == 0 ? 25 : 12;
        U64 a = BitBoard::rookAttacks(r, occ);
        bAttacks |= a;
        s -= rookMobility[BitBoard::popCount(a & ~(pos.blackOccupied | wPawnAttacks))];
        bKingAttacks += BitBoard::popCount(a & wKingZone);
    }
    if (BitBoard::popCount(wr & rank7) >= 2 && Position::getY(pos.blackKingSquare) == 7)
        s += 30;
    if (BitBoard::popCount(br & rank2) >= 2 && Position::getY(pos.whiteKingSquare) == 0)
        s -= 30;
    return s;
}

// Mobility, the bishop pair, opposite-coloured bishops (which pull the whole
// evaluation toward a draw), own pawns fixed on the bishop's colour, and
// bishops trapped behind enemy pawns.
int Evaluate::bishopScore(const Position& pos, int scoreSoFar) {
    U64 wb = pos.pieceBitboards[Piece::WHITE_BISHOP];
    U64 bb = pos.pieceBitboards[Piece::BLACK_BISHOP];
    if ((wb | bb) == 0)
        return 0;

    U64 occ = pos.occupied();
    int r = 0;
    for (U64 m = wb; m != 0; m &= m - 1) {
        int b = BitBoard::lowestSquare(m);
        U64 a = BitBoard::bishopAttacks(b, occ);
        wAttacks |= a;
        r += bishopMobility[BitBoard::popCount(a & ~(pos.whiteOccupied | bPawnAttacks))];
        wKingAttacks += BitBoard::popCount(a & bKingZone);
    }
    for (U64 m = bb; m != 0; m &= m - 1) {
        int b = BitBoard::lowestSquare(m);
        U64 a = BitBoard::bishopAttacks(b, occ);
        bAttacks |= a;
        r -= bishopMobility[BitBoard::popCount(a & ~(pos.blackOccupied | wPawnAttacks))];
        bKingAttacks += BitBoard::popCount(a & wKingZone);
    }

    bool wDark = (wb & BitBoard::darkSquares) != 0;
    bool wLight = (wb & BitBoard::lightSquares) != 0;
    bool bDark = (bb & BitBoard::darkSquares) != 0;
    bool bLight = (bb & BitBoard::lightSquares) != 0;
    int cW = (wDark ? 1 : 0) + (wLight ? 1 : 0);
    int cB = (bDark ? 1 : 0) + (bLight ? 1 : 0);

    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    int wPawns = pos.whitePawnMaterial / Position::pieceValue[Piece::WHITE_PAWN];
    int bPawns = pos.blackPawnMaterial / Position::pieceValue[Piece::BLACK_PAWN];
    if (cW == 2)
        r += 52 - 3 * wPawns;
    if (cB == 2)
        r -= 52 - 3 * bPawns;

    int wNonPawn = pos.whiteMaterial - pos.whitePawnMaterial;
    int bNonPawn = pos.blackMaterial - pos.blackPawnMaterial;
    if (cW == 1 && cB == 1 && wDark != bDark && wNonPawn == bNonPawn) {
        int h = (scoreSoFar + r) / 2;
        r = r - h + h * materialEntry->oppositeBishopWeight / 1024;
    } else {
        if (cW == 1) {
            U64 x = wp & (wDark ? BitBoard::darkSquares : BitBoard::lightSquares);
            r -= 2 * BitBoard::popCount(x | ((x << 8) & bp));
        }
        if (cB == 1) {
            U64 x = bp & (bDark ? BitBoard::darkSquares : BitBoard::lightSquares);
            r += 2 * BitBoard::popCount(x | ((x >> 8) & wp));
        }
    }

    const int* board = pos.board;
    constexpr int WB = Piece::WHITE_BISHOP, BB = Piece::BLACK_BISHOP;
    constexpr int WP = Piece::WHITE_PAWN, BP = Piece::BLACK_PAWN;
    if (board[sq(0, 6)] == WB && board[sq(1, 5)] == BP && board[sq(2, 6)] == BP)
        r -= 138;
    if (board[sq(7, 6)] == WB && board[sq(6, 5)] == BP && board[sq(5, 6)] == BP) {
        r -= 92;
        if (pos.pieceBitboards[Piece::WHITE_QUEEN] == 0)
            r -= 46;
    }
    if (board[sq(0, 1)] == BB && board[sq(1, 2)] == WP && board[sq(2, 1)] == WP)
        r += 138;
    if (board[sq(7, 1)] == BB && board[sq(6, 2)] == WP && board[sq(5, 1)] == WP) {
        r += 92;
        if (pos.pieceBitboards[Piece::BLACK_QUEEN] == 0)
            r += 46;
    }
    return r;
}

// Mobility by square and outposts that no enemy pawn can ever attack.
int Evaluate::knightScore(const Position& pos) {
    U64 wn = pos.pieceBitboards[Piece::WHITE_KNIGHT];
    U64 bn = pos.pieceBitboards[Piece::BLACK_KNIGHT];
    if ((wn | bn) == 0)
        return 0;

    // The older release has no knight term: its knights only feed the threat term.
    int s = 0;
    for (U64 m = wn; m != 0; m &= m - 1) {
        int n = BitBoard::lowestSquare(m);
        U64 a = BitBoard::knightAttacks[n];
        wAttacks |= a;
        if constexpr (!release101)
            s += knightMobility[n][BitBoard::popCount(a & ~pos.whiteOccupied)];
    }
    for (U64 m = bn; m != 0; m &= m - 1) {
        int n = BitBoard::lowestSquare(m);
        U64 a = BitBoard::knightAttacks[n];
        bAttacks |= a;
        if constexpr (!release101)
            s -= knightMobility[n][BitBoard::popCount(a & ~pos.blackOccupied)];
    }
    if constexpr (release101)
        return 0;

    int sW = 0;
    for (U64 m = wn & pawnEntry->wOutposts; m != 0; m &= m - 1)
        sW += knightOutpostBonus[63 - BitBoard::lowestSquare(m)];
    int sB = 0;
    for (U64 m = bn & pawnEntry->bOutposts; m != 0; m &= m - 1)
        sB += knightOutpostBonus[BitBoard::lowestSquare(m)];
    s += sW * materialEntry->wKnightOutpostWeight / 1024;
    s -= sB * materialEntry->bKnightOutpostWeight / 1024;
    return s;
}

// Pieces attacked by lesser pieces: the pieces by queens, rooks, bishops and
// knights, everything but the king by pawns. Several threats at once weigh
// more than their sum.
int Evaluate::threatScore(const Position& pos) const {
    U64 bPieces = pos.pieceBitboards[Piece::BLACK_QUEEN] | pos.pieceBitboards[Piece::BLACK_ROOK] |
                  pos.pieceBitboards[Piece::BLACK_BISHOP] | pos.pieceBitboards[Piece::BLACK_KNIGHT];
    U64 wPieces = pos.pieceBitboards[Piece::WHITE_QUEEN] | pos.pieceBitboards[Piece::WHITE_ROOK] |
                  pos.pieceBitboards[Piece::WHITE_BISHOP] | pos.pieceBitboards[Piece::WHITE_KNIGHT];
    U64 bTargets = ((bPieces & wAttacks) | wPawnAttacks) &
                   (pos.blackOccupied & ~pos.pieceBitboards[Piece::BLACK_KING]);
    U64 wTargets = ((wPieces & bAttacks) | bPawnAttacks) &
                   (pos.whiteOccupied & ~pos.pieceBitboards[Piece::WHITE_KING]);
    int s = materialOf(pos, bTargets);
    int d = s + s * s / 1244;
    int l = materialOf(pos, wTargets);
    int e = l + l * l / 1244;
    return (d - e) / 64;
}

// The pawn shelter of both kings, cached by king squares and pawns.
int Evaluate::kingPawnShieldScore(const Position& pos) {
    U64 key = Position::pieceSquareKeys[Piece::WHITE_KING][pos.whiteKingSquare] ^
              Position::pieceSquareKeys[Piece::BLACK_KING][pos.blackKingSquare] ^ pos.pawnHashKey;
    KingSafetyEntry& ke = kingSafetyHashTable[key & (kingSafetyHashSize - 1)];
    if (ke.key == key)
        return ke.score;

    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    int sw = 0;
    if (Position::getY(pos.whiteKingSquare) <= 1)
        sw = shieldScore(pos.whiteKingSquare, wp, bp, rank2, rank3, rank2 | rank3, rank4);
    int sb = 0;
    if (Position::getY(pos.blackKingSquare) >= 6)
        sb = shieldScore(pos.blackKingSquare, bp, wp, rank7, rank6, rank7 | rank6, rank5);
    ke.key = key;
    ke.score = sw - sb;
    return sw - sb;
}

// Pawn shelter, rooks shut in by their own king, and the weighted attacks of
// queens, rooks and bishops on the king zones; faded by the material left.
int Evaluate::kingSafetyScore(const Position& pos) {
    int wNonPawn = pos.whiteMaterial - pos.whitePawnMaterial;
    int bNonPawn = pos.blackMaterial - pos.blackPawnMaterial;
    if (wNonPawn + bNonPawn < 1958)
        return 0;

    int s = kingPawnShieldScore(pos);

    const int* board = pos.board;
    constexpr int WR = Piece::WHITE_ROOK, BR = Piece::BLACK_ROOK;
    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    const U64* fileMask = BitBoard::fileMasks;
    auto pawnsOnBoth = [&](U64 pawns, int f1, int f2) {
        return (pawns & fileMask[f1]) != 0 && (pawns & fileMask[f2]) != 0;
    };
    int wk = pos.whiteKingSquare;
    if (Position::getY(wk) == 0) {
        if ((wk == sq(5, 0) || wk == sq(6, 0)) && (board[sq(6, 0)] == WR || board[sq(7, 0)] == WR) &&
            pawnsOnBoth(wp, 6, 7))
            s -= 90;
        else if ((wk == sq(1, 0) || wk == sq(2, 0)) &&
                 (board[sq(0, 0)] == WR || board[sq(1, 0)] == WR) && pawnsOnBoth(wp, 0, 1))
            s -= 90;
    }
    int bk = pos.blackKingSquare;
    if (Position::getY(bk) == 7) {
        if ((bk == sq(5, 7) || bk == sq(6, 7)) && (board[sq(6, 7)] == BR || board[sq(7, 7)] == BR) &&
            pawnsOnBoth(bp, 6, 7))
            s += 90;
        else if ((bk == sq(1, 7) || bk == sq(2, 7)) &&
                 (board[sq(0, 7)] == BR || board[sq(1, 7)] == BR) && pawnsOnBoth(bp, 0, 1))
            s += 90;
    }
    return (s + 4 * (wKingAttacks - bKingAttacks)) * materialEntry->kingSafetyWeight / 1024;
}
