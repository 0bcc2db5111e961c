/*
 * Keeps a chess position and changes it move by move, updating the hash keys, material counts,
 * piece-square sums, bitboards and king squares by difference rather than recounting them. Board
 * changes go through setPiece, which keeps all of these in step, or through moveNonPawn, a shorter
 * route for a piece going to an empty square. makeMove saves in an UndoInfo what the board cannot
 * give back, and unmakeMove reverses the move from it, so the two must be paired in last-in,
 * first-out order. The static keys and White's tables are shared by all positions and must be
 * filled by initBoardTables before the first Position is constructed.
 */
#include "position.h"

// Empty squares have keys as well, so a hash always combines 64 square keys, and a change to a
// square swaps one key for another.
U64 Position::pieceSquareKeys[Piece::nPieceTypes][64];
U64 Position::sideToMoveKey;
U64 Position::castleKeys[16];
// Entry 0 stands for no en passant square, entries 1 to 8 for its file.
U64 Position::epKeys[9];
// These are not part of hashKey: positions that differ only in the half-move clock have the same
// hash.
U64 Position::halfMoveClockKeys[101];

// Black piece-square tables, rows ranks 1 to 8 (index = rank x 8 + file).
const int Position::kingMidBlack[64] = {
    -22, -35, -40, -40, -40, -40, -35, -22,
    -22, -35, -40, -40, -40, -40, -35, -22,
    -25, -35, -40, -45, -45, -40, -35, -25,
    -15, -30, -35, -40, -40, -35, -30, -15,
    -10, -15, -20, -25, -25, -20, -15, -10,
      4,  -2,  -5, -15, -15,  -5,  -2,   4,
     16,  14,   7,  -3,  -3,   7,  14,  16,
     24,  24,   9,   0,   0,   9,  24,  24,
};
// The centre is rewarded here, while the middlegame table keeps the king back: d4 (index 27) gives
// 48 here and -40 there.
const int Position::kingEndBlack[64] = {
      0,   8,  16,  24,  24,  16,   8,   0,
      8,  16,  24,  32,  32,  24,  16,   8,
     16,  24,  32,  40,  40,  32,  24,  16,
     24,  32,  40,  48,  48,  40,  32,  24,
     24,  32,  40,  48,  48,  40,  32,  24,
     16,  24,  32,  40,  40,  32,  24,  16,
      8,  16,  24,  32,  32,  24,  16,   8,
      0,   8,  16,  24,  24,  16,   8,   0,
};
const int Position::pawnMidBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      8,  16,  24,  32,  32,  24,  16,   8,
      3,  12,  20,  28,  28,  20,  12,   3,
     -5,   4,  10,  20,  20,  10,   4,  -5,
     -6,   4,   5,  16,  16,   5,   4,  -6,
     -6,   4,   2,   5,   5,   2,   4,  -6,
     -6,   4,   4, -15, -15,   4,   4,  -6,
      0,   0,   0,   0,   0,   0,   0,   0,
};
// Values grow towards rank 2, the last stop before Black promotes: a pawn on e2 (index 12) counts
// 45, one on e7 (index 52) counts 0.
const int Position::pawnEndBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     25,  40,  45,  45,  45,  45,  40,  25,
     17,  32,  35,  35,  35,  35,  32,  17,
      5,  24,  24,  24,  24,  24,  24,   5,
     -9,  11,  11,  11,  11,  11,  11,  -9,
    -17,   3,   3,   3,   3,   3,   3, -17,
    -20,   0,   0,   0,   0,   0,   0, -20,
      0,   0,   0,   0,   0,   0,   0,   0,
};
const int Position::knightMidBlack[64] = {
    -53, -42, -32, -21, -21, -32, -42, -53,
    -42, -32, -10,   0,   0, -10, -32, -42,
    -21,   5,  10,  16,  16,  10,   5, -21,
    -18,   0,  10,  21,  21,  10,   0, -18,
    -18,   0,   3,  21,  21,   3,   0, -18,
    -21, -10,   0,   0,   0,   0, -10, -21,
    -42, -32, -10,   0,   0, -10, -32, -42,
    -53, -42, -32, -21, -21, -32, -42, -53,
};
const int Position::knightEndBlack[64] = {
    -56, -44, -34, -22, -22, -34, -44, -56,
    -44, -34, -10,   0,   0, -10, -34, -44,
    -22,   5,  10,  17,  17,  10,   5, -22,
    -19,   0,  10,  22,  22,  10,   0, -19,
    -19,   0,   3,  22,  22,   3,   0, -19,
    -22, -10,   0,   0,   0,   0, -10, -22,
    -44, -34, -10,   0,   0, -10, -34, -44,
    -56, -44, -34, -22, -22, -34, -44, -56,
};
const int Position::bishopMidBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   4,   2,   2,   2,   2,   4,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   3,   4,   4,   4,   4,   3,   0,
      0,   4,   2,   2,   2,   2,   4,   0,
     -5,  -5,  -7,  -5,  -5,  -7,  -5,  -5,
};
const int Position::bishopEndBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   2,   2,   2,   2,   2,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   2,   2,   2,   2,   2,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};
// Queens and rooks have one table each, listed for both the middlegame and the endgame below.
const int Position::queenBlack[64] = {
    -10,  -5,   0,   0,   0,   0,  -5, -10,
     -5,   0,   5,   5,   5,   5,   0,  -5,
      0,   5,   5,   6,   6,   5,   5,   0,
      0,   5,   6,   6,   6,   6,   5,   0,
      0,   5,   6,   6,   6,   6,   5,   0,
      0,   5,   5,   6,   6,   5,   5,   0,
     -5,   0,   5,   5,   5,   5,   0,  -5,
    -10,  -5,   0,   0,   0,   0,  -5, -10,
};
const int Position::rookBlack[64] = {
      8,  11,  13,  13,  13,  13,  11,   8,
     22,  27,  27,  27,  27,  27,  27,  22,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
     -2,   0,   0,   0,   0,   0,   0,  -2,
     -2,   0,   0,   2,   2,   0,   0,  -2,
     -3,   2,   5,   5,   5,   5,   2,  -3,
      0,   3,   5,   5,   5,   5,   3,   0,
};
// Gives EMPTY a table of zeros, so setPiece can update the piece-square sums without testing for
// it.
const int Position::emptyTable[64] = {};

