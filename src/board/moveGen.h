#pragma once

// Move generation and the attack, check and legality tests built on it.
//
// The generators append pseudo-legal moves (moves that follow the pieces'
// rules but may leave the mover's king attacked) in a fixed order. That order
// is behaviour: move ordering breaks ties between equal scores by place in the
// list, so search results depend on it. Callers remove illegal moves with
// isLegal or keepLegal.

#include "bitBoard.h"
#include "move.h"
#include "position.h"
#include "release.h"

class MoveGen {
public:
    MoveGen() = delete;

    // A fixed-capacity list of moves, kept on the stack by its users.
    //
    // The capacity holds every move one generator can produce in any
    // position, however many pieces the FEN reader lets onto the board. Say
    // the side to move has k knights and m other pieces and does not occupy
    // t squares. A knight has at most 8 targets and a square is reached by at
    // most 8 knights: at most min(8k, 8t) knight moves. Any other piece has
    // at most 27 moves (a queen in the centre), and a square is reached only
    // by the nearest piece on each of its 8 lines; promotions add 3 moves for
    // each of at most 3 pawns next to each of the 8 squares of the last rank:
    // at most min(27m, 8t + 72) other moves. With k + m + t = 64 the sum
    // peaks at 496 (k = 25, m = 11, t = 28).
    struct MoveList {
        static constexpr int maxMoves = 496;

        // The entries are left uninitialised on construction: a list is made
        // at every search node and only its first count entries are read.
        union {
            Move moves[maxMoves];
        };
        int count;

        MoveList() : count(0) {}

        void clear() { count = 0; }
        // For callers that build a list by hand; the generators write their
        // moves directly. A full list takes nothing more.
        void addMove(int from, int to, int promotion) {
            if (count < maxMoves)
                moves[count++] = Move(from, to, promotion, 0);
        }
    };

    // Appends every pseudo-legal move of the side to move.
    static void pseudoLegalMoves(const Position& pos, MoveList& list);
    // Appends the pseudo-legal moves that may resolve a check of the side to
    // move; only meaningful when that side is in check.
    static void checkEvasions(const Position& pos, MoveList& list);
    // Appends captures, queen and knight promotions, castling, quiet moves
    // giving direct check and every move of a piece that may uncover a check.
    static void capturesAndChecks(const Position& pos, MoveList& list);
    // Appends captures and queen and knight promotions.
    static void captures(const Position& pos, MoveList& list);

    // Whether the opponent of the side to move attacks sq.
    static bool squareAttacked(const Position& pos, int sq) {
        return pos.whiteToMove ? attackedByBlack(pos, sq, pos.occupied())
                               : attackedByWhite(pos, sq, pos.occupied());
    }
    // Whether a piece of the named colour attacks sq, sliders seeing through
    // every square not in occupied.
    static bool attackedByBlack(const Position& pos, int sq, U64 occupied);
    static bool attackedByWhite(const Position& pos, int sq, U64 occupied);
    static bool sideToMoveInCheck(const Position& pos) {
        return pos.whiteToMove ? attackedByBlack(pos, pos.whiteKingSquare, pos.occupied())
                               : attackedByWhite(pos, pos.blackKingSquare, pos.occupied());
    }

    // The piece code of the first occupied square walking from sq (exclusive)
    // by a rook or bishop step, EMPTY when the walk leaves the board.
    static int firstPieceOnRay(const Position& pos, int sq, int step);

    // Whether making the pseudo-legal move m would attack the opponent's king;
    // decided from the board as it is, without making the move.
    static bool givesCheck(const Position& pos, const Move& m);

    // Whether the pseudo-legal move m leaves the mover's king unattacked.
    // inCheck must equal sideToMoveInCheck(pos). The position may be changed
    // during the call and is restored before it returns.
    static bool isLegal(Position& pos, const Move& m, bool inCheck);

    // Removes the illegal moves from a list of pseudo-legal moves, keeping
    // the order of the others. The position is restored before it returns.
    static void keepLegal(Position& pos, MoveList& list);

    // The legal moves of pos, in generator order. The position is restored
    // before it returns.
    static MoveList legalMoves(Position& pos);
    // The legal move of pos with m's from, to and promotion (its ordering
    // score 0), or the empty move when there is none: how a move from outside
    // (a table entry, a coordinate text) is checked against the position.
    static Move legalMoveMatching(Position& pos, const Move& m);
};
