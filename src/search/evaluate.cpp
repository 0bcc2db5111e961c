// The evaluation frame: the entry point with its fixed order of terms, the
// material record and its phase weights, the piece-square blend with the
// queens' mobility, the castling term, and the tables built at start-up.
// The pawn terms live in evaluatePawns.cpp, the other piece terms and king
// safety in evaluatePieces.cpp, the special endgames in endgame.cpp.

#include "evaluate.h"

#include <algorithm>
#include <cstdint>

#include "position.h"
#include "release.h"
#include "tableMemory.h"

std::vector<Evaluate::MaterialEntry> Evaluate::materialHashTable;
std::vector<Evaluate::PawnEntry> Evaluate::pawnHashTable;
std::vector<Evaluate::KingSafetyEntry> Evaluate::kingSafetyHashTable;
int Evaluate::castleFactor[256];
int Evaluate::knightMobility[64][9];

namespace {

// By the number of squares a queen reaches that are neither own pieces nor
// covered by enemy pawns.
constexpr int queenMobility[28] = {-5, -4, -3, -2, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,
                                   9,  9,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// By the number of rooks and queens of White (row) and Black (column), capped at 3.
constexpr int majorPieceImbalance[4][4] = {
    {0, -50, 0, 0},
    {50, 0, 0, 0},
    {0, 0, 0, 38},
    {0, 0, -38, 0},
};

// Knight moves from a square, indexed by its file and rank folded onto 0..3
// (max + 8 * min); only the entries of the lower-left triangle are used.
constexpr int knightMoveCount[32] = {2, 3, 4, 4, 0, 0, 0, 0, 0, 4, 6, 6, 0, 0, 0, 0,
                                     0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0};

// 0 below lo, 1024 above hi, linear between.
int ramp(int v, int lo, int hi) {
    if (v < lo)
        return 0;
    if (v > hi)
        return 1024;
    return (v - lo) * 1024 / (hi - lo);
}

// Direct-mapped slot of a material identifier. The identifier may be
// negative and the product wraps, so the arithmetic is done unsigned.
int materialIndex(int id) {
    std::uint32_t high = static_cast<std::uint32_t>(id >> 16);  // arithmetic shift
    std::uint32_t index = static_cast<std::uint32_t>(id) + high * 40507u;
    return static_cast<int>(index & (Evaluate::materialHashSize - 1));
}

}  // namespace

Evaluate::Evaluate()
    : wKingZone(0), bKingZone(0), bKingAttacks(0), wKingAttacks(0), wAttacks(0), bAttacks(0),
      wPawnAttacks(0), bPawnAttacks(0) {}

void Evaluate::initTables() {
    Position::initPieceSquareTables();

    PawnEntry emptyPawn{};
    emptyPawn.key = ~U64(0);
    fillNewTable(pawnHashTable, pawnHashSize, emptyPawn);

    for (int i = 0; i < 256; i++) {
        int j = (i & 0x01) ? BitBoard::popCount(i & 0x0e) + 2 : 100;
        int k = (i & 0x80) ? BitBoard::popCount(i & 0x60) + 2 : 100;
        castleFactor[i] = 1024 / std::min(j, k);
    }

    KingSafetyEntry emptyKing{};
    emptyKing.key = ~U64(0);
    fillNewTable(kingSafetyHashTable, kingSafetyHashSize, emptyKing);

    // The older release keeps no material cache and has no knight term, so it
    // needs neither the material records nor the knight-mobility table.
    if constexpr (release101)
        return;

    MaterialEntry emptyMaterial{};
    emptyMaterial.id = -1;
    fillNewTable(materialHashTable, materialHashSize, emptyMaterial);

    for (int sq = 0; sq < 64; sq++) {
        int f = Position::getX(sq);
        int r = Position::getY(sq);
        if (f >= 4)
            f = 7 - f;
        if (r >= 4)
            r = 7 - r;
        int n = knightMoveCount[std::max(f, r) + 8 * std::min(f, r)];
        for (int k = 0; k <= 8; k++)
            knightMobility[sq][k] = 16 * k / n - 12;
    }
}

int Evaluate::evaluatePosition(const Position& pos) {
    // The older release has no material cache. Material that the identifier
    // cannot tell from other material must neither read nor replace the
    // record of that other material. Both build a record of their own.
    if (release101 || !pos.materialIdIsExact()) {
        buildMaterialEntry(pos, localMaterialEntry);
        materialEntry = &localMaterialEntry;
    } else {
        MaterialEntry& me = materialHashTable[materialIndex(pos.materialId)];
        if (me.id != pos.materialId)
            buildMaterialEntry(pos, me);
        materialEntry = &me;
    }
    int s = materialEntry->score;

    wKingAttacks = bKingAttacks = 0;
    wAttacks = bAttacks = 0;
    U64 wk = BitBoard::kingAttacks[pos.whiteKingSquare];
    U64 bk = BitBoard::kingAttacks[pos.blackKingSquare];
    wKingZone = wk | (wk << 8);
    bKingZone = bk | (bk >> 8);
    U64 wp = pos.pieceBitboards[Piece::WHITE_PAWN];
    U64 bp = pos.pieceBitboards[Piece::BLACK_PAWN];
    wPawnAttacks = ((wp & notFileH) << 9) | ((wp & notFileA) << 7);
    bPawnAttacks = ((bp & notFileH) >> 7) | ((bp & notFileA) >> 9);

    s += pieceSquareScore(pos);
    s += pawnStructureScore(pos);
    s += castleScore(pos);
    s += rookScore(pos);
    s += bishopScore(pos, s);
    s += knightScore(pos);
    s += threatScore(pos);
    s += kingSafetyScore(pos);

    int r = endgameScore(pos, s);
    return pos.whiteToMove ? r : -r;
}

void Evaluate::buildMaterialEntry(const Position& pos, MaterialEntry& entry) {
    int wMtrl = pos.whiteMaterial;
    int bMtrl = pos.blackMaterial;
    int wNonPawn = wMtrl - pos.whitePawnMaterial;
    int bNonPawn = bMtrl - pos.blackPawnMaterial;
    int wMajors = std::min(BitBoard::popCount(pos.pieceBitboards[Piece::WHITE_ROOK] |
                                              pos.pieceBitboards[Piece::WHITE_QUEEN]), 3);
    int bMajors = std::min(BitBoard::popCount(pos.pieceBitboards[Piece::BLACK_ROOK] |
                                              pos.pieceBitboards[Piece::BLACK_QUEEN]), 3);

    entry.id = pos.materialId;
    entry.score = wMtrl - bMtrl + materialCorrection(pos) + majorPieceImbalance[wMajors][bMajors];
    auto weight = [](int v, int lo, int hi) { return static_cast<std::int16_t>(ramp(v, lo, hi)); };
    entry.wKingPawnWeight = weight(bNonPawn, 593, 3200);
    entry.bKingPawnWeight = weight(wNonPawn, 593, 3200);
    entry.wMinorWeight = weight(bMtrl, 1121, 3752);
    entry.bMinorWeight = weight(wMtrl, 1121, 3752);
    entry.castleWeight = weight(wNonPawn + bNonPawn, 1186, 6400);
    entry.wPassedPawnWeight = weight(bNonPawn, 0, 1837);
    entry.bPassedPawnWeight = weight(wNonPawn, 0, 1837);
    entry.kingSafetyWeight = weight((wNonPawn + bNonPawn) / 2, 978, 3970);
    entry.oppositeBishopWeight = weight(wNonPawn + bNonPawn, 770, 4444);
    entry.wKnightOutpostWeight = weight(pos.blackPawnMaterial, 276, 552);
    entry.bKnightOutpostWeight = weight(pos.whitePawnMaterial, 276, 552);
}

// The leader's lead shrinks when it has few pawns left to win with, and grows
// as the weaker side's material disappears (trading down helps the leader).
int Evaluate::materialCorrection(const Position& pos) {
    int d = pos.whiteMaterial - pos.blackMaterial;

    int p = d > 0 ? pos.whitePawnMaterial : pos.blackPawnMaterial;
    int c1 = 0;
    if (p <= 552) {
        c1 = -30 * d / 100;
        c1 += -c1 * p / 552;
    }

    int m = d > 0 ? pos.blackMaterial : pos.whiteMaterial;
    int c2 = 0;
    if (m <= 3970) {
        int q = 30 * d / 100;
        c2 = m < 0 ? q : q - q * m / 3970;
    }
    return c1 + c2;
}

int Evaluate::pieceSquareScore(const Position& pos) {
    using P = Piece;
    const MaterialEntry& me = *materialEntry;
    auto mid = [&](int p) { return static_cast<int>(pos.pieceSquareMid[p]); };
    auto end = [&](int p) { return static_cast<int>(pos.pieceSquareEnd[p]); };

    int s = end(P::WHITE_KING) + end(P::WHITE_PAWN) + end(P::WHITE_KNIGHT) + end(P::WHITE_BISHOP) -
            end(P::BLACK_KING) - end(P::BLACK_PAWN) - end(P::BLACK_KNIGHT) - end(P::BLACK_BISHOP);
    s += (mid(P::WHITE_KING) + mid(P::WHITE_PAWN) - end(P::WHITE_KING) - end(P::WHITE_PAWN)) *
         me.wKingPawnWeight / 1024;
    s += (mid(P::WHITE_KNIGHT) + mid(P::WHITE_BISHOP) - end(P::WHITE_KNIGHT) -
          end(P::WHITE_BISHOP)) *
         me.wMinorWeight / 1024;
    s -= (mid(P::BLACK_KING) + mid(P::BLACK_PAWN) - end(P::BLACK_KING) - end(P::BLACK_PAWN)) *
         me.bKingPawnWeight / 1024;
    s -= (mid(P::BLACK_KNIGHT) + mid(P::BLACK_BISHOP) - end(P::BLACK_KNIGHT) -
          end(P::BLACK_BISHOP)) *
         me.bMinorWeight / 1024;
    s += mid(P::WHITE_QUEEN) - mid(P::BLACK_QUEEN);

    U64 occ = pos.occupied();
    for (U64 m = pos.pieceBitboards[P::WHITE_QUEEN]; m != 0; m &= m - 1) {
        int sq = BitBoard::lowestSquare(m);
        U64 a = BitBoard::queenAttacks(sq, occ);
        wAttacks |= a;
        s += queenMobility[BitBoard::popCount(a & ~(pos.whiteOccupied | bPawnAttacks))];
        wKingAttacks += 2 * BitBoard::popCount(a & bKingZone);
    }
    for (U64 m = pos.pieceBitboards[P::BLACK_QUEEN]; m != 0; m &= m - 1) {
        int sq = BitBoard::lowestSquare(m);
        U64 a = BitBoard::queenAttacks(sq, occ);
        bAttacks |= a;
        s -= queenMobility[BitBoard::popCount(a & ~(pos.blackOccupied | wPawnAttacks))];
        bKingAttacks += 2 * BitBoard::popCount(a & wKingZone);
    }

    // A rook's placement matters in proportion to the enemy pawns it can attack.
    int wPawns = pos.whitePawnMaterial / Position::pieceValue[P::WHITE_PAWN];
    int bPawns = pos.blackPawnMaterial / Position::pieceValue[P::BLACK_PAWN];
    s += mid(P::WHITE_ROOK) * std::min(bPawns, 6) / 6;
    s -= mid(P::BLACK_ROOK) * std::min(wPawns, 6) / 6;
    return s;
}

// Rewards keeping castling rights, the more so the fewer pieces still stand
// between king and rook; fades out as material comes off.
int Evaluate::castleScore(const Position& pos) const {
    if (pos.castleRights == 0)
        return 0;
    int e = materialEntry->castleWeight * 40 / 1024 - 11;
    if (e <= 0)
        return 0;
    U64 occ = pos.occupied();
    int rights = pos.castleRights;
    int iW = static_cast<int>(occ & 0x6e) | ((rights & Position::CASTLE_WHITE_LONG) ? 0x01 : 0) |
             ((rights & Position::CASTLE_WHITE_SHORT) ? 0x80 : 0);
    int iB = static_cast<int>((occ >> 56) & 0x6e) |
             ((rights & Position::CASTLE_BLACK_LONG) ? 0x01 : 0) |
             ((rights & Position::CASTLE_BLACK_SHORT) ? 0x80 : 0);
    // The products are never negative, so the shift is an exact division here.
    return ((e * castleFactor[iW]) >> 10) - ((e * castleFactor[iB]) >> 10);
}