// White's tables hold zeros until initPieceSquareTables fills them. The pointer arrays below
// already refer to them, so they must be filled in place.
int Position::kingMidWhite[64];
int Position::kingEndWhite[64];
int Position::pawnMidWhite[64];
int Position::pawnEndWhite[64];
int Position::knightMidWhite[64];
int Position::knightEndWhite[64];
int Position::bishopMidWhite[64];
int Position::bishopEndWhite[64];
int Position::queenWhite[64];
int Position::rookWhite[64];

// Indexed by piece code, so the order must follow the codes in Piece: EMPTY, then White's king,
// queen, rook, bishop, knight and pawn, then Black's in the same order.
const int* const Position::pieceSquareTableMid[Piece::nPieceTypes] = {
    emptyTable,   kingMidWhite, queenWhite,     rookWhite,      bishopMidWhite,
    knightMidWhite, pawnMidWhite, kingMidBlack, queenBlack,     rookBlack,
    bishopMidBlack, knightMidBlack, pawnMidBlack};
const int* const Position::pieceSquareTableEnd[Piece::nPieceTypes] = {
    emptyTable,   kingEndWhite, queenWhite,     rookWhite,      bishopEndWhite,
    knightEndWhite, pawnEndWhite, kingEndBlack, queenBlack,     rookBlack,
    bishopEndBlack, knightEndBlack, pawnEndBlack};

// Fills White's tables from Black's. A white pawn on e2 (12) reads Black's entry 63 - 12 = 51,
// which is d7, and gets -15. The turn also swaps left and right, which has no effect while each
// row of the tables is symmetric; an uneven row would come out mirrored for White.
void Position::initPieceSquareTables() {
    struct Pair {
        const int* black;
        int* white;
    };
    const Pair pairs[] = {{kingMidBlack, kingMidWhite},     {kingEndBlack, kingEndWhite},
                          {pawnMidBlack, pawnMidWhite},     {pawnEndBlack, pawnEndWhite},
                          {knightMidBlack, knightMidWhite}, {knightEndBlack, knightEndWhite},
                          {bishopMidBlack, bishopMidWhite}, {bishopEndBlack, bishopEndWhite},
                          {queenBlack, queenWhite},         {rookBlack, rookWhite}};
    // White sees the board turned by 180 degrees.
    for (const Pair& pair : pairs)
        for (int sq = 0; sq < 64; sq++)
            pair.white[sq] = pair.black[63 - sq];
}

