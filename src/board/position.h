#pragma once

// The chess position: board array, bitboards, Zobrist keys, material sums and
// piece-square sums, all kept up to date incrementally while moves are made
// and taken back. Also the constant tables those values are computed from.

#include <cstdint>

#include "bitBoard.h"
#include "move.h"
#include "release.h"

// Piece codes: 0 empty, 1..6 white king..pawn, 7..12 the same black pieces
// (black code = white code + 6). Every per-piece table has 13 rows.
struct Piece {
    static constexpr int EMPTY = 0;
    static constexpr int WHITE_KING = 1;
    static constexpr int WHITE_QUEEN = 2;
    static constexpr int WHITE_ROOK = 3;
    static constexpr int WHITE_BISHOP = 4;
    static constexpr int WHITE_KNIGHT = 5;
    static constexpr int WHITE_PAWN = 6;
    static constexpr int BLACK_KING = 7;
    static constexpr int BLACK_QUEEN = 8;
    static constexpr int BLACK_ROOK = 9;
    static constexpr int BLACK_BISHOP = 10;
    static constexpr int BLACK_KNIGHT = 11;
    static constexpr int BLACK_PAWN = 12;
    static constexpr int nPieceTypes = 13;

    static constexpr bool isWhite(int p) { return p >= WHITE_KING && p <= WHITE_PAWN; }
    static constexpr bool isBlack(int p) { return p >= BLACK_KING && p <= BLACK_PAWN; }
    // The same piece of the given colour; EMPTY stays EMPTY.
    static constexpr int makeWhite(int p) { return isBlack(p) ? p - 6 : p; }
    static constexpr int makeBlack(int p) { return isWhite(p) ? p + 6 : p; }
    static constexpr int makeColor(int p, bool white) { return white ? makeWhite(p) : makeBlack(p); }
};

class Position {
public:
    // Castle-rights bits, each tied to one rook corner.
    static constexpr int CASTLE_WHITE_LONG = 1;  // A1
    static constexpr int CASTLE_WHITE_SHORT = 2; // H1
    static constexpr int CASTLE_BLACK_LONG = 4;  // A8
    static constexpr int CASTLE_BLACK_SHORT = 8; // H8

    static constexpr int A1 = 0;
    static constexpr int H1 = 7;
    static constexpr int A8 = 56;
    static constexpr int H8 = 63;

    static constexpr int getSquare(int x, int y) { return y * 8 + x; }
    static constexpr int getX(int sq) { return sq & 7; } // file
    static constexpr int getY(int sq) { return sq >> 3; } // rank

    // Fields, in this order (a flat value: copying copies everything).
    int board[64];
    std::int16_t pieceSquareMid[Piece::nPieceTypes]; // per piece code, sum of its table values
    std::int16_t pieceSquareEnd[Piece::nPieceTypes];
    U64 pieceBitboards[Piece::nPieceTypes];          // row EMPTY carries no meaning
    U64 whiteOccupied;
    U64 blackOccupied;
    bool whiteToMove;
    int halfMoveClock;
    int fullMoveNumber;
    int castleRights;
    int epSquare; // square passed over by a double step; -1 when none
    U64 hashKey;
    U64 pawnHashKey;
    int materialId; // wraps at 32 bits; not maintained in the 1.01 release, which has none
    int whiteKingSquare; // -1 until a white king is placed
    int blackKingSquare;
    int whiteMaterial; // -9900 plus the piece values of every white piece
    int blackMaterial;
    int whitePawnMaterial;
    int blackPawnMaterial;

    // The empty board, White to move, no rights, no en-passant square.
    Position();

    // Hash keys, copied from zobristRndKeys by initHashKeys at start-up.
    static const U64 zobristRndKeys[959];
    static U64 pieceSquareKeys[Piece::nPieceTypes][64];
    static U64 sideToMoveKey; // present when White is to move
    static U64 castleKeys[16];
    static U64 epKeys[9]; // 0: none, else file + 1
    static U64 halfMoveClockKeys[101];

    static U64 getRandomHashVal(int rndNo) { return zobristRndKeys[rndNo]; }
    static void initHashKeys();

    // The full key, computed from scratch.
    U64 computeHash() const;

