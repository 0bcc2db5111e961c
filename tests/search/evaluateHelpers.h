#pragma once

// Shared by the evaluation tests: positions from FEN, the colour-reversed
// mirror of a position, and the evaluation taken apart into its terms.

#include <string>

#include "evaluate.h"
#include "position.h"
#include "textio.h"

inline Position fen(const std::string& text) { return TextIO::fromFEN(text); }

// Ranks reversed, colours and side to move exchanged: the same position seen
// from the other side, which must evaluate the same for the side to move.
inline Position mirrored(const Position& pos) {
    Position m;
    for (int sq = 0; sq < 64; sq++) {
        int p = pos.board[sq];
        if (p != Piece::EMPTY)
            m.setPiece(sq ^ 56, Piece::isWhite(p) ? Piece::makeBlack(p) : Piece::makeWhite(p));
    }
    int rights = pos.castleRights;
    m.setCastleRights(((rights & 3) << 2) | ((rights >> 2) & 3));
    m.setWhiteToMove(!pos.whiteToMove);
    m.setEpSquare(pos.epSquare < 0 ? -1 : pos.epSquare ^ 56);
    m.halfMoveClock = pos.halfMoveClock;
    m.fullMoveNumber = pos.fullMoveNumber;
    return m;
}

// The terms of one evaluation, White's view, each as evaluatePosition added it.
struct Terms {
    int material, pieceSquare, pawns, castle, rooks, bishops, knights, threats, kingSafety;
    int beforeEndgame;  // sum of all the above
    int whiteView;      // the final score, White's view
};

// Evaluates pos, then replays the terms on the state that evaluation left,
// starting the accumulated attack sets and counters afresh, so that each term
// sees exactly what it saw inside evaluatePosition.
inline Terms termsOf(Evaluate& e, const Position& pos) {
    int score = e.evaluatePosition(pos);
    e.wKingAttacks = e.bKingAttacks = 0;
    e.wAttacks = e.bAttacks = 0;
    Terms t{};
    t.material = e.materialEntry->score;
    t.pieceSquare = e.pieceSquareScore(pos);
    t.pawns = e.pawnStructureScore(pos);
    t.castle = e.castleScore(pos);
    t.rooks = e.rookScore(pos);
    int s = t.material + t.pieceSquare + t.pawns + t.castle + t.rooks;
    t.bishops = e.bishopScore(pos, s);
    t.knights = e.knightScore(pos);
    t.threats = e.threatScore(pos);
    t.kingSafety = e.kingSafetyScore(pos);
    t.beforeEndgame = s + t.bishops + t.knights + t.threats + t.kingSafety;
    t.whiteView = pos.whiteToMove ? score : -score;
    return t;
}

inline Terms termsOf(const std::string& text) {
    Evaluate e;
    return termsOf(e, fen(text));
}