// Numbers the keys consecutively through one running counter. Changing the order of the loops or
// the size of an array gives later keys other numbers, and so changes the hashes.
void Position::initHashKeys() {
    int rndNo = 0;
    for (int p = 0; p < Piece::nPieceTypes; p++)
        for (int sq = 0; sq < 64; sq++)
            pieceSquareKeys[p][sq] = getRandomHashVal(rndNo++);
    sideToMoveKey = getRandomHashVal(rndNo++);
    for (U64& key : castleKeys)
        key = getRandomHashVal(rndNo++);
    for (U64& key : epKeys)
        key = getRandomHashVal(rndNo++);
    for (U64& key : halfMoveClockKeys)
        key = getRandomHashVal(rndNo++);
}

// Sets up an empty board with White to move. The hash keys must be ready by now: setPiece only
// applies differences, so a starting hash made from unfilled keys would stay wrong after later
// changes.
Position::Position() {
    for (int& p : board)
        p = Piece::EMPTY;
    // The EMPTY bitboard starts at 0 although all squares are empty, and moveNonPawn does not
    // maintain it either. Take empty squares from the occupancy sets, not from that entry.
    for (int p = 0; p < Piece::nPieceTypes; p++) {
        pieceSquareMid[p] = 0;
        pieceSquareEnd[p] = 0;
        pieceBitboards[p] = 0;
    }
    whiteOccupied = 0;
    blackOccupied = 0;
    whiteToMove = true;
    halfMoveClock = 0;
    fullMoveNumber = 1;
    castleRights = 0;
    epSquare = -1;
    pawnHashKey = 0;
    materialId = 0;
    whiteKingSquare = -1;
    blackKingSquare = -1;
    // Starting below zero makes a side with just its king count as zero material.
    whiteMaterial = -pieceValue[Piece::WHITE_KING];
    blackMaterial = -pieceValue[Piece::BLACK_KING];
    whitePawnMaterial = 0;
    blackPawnMaterial = 0;
    hashKey = computeHash();
}

namespace {
// Maps -1 to 0 and a square to its file plus 1: e3 (20) gives 5. The rank can be left out because
// the side to move determines it.
int epKeyIndex(int epSquare) { return epSquare < 0 ? 0 : (epSquare & 7) + 1; }
} // namespace

// Computes the hash from scratch. It must combine exactly the keys that the setters, makeMove and
// unmakeMove swap in and out, or the running hashKey will no longer match it. The side key is
// included when White is to move.
U64 Position::computeHash() const {
    U64 key = 0;
    for (int sq = 0; sq < 64; sq++)
        key ^= pieceSquareKeys[board[sq]][sq];
    if (whiteToMove)
        key ^= sideToMoveKey;
    key ^= castleKeys[castleRights];
    key ^= epKeys[epKeyIndex(epSquare)];
    return key;
}

// Adds up one side's share kind by kind; a sum that reaches the weight of the
// next kind (of Black's pawn, for the queens) has spilled into its digit.
bool Position::sideDigitsFit(bool white) const {
    // The order must be by rising weight, since each sum is compared with the weight of the next
    // entry. The last entry is only a limit and its pieces are not counted.
    static constexpr int byWeight[] = {Piece::WHITE_PAWN, Piece::WHITE_ROOK, Piece::WHITE_KNIGHT,
                                       Piece::WHITE_BISHOP, Piece::WHITE_QUEEN, Piece::BLACK_PAWN};
    int sum = 0;
    for (int i = 0; i + 1 < 6; i++) {
        const int p = Piece::makeColor(byWeight[i], white);
        // The count is of the colour asked for, but the weight is White's for both sides, so one
        // set of limits serves both.
        sum += BitBoard::popCount(pieceBitboards[p]) * materialIdWeight[byWeight[i]];
        if (sum >= materialIdWeight[byWeight[i + 1]])
            return false;
    }
    return true;
}

