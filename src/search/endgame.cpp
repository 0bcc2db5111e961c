// The last step of the evaluation: with little material left, exact material
// configurations replace or rescale the score (dead draws, table lookups for
// KPK, KRKP and KRPKR, king-placement formulas for KBNK, KBKR and KQKP), and
// otherwise general rules damp wins without pawns and the rook pawn with the
// wrong bishop. The tables themselves are generated data (endgameTables.cpp,
// made by tools/endgameTables).

#include "evaluate.h"

#include "bitBoard.h"
#include "position.h"
#include "release.h"

// Step distance to the nearer of the dark corners a1 and h8.
const int Evaluate::cornerDistance[64] = {
    0, 1, 2, 3, 4, 5, 6, 7,
    1, 2, 3, 4, 5, 6, 7, 6,
    2, 3, 4, 5, 6, 7, 6, 5,
    3, 4, 5, 6, 7, 6, 5, 4,
    4, 5, 6, 7, 6, 5, 4, 3,
    5, 6, 7, 6, 5, 4, 3, 2,
    6, 7, 6, 5, 4, 3, 2, 1,
    7, 6, 5, 4, 3, 2, 1, 0,
};

namespace {

constexpr int rankOf(int sq) { return sq >> 3; }
constexpr int fileOf(int sq) { return sq & 7; }
// The square seen from the other side of the board.
constexpr int turn(int sq) { return 63 - sq; }

constexpr U64 squareBit(int sq) { return U64(1) << sq; }

int firstSquare(const Position& pos, int piece) {
    return BitBoard::lowestSquare(pos.pieceBitboards[piece]);
}

// Distance from sq to the nearer corner of the colour of the bishop standing
// on bishopSq.
int bishopCornerDistance(int sq, int bishopSq) {
    bool dark = (BitBoard::darkSquares & squareBit(bishopSq)) != 0;
    return dark ? Evaluate::cornerDistance[63 - sq] : Evaluate::cornerDistance[sq ^ 56];
}

// The configuration key: the material identifier, or in the older release,
// which keeps none, the same sum formed from the piece counts.
int configurationId(const Position& pos) {
    if constexpr (release101) {
        unsigned id = 0;
        for (int p = Piece::WHITE_QUEEN; p < Piece::nPieceTypes; ++p)
            id += unsigned(BitBoard::popCount(pos.pieceBitboards[p])) * unsigned(Position::materialIdWeight[p]);
        return int(id);
    } else {
        return pos.materialId;
    }
}

// The material identifiers of the configurations recognised.
constexpr int idBare = 0;
constexpr int idWN = 91;
constexpr int idWB = 767;
constexpr int idBN = 91 * 65536;
constexpr int idBB = 767 * 65536;
constexpr int idWNBN = idWN + idBN;
constexpr int idWBBN = idWB + idBN;
constexpr int idWNBB = idWN + idBB;
constexpr int idWBBB = idWB + idBB;
constexpr int idWP = 1;
constexpr int idBP = 65536;
constexpr int idWNN = 2 * 91;
constexpr int idBNN = 2 * 91 * 65536;
constexpr int idWBN = 767 + 91;
constexpr int idBBN = (767 + 91) * 65536;
constexpr int idWRBP = 9 + 65536;
constexpr int idWPBR = 1 + 9 * 65536;
constexpr int idWQBP = 5903 + 65536;
constexpr int idWPBQ = 1 + 5903 * 65536;
constexpr int idWRPBR = 9 + 1 + 9 * 65536;
constexpr int idWRBRP = 9 + (9 + 1) * 65536;
constexpr int idWBBR = 767 + 9 * 65536;
constexpr int idWRBB = 9 + 767 * 65536;

// The squares of one rank between two files.
constexpr U64 rankSpan(int rank, int firstFile, int lastFile) {
    U64 m = 0;
    for (int f = firstFile; f <= lastFile; ++f)
        m |= U64(1) << (rank * 8 + f);
    return m;
}
// Against a rook or bishop pawn on the 2nd rank, White's king inside these
// zones arrives in time to win; outside them the queen alone cannot.
constexpr U64 zoneA2 =
    rankSpan(0, 0, 4) | rankSpan(1, 0, 4) | rankSpan(2, 0, 4) | rankSpan(3, 0, 4) | rankSpan(4, 0, 3);
constexpr U64 zoneC2 = rankSpan(0, 0, 4) | rankSpan(1, 0, 4) | rankSpan(2, 0, 4) | rankSpan(3, 0, 2);
constexpr U64 zoneF2 = rankSpan(0, 3, 7) | rankSpan(1, 3, 7) | rankSpan(2, 3, 7) | rankSpan(3, 5, 7);
constexpr U64 zoneH2 =
    rankSpan(0, 3, 7) | rankSpan(1, 3, 7) | rankSpan(2, 3, 7) | rankSpan(3, 3, 7) | rankSpan(4, 4, 7);

constexpr int A2 = 8, C2 = 10, F2 = 13, H2 = 15;
constexpr int A1 = 0, H1 = 7;

// The corner squares where a lone king holds a rook pawn with the wrong bishop.
constexpr U64 cornerA8 = squareBit(48) | squareBit(49) | squareBit(56) | squareBit(57);
constexpr U64 cornerH8 = squareBit(54) | squareBit(55) | squareBit(62) | squareBit(63);
constexpr U64 cornerA1 = squareBit(0) | squareBit(1) | squareBit(8) | squareBit(9);
constexpr U64 cornerH1 = squareBit(6) | squareBit(7) | squareBit(14) | squareBit(15);

} // namespace