    // The transposition-table key: near the fifty-move limit the clock is part
    // of it, so such positions are not confused with the same placement earlier.
    U64 tableKey() const {
        if (halfMoveClock < 80)
            return hashKey;
        return hashKey ^ halfMoveClockKeys[halfMoveClock < 100 ? halfMoveClock : 100];
    }

    // Piece values in centipawns and the material-identifier weights.
    static constexpr int pieceValue[Piece::nPieceTypes] = {0,    9900, 1244, 593, 385, 385, 92,
                                                           9900, 1244, 593,  385, 385, 92};
    static constexpr int materialIdWeight[Piece::nPieceTypes] = {
        0, 0, 5903, 9, 767, 91, 1, 0, 5903 * 65536, 9 * 65536, 767 * 65536, 91 * 65536, 65536};

    // Piece-square tables. The black ones are constants; the white ones are the
    // black ones turned by 180 degrees (white[sq] = black[63 - sq]), derived by
    // initPieceSquareTables at start-up.
    static const int kingMidBlack[64];
    static const int kingEndBlack[64];
    static const int pawnMidBlack[64];
    static const int pawnEndBlack[64];
    static const int knightMidBlack[64];
    static const int knightEndBlack[64];
    static const int bishopMidBlack[64];
    static const int bishopEndBlack[64];
    static const int queenBlack[64];
    static const int rookBlack[64];
    static int kingMidWhite[64];
    static int kingEndWhite[64];
    static int pawnMidWhite[64];
    static int pawnEndWhite[64];
    static int knightMidWhite[64];
    static int knightEndWhite[64];
    static int bishopMidWhite[64];
    static int bishopEndWhite[64];
    static int queenWhite[64];
    static int rookWhite[64];
    static const int emptyTable[64];
    // A 64-entry table per piece code (row EMPTY all zeros).
    static const int* const pieceSquareTableMid[Piece::nPieceTypes];
    static const int* const pieceSquareTableEnd[Piece::nPieceTypes];
    static void initPieceSquareTables();

    // Puts p on sq, replacing whatever stood there, with every incremental update.
    void setPiece(int sq, int p);
    // Moves the non-pawn piece on from to the empty square to.
    void moveNonPawn(int from, int to);
    // Updates only the board and the bitboards; used by the exchange evaluator.
    void setPieceNoHash(int sq, int p);
    void setEpSquare(int sq);
    void setWhiteToMove(bool white);
    void setCastleRights(int bits);
    // Clears the castle bit tied to a rook corner; other squares change nothing.
    void dropCastleRightsAt(int sq);

    // Plays a pseudo-legal move of the side to move; legality is not tested.
    void makeMove(const Move& m, UndoInfo& u);
    // Takes back the move last made with u.
    void unmakeMove(const Move& m, const UndoInfo& u);

    U64 occupied() const { return whiteOccupied | blackOccupied; }

    // Whether the material identifier names this material and no other. It
    // reads each kind's count as a digit, by rising weight pawn, rook, knight,
    // bishop, queen, with Black's side as the digits above White's. A count
    // that reaches the next weight (nine pawns weigh a rook, eight bishops a
    // queen and more) names other material as well; a FEN text or many
    // under-promotions can set that up, and nothing may be looked up for it by
    // its identifier. The counts alone decide, so this holds in the older
    // release too, whose endgame rules sum the same weights.
    bool materialIdIsExact() const { return sideIdIsExact(true) && sideIdIsExact(false); }

private:
    // Seven pieces besides kings and pawns fill no digit, whatever their
    // kinds: that settles every position a game reaches without heavy
    // promoting, with one count.
    bool sideIdIsExact(bool white) const {
        const int pawnMaterial = white ? whitePawnMaterial : blackPawnMaterial;
        const U64 pieces = white ? whiteOccupied & ~(pieceBitboards[Piece::WHITE_PAWN] |
                                                     pieceBitboards[Piece::WHITE_KING])
                                 : blackOccupied & ~(pieceBitboards[Piece::BLACK_PAWN] |
                                                     pieceBitboards[Piece::BLACK_KING]);
        if (pawnMaterial <= 8 * pieceValue[Piece::WHITE_PAWN] && BitBoard::popCount(pieces) <= 7)
            return true;
        return sideDigitsFit(white);
    }
    bool sideDigitsFit(bool white) const;
};

// Builds the board subsystem's start-up tables (bitboards, white piece-square
// tables, hash keys) for callers below the front end, such as tests.
void initBoardTables();