// Replaces whatever stands on sq, which may be nothing, by p, which may be EMPTY. Castling rights,
// the en passant square and the side to move are left to the caller. Removing a king leaves its
// king square as it was until the king is placed again. The material identifier is computed
// unsigned because intermediate results may wrap, which would be undefined for a signed int.
void Position::setPiece(int sq, int p) {
    const int old = board[sq];
    const U64 bit = 1ULL << sq;
    board[sq] = p;
    hashKey ^= pieceSquareKeys[old][sq] ^ pieceSquareKeys[p][sq];
    // The older release has no material identifier.
    if constexpr (!release101)
        materialId = static_cast<int>(static_cast<unsigned>(materialId) +
                                      static_cast<unsigned>(materialIdWeight[p]) -
                                      static_cast<unsigned>(materialIdWeight[old]));

    // Clearing comes before setting, here and in the occupancy sets below. When old and p are the
    // same code, or just the same colour, the reverse order would erase the bit that was just set.
    pieceBitboards[old] &= ~bit;
    pieceBitboards[p] |= bit;

    // EMPTY belongs to neither side; without this test it would fall into one of the two colour
    // branches.
    if (old != Piece::EMPTY) {
        if (Piece::isWhite(old)) {
            whiteMaterial -= pieceValue[old];
            whiteOccupied &= ~bit;
            if (old == Piece::WHITE_PAWN) {
                whitePawnMaterial -= pieceValue[old];
                pawnHashKey ^= pieceSquareKeys[old][sq];
            }
        } else {
            blackMaterial -= pieceValue[old];
            blackOccupied &= ~bit;
            if (old == Piece::BLACK_PAWN) {
                blackPawnMaterial -= pieceValue[old];
                pawnHashKey ^= pieceSquareKeys[old][sq];
            }
        }
    }
    if (p != Piece::EMPTY) {
        if (Piece::isWhite(p)) {
            whiteMaterial += pieceValue[p];
            whiteOccupied |= bit;
            if (p == Piece::WHITE_PAWN) {
                whitePawnMaterial += pieceValue[p];
                pawnHashKey ^= pieceSquareKeys[p][sq];
            } else if (p == Piece::WHITE_KING) {
                whiteKingSquare = sq;
            }
        } else {
            blackMaterial += pieceValue[p];
            blackOccupied |= bit;
            if (p == Piece::BLACK_PAWN) {
                blackPawnMaterial += pieceValue[p];
                pawnHashKey ^= pieceSquareKeys[p][sq];
            } else if (p == Piece::BLACK_KING) {
                blackKingSquare = sq;
            }
        }
    }

    pieceSquareMid[old] = static_cast<std::int16_t>(pieceSquareMid[old] - pieceSquareTableMid[old][sq]);
    pieceSquareEnd[old] = static_cast<std::int16_t>(pieceSquareEnd[old] - pieceSquareTableEnd[old][sq]);
    pieceSquareMid[p] = static_cast<std::int16_t>(pieceSquareMid[p] + pieceSquareTableMid[p][sq]);
    pieceSquareEnd[p] = static_cast<std::int16_t>(pieceSquareEnd[p] + pieceSquareTableEnd[p][sq]);
}

// Moves a piece to an empty square. Material and the material identifier stay valid because
// nothing is captured or promoted. The pawn hash is not updated, which is why pawns must not come
// through here.
void Position::moveNonPawn(int from, int to) {
    const int p = board[from];
    // Four keys change: the piece and EMPTY trade places on both squares.
    hashKey ^= pieceSquareKeys[p][from] ^ pieceSquareKeys[Piece::EMPTY][from] ^
               pieceSquareKeys[p][to] ^ pieceSquareKeys[Piece::EMPTY][to];
    board[from] = Piece::EMPTY;
    board[to] = p;
    // One XOR clears from and sets to, which works only if to was clear before. For e1 to g1 (4 to
    // 6) the mask is 0x50.
    const U64 change = (1ULL << from) | (1ULL << to);
    pieceBitboards[p] ^= change;
    if (Piece::isWhite(p)) {
        whiteOccupied ^= change;
        if (p == Piece::WHITE_KING)
            whiteKingSquare = to;
    } else {
        blackOccupied ^= change;
        if (p == Piece::BLACK_KING)
            blackKingSquare = to;
    }
    pieceSquareMid[p] = static_cast<std::int16_t>(pieceSquareMid[p] + pieceSquareTableMid[p][to] -
                                                  pieceSquareTableMid[p][from]);
    pieceSquareEnd[p] = static_cast<std::int16_t>(pieceSquareEnd[p] + pieceSquareTableEnd[p][to] -
                                                  pieceSquareTableEnd[p][from]);
}

