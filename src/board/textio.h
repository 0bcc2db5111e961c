#pragma once

// Text forms of positions and moves: FEN in and out, square names, standard
// algebraic and long move text, coordinate (UCI) move text, the reader of
// typed moves and the text board. Stateless: every operation is static.

#include <ostream>
#include <string>

#include "chessParseError.h"
#include "move.h"
#include "moveGen.h"
#include "position.h"

class TextIO {
public:
    TextIO() = delete;

    // Positions and squares.

    // The position described by fen; throws ChessParseError for malformed text.
    static Position fromFEN(const std::string& fen);
    static std::string toFEN(const Position& pos);
    // Clears the en-passant square unless the side to move can legally capture
    // onto it.
    static void fixEnPassant(Position& pos);
    // 0..63, or -1 unless the text starts with a file letter a..h and a rank
    // digit 1..8.
    static int parseSquare(const std::string& s);
    static std::string squareString(int sq);
    // The FEN reader's placement of one piece, with its range and pawn checks.
    static void placeFENPiece(Position& pos, int col, int row, int p);

    // Moves.

    // SAN (longForm false) or long text of a legal move m in pos.
    static std::string moveString(const Position& pos, const Move& m, bool longForm);
    // The same, with disambiguation decided over legalMoves, the legal moves of
    // pos. pos is changed during the call (to find check marks) and restored.
    static std::string moveStringFromList(Position& pos, const Move& m, bool longForm,
                                          const MoveGen::MoveList& legalMoves);
    // The legal move that typed text names (SAN or long form, an unambiguous
    // prefix, case-insensitive when nothing matches exactly), else the empty
    // move. pos is changed during the call and restored.
    static Move parseMove(Position& pos, const std::string& text);
    // Coordinate text; "0000" for the empty move.
    static std::string uciMoveString(const Move& m);
    // Coordinate text without the empty-move case (the empty move is a1a1).
    static std::string coordMoveString(const Move& m);
    // The move that coordinate text names, not tested for legality; the empty
    // move for malformed text.
    static Move parseUCIMove(const std::string& s);

    // The 17-line text board, each line ended by "\n".
    static std::string boardString(const Position& pos);
    // "K", "Q", "R", "B", "N" for pieces of either colour; empty otherwise.
    static std::string pieceLetter(int p);
    // The text without one trailing "+" or "#".
    static std::string stripCheckMark(const std::string& s);
};

// The text board, the side to move ("white" or "black") and the hash key in
// lower-case hexadecimal, without a final line end.
std::ostream& operator<<(std::ostream& os, const Position& pos);