int Evaluate::endgameScore(const Position& pos, int s) {
    if (pos.whiteMaterial + pos.blackMaterial > 3558)
        return s;
    return smallMaterialScore(pos, s);
}

int Evaluate::smallMaterialScore(const Position& pos, int s) {
    const int wK = pos.whiteKingSquare;
    const int bK = pos.blackKingSquare;
    const bool wtm = pos.whiteToMove;
    // Material the identifier cannot name exactly (a pawn weighs 1 and a rook
    // 9, so nine pawns pass for a rook) would pass for a configuration whose
    // pieces the rules below then read. Such material names none.
    switch (pos.materialIdIsExact() ? configurationId(pos) : -1) {
    case idBare:
    case idWN:
    case idWB:
    case idBN:
    case idBB:
    case idWNBN:
    case idWBBN:
    case idWNBB:
    case idWBBB:
        return 0;
    case idWP:
        return kpkScore(wK, bK, firstSquare(pos, Piece::WHITE_PAWN), wtm);
    case idBP:
        return -kpkScore(turn(bK), turn(wK), turn(firstSquare(pos, Piece::BLACK_PAWN)), !wtm);
    case idWNN:
    case idBNN:
        return s / 50;
    case idWBN:
        return s / 10 + 1140 - 10 * bishopCornerDistance(bK, firstSquare(pos, Piece::WHITE_BISHOP));
    case idBBN:
        return s / 10 - 1140 + 10 * bishopCornerDistance(wK, firstSquare(pos, Piece::BLACK_BISHOP));
    case idWRBP:
        return krkpScore(wK, bK, firstSquare(pos, Piece::BLACK_PAWN), wtm);
    case idWPBR:
        return -krkpScore(turn(bK), turn(wK), turn(firstSquare(pos, Piece::WHITE_PAWN)), !wtm);
    case idWQBP:
        return kqkpScore(wK, firstSquare(pos, Piece::WHITE_QUEEN), bK, firstSquare(pos, Piece::BLACK_PAWN), wtm);
    case idWPBQ:
        return -kqkpScore(turn(bK), turn(firstSquare(pos, Piece::BLACK_QUEEN)), turn(wK),
                          turn(firstSquare(pos, Piece::WHITE_PAWN)), !wtm);
    case idWRPBR:
        // The older release has no rule for this ending.
        if constexpr (!release101)
            return krpkrScore(wK, bK, firstSquare(pos, Piece::WHITE_PAWN), firstSquare(pos, Piece::WHITE_ROOK),
                              firstSquare(pos, Piece::BLACK_ROOK), wtm);
        break;
    case idWRBRP:
        if constexpr (!release101)
            return -krpkrScore(turn(bK), turn(wK), turn(firstSquare(pos, Piece::BLACK_PAWN)),
                               turn(firstSquare(pos, Piece::BLACK_ROOK)), turn(firstSquare(pos, Piece::WHITE_ROOK)),
                               !wtm);
        break;
    case idWBBR:
        return s / 8 + 7 * bishopCornerDistance(wK, firstSquare(pos, Piece::WHITE_BISHOP)) - 49;
    case idWRBB:
        return s / 8 - 7 * bishopCornerDistance(bK, firstSquare(pos, Piece::BLACK_BISHOP)) + 49;
    default:
        break;
    }

    const int wNonPawn = pos.whiteMaterial - pos.whitePawnMaterial;
    const int bNonPawn = pos.blackMaterial - pos.blackPawnMaterial;
    const U64* bb = pos.pieceBitboards;

    // A side without pawns needs more than a minor piece's worth of extra
    // material to win.
    if (s > 0 && pos.whitePawnMaterial == 0 && wNonPawn <= bNonPawn + 385)
        return wNonPawn > 592 ? s / 8 : -(pos.blackMaterial / 50);
    // Rook pawns with a bishop that does not control the queening square.
    if (s > 0 && (bb[Piece::WHITE_KNIGHT] | bb[Piece::WHITE_ROOK] | bb[Piece::WHITE_QUEEN]) == 0) {
        U64 pawns = bb[Piece::WHITE_PAWN];
        U64 bishops = bb[Piece::WHITE_BISHOP];
        if ((pawns & ~BitBoard::fileMasks[0]) == 0 && (bishops & BitBoard::lightSquares) == 0 &&
            (cornerA8 & squareBit(bK)))
            return 0;
        if ((pawns & ~BitBoard::fileMasks[7]) == 0 && (bishops & BitBoard::darkSquares) == 0 &&
            (cornerH8 & squareBit(bK)))
            return 0;
    }
    if (pos.blackPawnMaterial == 0 && wNonPawn - bNonPawn > 385)
        return s + 300;

    if (s < 0 && pos.blackPawnMaterial == 0 && bNonPawn <= wNonPawn + 385)
        return bNonPawn > 592 ? s / 8 : pos.whiteMaterial / 50;
    if (s < 0 && (bb[Piece::BLACK_KNIGHT] | bb[Piece::BLACK_ROOK] | bb[Piece::BLACK_QUEEN]) == 0) {
        U64 pawns = bb[Piece::BLACK_PAWN];
        U64 bishops = bb[Piece::BLACK_BISHOP];
        if ((pawns & ~BitBoard::fileMasks[0]) == 0 && (bishops & BitBoard::darkSquares) == 0 &&
            (cornerA1 & squareBit(wK)))
            return 0;
        if ((pawns & ~BitBoard::fileMasks[7]) == 0 && (bishops & BitBoard::lightSquares) == 0 &&
            (cornerH1 & squareBit(wK)))
            return 0;
    }
    if (pos.whitePawnMaterial == 0 && bNonPawn - wNonPawn > 385)
        return s - 300;
    return s;
}