// Changes only the board, the bitboards and the occupancy sets. Hashes, material, piece-square
// sums and king squares keep their old values, so a caller must put the pieces back before
// anything relies on those, and must keep track of a moved king itself.
void Position::setPieceNoHash(int sq, int p) {
    const int old = board[sq];
    const U64 bit = 1ULL << sq;
    board[sq] = p;
    pieceBitboards[old] &= ~bit;
    pieceBitboards[p] |= bit;
    // Clears both colours, so it does not matter which side's piece stood here.
    whiteOccupied &= ~bit;
    blackOccupied &= ~bit;
    if (Piece::isWhite(p))
        whiteOccupied |= bit;
    else if (Piece::isBlack(p))
        blackOccupied |= bit;
}

void Position::setEpSquare(int sq) {
    if (sq == epSquare)
        return;
    hashKey ^= epKeys[epKeyIndex(epSquare)] ^ epKeys[epKeyIndex(sq)];
    epSquare = sq;
}

// The key is toggled, so it may be applied only when the side really changes; hence the early
// return.
void Position::setWhiteToMove(bool white) {
    if (white == whiteToMove)
        return;
    whiteToMove = white;
    hashKey ^= sideToMoveKey;
}

// bits is an index into castleKeys and must lie in 0 to 15. Setting the rights already held
// cancels out in the hash.
void Position::setCastleRights(int bits) {
    hashKey ^= castleKeys[castleRights] ^ castleKeys[bits];
    castleRights = bits;
}

// Drops the right tied to the rook's home corner sq; other squares change nothing, and neither
// does a right already lost.
void Position::dropCastleRightsAt(int sq) {
    int bit = 0;
    switch (sq) {
    case A1: bit = CASTLE_WHITE_LONG; break;
    case H1: bit = CASTLE_WHITE_SHORT; break;
    case A8: bit = CASTLE_BLACK_LONG; break;
    case H8: bit = CASTLE_BLACK_SHORT; break;
    default: return;
    }
    setCastleRights(castleRights & ~bit);
}

namespace {
bool isCorner(int sq) {
    return sq == Position::A1 || sq == Position::H1 || sq == Position::A8 || sq == Position::H8;
}
} // namespace

