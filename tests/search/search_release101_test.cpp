// Where the older 1.01 release searches and evaluates differently: each test
// runs in both releases and states what each of them does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "evaluate.h"
#include "moveGen.h"
#include "release.h"
#include "search.h"
#include "textio.h"

namespace {

// A search whose working position is the given one, for calling the
// recursive search on it directly.
struct SearchAt {
    Position pos;
    TranspositionTable tt{12};
    HistoryTable ht;
    std::vector<std::uint64_t> keys = std::vector<std::uint64_t>(200, 0);
    Search search;

    explicit SearchAt(const std::string& fen) : pos(TextIO::fromFEN(fen)), search(pos, keys, 0, tt, ht) {}
};

// The principal-variation reports of a search, one "[depth score bound move]" each.
struct PVRecorder : Search::Listener {
    std::string text;
    void reportDepth(int) override {}
    void reportCurrMove(const Move&, int) override {}
    void reportPV(int depth, int score, int, std::uint64_t, int, bool, bool upperBound, bool lowerBound,
                  const std::vector<Move>& pv) override {
        text += "[" + std::to_string(depth) + " " + std::to_string(score) + (upperBound ? " <=" : "") +
                (lowerBound ? " >=" : "") + " " + (pv.empty() ? "-" : TextIO::uciMoveString(pv[0])) + "]";
    }
    void reportStats(std::uint64_t, int, int) override {}
};

// Razoring hands a null-window node far below beta to the quiescence search.
// Here the quiescence search has no move to make, while the move loop always
// makes one, so a node razored is a node that counted no nodes. The current
// release razors 125 below beta on the last ply and 250 below it further up;
// the older one uses 250 on every ply.
TEST(Release, RazoringMargin) {
    const std::string fen = "6k1/5ppp/8/8/8/8/PPP5/1K6 w - - 0 1"; // pawns only, quiet
    Evaluate e;
    const int eval = e.evaluatePosition(TextIO::fromFEN(fen));
    struct Case {
        int depth;      // in eighths of a ply
        int belowBeta;  // beta - static evaluation
        bool razored;   // current release
        bool razored101;
    };
    const Case cases[] = {
        {8, 125, false, false}, {8, 126, true, false},  {8, 250, true, false},
        {8, 251, true, true},   {16, 250, false, false}, {16, 251, true, true},
        {31, 251, true, true},  {32, 251, false, false}, // never beyond depth 31
    };
    for (const Case& c : cases) {
        SearchAt s(fen);
        const int beta = eval + c.belowBeta;
        const int score = s.search.alphaBeta(beta - 1, beta, 1, c.depth, -1, false);
        const bool razored = s.search.getTotalNodes() == 0;
        EXPECT_EQ(razored, release101 ? c.razored101 : c.razored) << c.depth << " " << c.belowBeta;
        if (razored) {
            EXPECT_EQ(score, eval) << c.depth << " " << c.belowBeta; // the quiescence stand-pat
        }
    }
}

// The root's aspiration window is the previous score +-15 and a failed first
// move is searched again 30 further out (+-20 and 40 in the older release).
// Both positions have no knights, so both releases evaluate them alike and
// depth 2 differs only in the windows.
TEST(Release, AspirationAndResearchDeltas) {
    struct Case {
        const char* fen;
        const char* reports;
        const char* reports101;
    };
    const Case cases[] = {
        // Depth 1 gives 68, depth 2 gives 52: outside 68 - 15, inside 68 - 20.
        {"r1bqkb1r/1p1ppppp/p1p5/8/8/4P2P/PPPP1PP1/R1BQKB1R w KQkq - 0 3",
         "[1 68 f1c4][2 52 <= f1c4][2 52 f1c4]", "[1 68 f1c4][2 52 f1c4]"},
        // Both fail low at -497; the re-search from -527 fails again, the one
        // from -537 finds -530.
        {"1r1qkbr1/1pp1ppp1/p7/7p/1P1Pp1b1/2R5/P1PK1PPP/2BQ1B1R w - - 0 8",
         "[1 -337 f2f3][2 -497 <= f2f3][2 -527 <= f2f3][2 -530 f2f3]",
         "[1 -337 f2f3][2 -497 <= f2f3][2 -530 f2f3]"},
    };
    for (const Case& c : cases) {
        SearchAt s(c.fen);
        auto recorder = std::make_shared<PVRecorder>();
        s.search.attachListener(recorder);
        const MoveGen::MoveList moves = MoveGen::legalMoves(s.pos);
        s.tt.nextGeneration();
        s.search.findBestMove(moves, 2, -1, false);
        EXPECT_EQ(recorder->text, release101 ? c.reports101 : c.reports) << c.fen;
    }
}

// The current release keeps material records in a cache shared by all
// evaluations, so two positions with the same material share one record; the
// older release has no cache and builds the record at every evaluation.
TEST(Release, MaterialRecordCache) {
    EXPECT_EQ(Evaluate::materialHashTable.size(), release101 ? 0u : std::size_t{Evaluate::materialHashSize});

    const Position a = TextIO::fromFEN("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    const Position b = TextIO::fromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    Evaluate first;
    const int before = first.evaluatePosition(b);
    Evaluate e;
    e.evaluatePosition(a);
    const_cast<Evaluate::MaterialEntry*>(e.materialEntry)->score += 1000;
    Evaluate other;
    EXPECT_EQ(other.evaluatePosition(b), release101 ? before : before + 1000);
    Evaluate::initTables(); // drop the altered record
    EXPECT_EQ(Evaluate().evaluatePosition(b), before);
}

} // namespace