// The table keeps White's king on files a to d; the other half is its mirror.
int Evaluate::kpkScore(int wKing, int bKing, int wPawn, bool whiteMove) {
    if (fileOf(wKing) >= 4) {
        wKing ^= 7;
        bKing ^= 7;
        wPawn ^= 7;
    }
    int stm = whiteMove ? 0 : 1;
    int i = (((stm * 8 + rankOf(wKing)) * 4 + fileOf(wKing)) * 64 + bKing) * 48 + (wPawn - 8);
    bool won = (kpkTable[i / 8] >> (i % 8)) & 1;
    return won ? 1083 + 23 * rankOf(wPawn) : 0;
}

// Mirrored on Black's king. A pawn far from promotion raises the score.
int Evaluate::krkpScore(int wKing, int bKing, int bPawn, bool whiteMove) {
    if (fileOf(bKing) >= 4) {
        wKing ^= 7;
        bKing ^= 7;
        bPawn ^= 7;
    }
    int stm = whiteMove ? 0 : 1;
    int byte = (((stm * 8 + rankOf(bKing)) * 4 + fileOf(bKing)) * 48 + (bPawn - 8)) * 8 + rankOf(wKing);
    bool won = (krkpTable[byte] >> fileOf(wKing)) & 1;
    return won ? 651 + 23 * rankOf(bPawn) : (501 + 23 * rankOf(bPawn)) / 50;
}

// A queen wins against a pawn unless the pawn is a rook or bishop pawn on the
// 2nd rank, its king beside it and White's king too far away.
int Evaluate::kqkpScore(int wKing, int wQueen, int bKing, int bPawn, bool whiteMove) {
    int v = 1152 - 20 * BitBoard::kingDistance(wKing, bPawn);
    U64 zone = 0;
    switch (bPawn) {
    case A2: zone = zoneA2; break;
    case C2: zone = zoneC2; break;
    case F2: zone = zoneF2; break;
    case H2: zone = zoneH2; break;
    default: return v;
    }
    int fileGap = fileOf(bKing) - fileOf(bPawn);
    if (rankOf(bKing) > 1 || fileGap > 2 || fileGap < -2)
        return v;
    bool drawn = (zone & squareBit(wKing)) == 0;
    // The older release knows no stalemate exceptions inside the zone.
    if constexpr (!release101) {
        if (!whiteMove && bPawn == A2 && bKing == A1 && fileOf(wQueen) == 1)
            drawn = true;
        if (!whiteMove && bPawn == H2 && bKing == H1 && fileOf(wQueen) == 6)
            drawn = true;
    }
    return drawn ? v / 50 : v;
}

// The table's mask is the set of Black king squares from which White wins;
// the score grows with the pawn's rank and with how little room the Black
// king has to leave the lost region.
int Evaluate::krpkrScore(int wKing, int bKing, int wPawn, int wRook, int bRook, bool whiteMove) {
    if (fileOf(wPawn) >= 4) {
        wKing ^= 7;
        bKing ^= 7;
        wPawn ^= 7;
        wRook ^= 7;
        bRook ^= 7;
    }
    int stm = whiteMove ? 0 : 1;
    int r = rankOf(wPawn);
    U64 won = krpkrTable[((stm * 6 + r - 1) * 4 + fileOf(wPawn)) * 64 + wKing];
    U64 occupied = squareBit(wKing) | squareBit(bKing) | squareBit(wPawn) | squareBit(bRook);
    U64 safe = BitBoard::kingAttacks[bKing] &
               ~(BitBoard::whitePawnAttacks[wPawn] | BitBoard::kingAttacks[wKing] |
                 BitBoard::rookAttacks(wRook, occupied));
    int base = 23 * r + 92;
    if (won & squareBit(bKing))
        return (safe & ~won) == 0 ? 23 * r + 184 : base;
    return (safe & won) != 0 ? base / 2 : base / 4;
}
