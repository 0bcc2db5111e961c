// Static exchange evaluation: values of capture sequences, x-rays through the
// shrinking occupancy, en passant and king captures.

#include "search.h"

#include "moveGen.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pseudo-legal move of pos written as coordinate text.
Move findMove(const Position& pos, const std::string& uci) {
    MoveGen::MoveList moves;
    // Pseudo-legal generation is needed because some cases are not legal moves: a king stepping
    // onto a defended pawn, and a rook taking the king.
    MoveGen::pseudoLegalMoves(pos, moves);
    for (int i = 0; i < moves.count; i++)
        if (TextIO::uciMoveString(moves.moves[i]) == uci)
            return moves.moves[i];
    // This fails the test without ending it, so the caller goes on with the empty move.
    ADD_FAILURE() << "no move " << uci << " in " << TextIO::toFEN(pos);
    return Move();
}

int exchangeValue(const Position& pos, const std::string& uci) {
    TranspositionTable tt(10);
    HistoryTable ht;
    // Fresh tables and a zeroed key list for every call keep one case from influencing the next.
    Search search(pos, std::vector<std::uint64_t>(200, 0), 0, tt, ht);
    Move m = findMove(pos, uci);
    int value = search.staticExchange(m);
    // The evaluation must leave the search's position as it found it.
    EXPECT_EQ(search.getPosition().hashKey, pos.hashKey);
    // The FEN is written from the board itself, so it exposes a misplaced piece even when the hash
    // key still agrees.
    EXPECT_EQ(TextIO::toFEN(search.getPosition()), TextIO::toFEN(pos));
    return value;
}

struct ExchangeCase {
    const char* what;
    const char* fen;
    const char* move;
    // Net material for the side making the move, so a good capture is positive for Black too.
    int expected;
};

// The results follow from pawn 92, knight or bishop 385, rook 593, queen 1244 and king 9900. A
// queen taking a defended pawn gives 92 - 1244 = -1152. A promotion adds nothing by itself: on a
// safe square it scores 0, and on an attacked one only the pawn is lost, -92.
const ExchangeCase exchangeCases[] = {
    {"undefended pawn taken by a queen", "4k3/8/8/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 92},
    {"pawn defended by a pawn taken by a queen", "4k3/8/4p3/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -1152},
    {"the same for Black", "4k3/3q4/8/3P4/4P3/8/8/4K3 b - - 0 1", "d7d5", -1152},
    {"rook taken by a pawn, pawn retaken", "4k3/8/1n6/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 501},
    {"the king does not recapture a protected queen", "8/8/8/3rk3/8/3Q4/8/3RK3 w - - 0 1", "d3d5", 593},
    {"the king taking a defended pawn", "4k3/8/8/8/2p5/3p4/4K3/8 w - - 0 1", "e2d3", 92 - 9900},
    {"doubled rooks: the rear one joins", "4r1k1/8/8/4n3/8/8/4R3/4R1K1 w - - 0 1", "e2e5", 385},
    {"bishop behind a queen joins after it", "6k1/8/8/4p3/3n4/2Q5/1B6/6K1 w - - 0 1", "c3d4",
     385 - 1244 + 92},
    {"en passant, undefended", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 92},
    {"en passant, defended", "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
    {"en passant opens the file behind the taken pawn", "3r2k1/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6", 92},
    {"promotion onto an attacked square", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", -92},
    {"promotion onto a safe square", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 0},
    {"pawn takes an equal pawn defended by a knight", "4k3/8/5n2/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
};

TEST(StaticExchange, CaptureSequences) {
    for (const ExchangeCase& c : exchangeCases) {
        // The trace attaches the case name to failures raised inside the helpers as well.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchangeValue(TextIO::fromFEN(c.fen), c.move), c.expected);
    }
}

TEST(StaticExchange, KingCaptureIsWorthTheKing) {
    // Black is in check with White to move: the exchange stops at the king.
    Position pos = TextIO::fromFEN("4k3/8/8/8/8/8/4R3/4K3 b - - 0 1");
    // Flipping the side after parsing gives White the move while the black king stands attacked.
    pos.setWhiteToMove(true);
    EXPECT_EQ(exchangeValue(pos, "e2e8"), 9900);
}

} // namespace