// Plays m, which must be pseudo-legal for the side to move, and fills u for unmakeMove. The
// mover's king may be left attacked. An en passant capture is recorded with capturedPiece EMPTY,
// because the target square is empty; unmakeMove recognises it by the saved en passant square.
void Position::makeMove(const Move& m, UndoInfo& u) {
    const int from = m.from;
    const int to = m.to;
    const int p = board[from];
    const bool white = whiteToMove;
    const int oldEp = epSquare;

    u.capturedPiece = board[to];
    u.castleRights = castleRights;
    u.epSquare = epSquare;
    u.halfMoveClock = halfMoveClock;

    // The old square lapses with any move. It is cleared before the move is played so that a
    // double pawn step can set a new one; oldEp keeps it for the capture test below.
    if (oldEp != -1) {
        hashKey ^= epKeys[(oldEp & 7) + 1] ^ epKeys[0];
        epSquare = -1;
    }

    const int ownKing = white ? Piece::WHITE_KING : Piece::BLACK_KING;
    const int ownCastleBits =
        white ? CASTLE_WHITE_LONG | CASTLE_WHITE_SHORT : CASTLE_BLACK_LONG | CASTLE_BLACK_SHORT;

    // Captures and pawn moves reset the clock and need the full bookkeeping of setPiece. What
    // remains is a piece going to an empty square, as moveNonPawn requires.
    if (u.capturedPiece != Piece::EMPTY || p == Piece::WHITE_PAWN || p == Piece::BLACK_PAWN) {
        halfMoveClock = 0;
        if (p == Piece::WHITE_PAWN) {
            // e2 to e4 is 12 to 28, a difference of 16, and the square passed over is 12 + 8 = 20.
            // Without a pawn ready to take, the position hashes the same as if no double step had
            // been made.
            if (to - from == 16) {
                // Record the square only when a black pawn could take en passant.
                if (pieceBitboards[Piece::BLACK_PAWN] & BitBoard::epNeighbourMasks[to & 7])
                    setEpSquare(from + 8);
            } else if (to == oldEp) {
                // The captured pawn stands one rank behind the target: a white pawn taking on d6
                // (43) removes the pawn on d5 (35).
                setPiece(to - 8, Piece::EMPTY);
            }
        } else if (p == Piece::BLACK_PAWN) {
            // d7 to d5 is 51 to 35, and the square passed over is 43. The masks for Black's double
            // steps start at index 8.
            if (to - from == -16) {
                if (pieceBitboards[Piece::WHITE_PAWN] & BitBoard::epNeighbourMasks[8 + (to & 7)])
                    setEpSquare(from - 8);
            } else if (to == oldEp) {
                setPiece(to + 8, Piece::EMPTY);
            }
        } else if (p == ownKing) {
            // A capturing king cannot be castling, so only the rights need changing here.
            setCastleRights(castleRights & ~ownCastleBits);
        }
        setPiece(from, Piece::EMPTY);
        setPiece(to, m.promotion != Piece::EMPTY ? m.promotion : p);
    } else {
        halfMoveClock++;
        // A king step of two files is castling. From e1 (4) the short side brings the rook from 7
        // to 5, the long side from 0 to 3. Any other king move gives up both rights too.
        if (p == ownKing) {
            if (to == from + 2)
                moveNonPawn(from + 3, from + 1); // short-side rook
            else if (to == from - 2)
                moveNonPawn(from - 4, from - 1); // long-side rook
            setCastleRights(castleRights & ~ownCastleBits);
        }
        moveNonPawn(from, to);
    }

    // A right ends when its rook leaves the corner or is captured there. Without the capture case
    // it would outlive the rook.
    if (white) {
        if (p == Piece::WHITE_ROOK && isCorner(from))
            dropCastleRightsAt(from);
        if (u.capturedPiece == Piece::BLACK_ROOK && isCorner(to))
            dropCastleRightsAt(to);
    } else {
        fullMoveNumber++;
        if (p == Piece::BLACK_ROOK && isCorner(from))
            dropCastleRightsAt(from);
        if (u.capturedPiece == Piece::WHITE_ROOK && isCorner(to))
            dropCastleRightsAt(to);
    }

    whiteToMove = !white;
    hashKey ^= sideToMoveKey;
}

// Takes back m, which must be the last move made, with the u that makeMove filled. The hashes,
// material and sums are not saved in u: undoing each change brings them back.
void Position::unmakeMove(const Move& m, const UndoInfo& u) {
    whiteToMove = !whiteToMove;
    hashKey ^= sideToMoveKey;
    const bool white = whiteToMove; // the side that made m

    int p = board[m.to];
    // After a promotion this puts the promoted piece on from; the pawn replaces it below.
    setPiece(m.from, p);
    setPiece(m.to, u.capturedPiece);
    setCastleRights(u.castleRights);
    // Must precede the en passant test at the end, which compares m.to with the restored square.
    setEpSquare(u.epSquare);
    halfMoveClock = u.halfMoveClock;

    // p becomes the pawn as well, so that the tests below see the piece that actually moved.
    if (m.promotion != Piece::EMPTY) {
        p = white ? Piece::WHITE_PAWN : Piece::BLACK_PAWN;
        setPiece(m.from, p);
    }
    if (!white)
        fullMoveNumber--;

    // The king is already home, so only the rook remains: for short castling from e1 it goes from
    // 5 back to 7.
    if (p == (white ? Piece::WHITE_KING : Piece::BLACK_KING)) {
        if (m.to == m.from + 2)
            moveNonPawn(m.from + 1, m.from + 3);
        else if (m.to == m.from - 2)
            moveNonPawn(m.from - 1, m.from - 4);
    }

    // Only a pawn reaching the en passant square captured something there; another piece may move
    // to it without taking. With no such square, epSquare is -1 and never matches.
    if (m.to == epSquare) {
        if (p == Piece::WHITE_PAWN)
            setPiece(m.to - 8, Piece::BLACK_PAWN);
        else if (p == Piece::BLACK_PAWN)
            setPiece(m.to + 8, Piece::WHITE_PAWN);
    }
}

// Call this before constructing a Position or using White's tables.
void initBoardTables() {
    BitBoard::staticInitialize();
    Position::initPieceSquareTables();
    Position::initHashKeys();
}
