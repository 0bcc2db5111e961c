// The search: configuration, reports, draw rules, mates, limits, stopping,
// weak play, the ply bound and the fixed-depth signature.

#include "search.h"

#include "evaluate.h"
#include "moveGen.h"
#include "release.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Everything a listener is told, in order.
struct Recorder : Search::Listener {
    struct PV {
        int depth;
        int score;
        bool isMate;
        bool upperBound;
        bool lowerBound;
        std::vector<Move> pv;
    };
    std::vector<int> depths;
    std::vector<PV> pvs;
    int currMoves = 0;
    int stats = 0;

    void reportDepth(int depth) override { depths.push_back(depth); }
    void reportCurrMove(const Move&, int) override { currMoves++; }
    void reportPV(int depth, int score, int, std::uint64_t, int, bool isMate, bool upperBound,
                  bool lowerBound, const std::vector<Move>& pv) override {
        pvs.push_back({depth, score, isMate, upperBound, lowerBound, pv});
    }
    void reportStats(std::uint64_t, int, int) override { stats++; }
};

// A search over a position with its own tables and a recording listener.
struct SearchSetup {
    Position root;
    TranspositionTable tt{16};
    HistoryTable ht;
    std::vector<std::uint64_t> keys;
    std::unique_ptr<Search> search;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    explicit SearchSetup(const std::string& fen, std::vector<std::uint64_t> gameKeys = {})
        : root(TextIO::fromFEN(fen)) {
        int n = static_cast<int>(gameKeys.size());
        keys = gameKeys;
        keys.resize(n + 200, 0);
        search = std::make_unique<Search>(root, keys, n, tt, ht);
        search->attachListener(recorder);
    }

    Move run(int depth, std::int64_t nodes = -1) {
        tt.nextGeneration();
        return search->findBestMove(MoveGen::legalMoves(root), depth, nodes, false);
    }
};

std::string uci(const Move& m) { return TextIO::uciMoveString(m); }

const char* const startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(SearchObject, NewSearchHasNoLimitsAndFullStrength) {
    SearchSetup s(startFEN);
    EXPECT_EQ(s.search->getMinTimeLimit(), -1);
    EXPECT_EQ(s.search->getMaxTimeLimit(), -1);
    EXPECT_EQ(s.search->getCheckInterval(), 10000);
    EXPECT_EQ(s.search->getStrength(), 1000);
    EXPECT_FALSE(s.search->isWeakPlay());
    EXPECT_EQ(TextIO::toFEN(s.search->getPosition()), startFEN);
}

TEST(SearchObject, TimeLimitsChooseTheCheckInterval) {
    struct Case {
        int minTime, maxTime, interval;
    } cases[] = {{0, 0, 1000}, {500, 999, 1000}, {500, 1000, 10000}, {-1, -1, 10000}, {-1, 0, 1000}};
    for (const Case& c : cases) {
        SearchSetup s(startFEN);
        s.search->setTimeLimits(c.minTime, c.maxTime);
        EXPECT_EQ(s.search->getMinTimeLimit(), c.minTime);
        EXPECT_EQ(s.search->getMaxTimeLimit(), c.maxTime);
        EXPECT_EQ(s.search->getCheckInterval(), c.interval) << c.minTime << " " << c.maxTime;
    }
}

TEST(SearchObject, StrengthIsClamped) {
    struct Case {
        int given, strength;
        bool weak;
    } cases[] = {{-5, 0, true}, {0, 0, true}, {999, 999, true}, {1000, 1000, false}, {5000, 1000, false}};
    for (const Case& c : cases) {
        SearchSetup s(startFEN);
        s.search->setStrength(c.given, 7);
        EXPECT_EQ(s.search->getStrength(), c.strength) << c.given;
        EXPECT_EQ(s.search->isWeakPlay(), c.weak) << c.given;
    }
}

TEST(SearchReports, MateScoresAreReportedInMoves) {
    struct Case {
        int score, reported;
        bool mate;
    } cases[] = {{31998, 1, true},    {31997, 1, true},     {31996, 2, true},
                 {16001, 7999, true}, {16000, 16000, false}, {-16000, -16000, false},
                 {-16001, -7999, true}, {-31997, -1, true},  {-31995, -2, true},
                 {0, 0, false}};
    SearchSetup s(startFEN);
    Move e2e4 = TextIO::parseUCIMove("e2e4");
    for (const Case& c : cases)
        s.search->publishPV(3, c.score, false, true, e2e4);
    ASSERT_EQ(s.recorder->pvs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const Recorder::PV& pv = s.recorder->pvs[i];
        EXPECT_EQ(pv.score, cases[i].reported) << cases[i].score;
        EXPECT_EQ(pv.isMate, cases[i].mate) << cases[i].score;
        EXPECT_EQ(pv.depth, 3);
        EXPECT_TRUE(pv.lowerBound);
        EXPECT_FALSE(pv.upperBound);
        ASSERT_FALSE(pv.pv.empty());
        EXPECT_EQ(uci(pv.pv[0]), "e2e4");
    }
}

// Reading the line refreshes the generation of the entries it passes, which
// decides later replacements: a search without a listener must leave the
// table as one with a listener does.
TEST(SearchReports, LineIsReadWithoutAListener) {
    Position root = TextIO::fromFEN(startFEN);
    Position afterE4 = root;
    UndoInfo ui;
    afterE4.makeMove(TextIO::parseUCIMove("e2e4"), ui);
    TranspositionTable tt(10);
    HistoryTable ht;
    Move e7e5 = TextIO::parseUCIMove("e7e5");
    tt.store(afterE4.tableKey(), e7e5, BOUND_EXACT, 0, 8, EVAL_NOT_COMPUTED);
    tt.nextGeneration();

    Search search(root, std::vector<std::uint64_t>(200, 0), 0, tt, ht);
    search.publishPV(1, 0, false, false, TextIO::parseUCIMove("e2e4"));
    TranspositionTable::Entry ent;
    tt.probe(afterE4.tableKey(), ent);
    ASSERT_NE(ent.type, ENTRY_EMPTY);
    EXPECT_EQ(ent.generation, tt.getGeneration());
}

TEST(Repetition, GamePositionsTwiceOrThePathOnce) {
    const std::uint64_t k = 0x1234;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> keys;
        int firstSearch;
        bool repeated;
    } cases[] = {
        {"twice before the root", {k, 1, k, 2, 3, 4}, 6, true},
        {"once before the root", {5, 1, k, 2, 3, 4}, 6, false},
        {"once on the search path", {5, 1, 6, 2, k, 4, 7, 8}, 4, true},
        {"two plies back does not count", {k, 1, 6, 2, 7, 4, k, 8}, 8, false},
        {"the other side to move does not count", {1, k, 2, k, 3, 4}, 6, false},
    };
    Position pos;
    pos.hashKey = k;
    for (const Case& c : cases)
        EXPECT_EQ(Search::isRepetition(pos, c.keys, static_cast<int>(c.keys.size()), c.firstSearch),
                  c.repeated)
            << c.what;
}

TEST(DrawRules, FiftyMoveRuleScoresZeroUnlessMated) {
    // Black is checkmated with the clock at 100: still a loss.
    SearchSetup mated("7k/6Q1/6K1/8/8/8/8/8 b - - 100 80");
    EXPECT_EQ(mated.search->alphaBeta(-32000, 32000, 1, 16, -1, true), 1 - 31999);

    // White could mate in one, but the clock has run out.
    SearchSetup expired("7k/8/6K1/8/8/8/Q7/8 w - - 100 80");
    EXPECT_EQ(expired.search->alphaBeta(-32000, 32000, 1, 16, -1, false), 0);
    SearchSetup fresh("7k/8/6K1/8/8/8/Q7/8 w - - 99 80");
    EXPECT_EQ(fresh.search->alphaBeta(-32000, 32000, 1, 16, -1, false), 31999 - 2);
}

TEST(DrawRules, MateAndStalemateInsideTheSearch) {
    SearchSetup mated("7k/6Q1/6K1/8/8/8/8/8 b - - 0 80");
    EXPECT_EQ(mated.search->alphaBeta(-32000, 32000, 3, 16, -1, true), 3 - 31999);
    SearchSetup stalemate("7k/5Q2/6K1/8/8/8/8/8 b - - 0 80");
    EXPECT_EQ(stalemate.search->alphaBeta(-32000, 32000, 3, 16, -1, false), 0);
}

// Whether a table entry ends a node. The node is a checkmate at ply 5, so a
// node that searches returns -31994 at once, and any other result is the
// entry's score believed. Mate scores are stored relative to the root here
// (ply 0) and read back at ply 5: 31990 becomes 31985, whose distance the
// stored search covered when its depth is 8 x 15 = 120 or more.
TEST(TableCutOffs, OnlyNullWindowsDeepEnoughEntriesAndFittingBounds) {
    const int searched = 5 - 31999;
    struct Case {
        const char* what;
        int type, stored, entryDepth;
        int alpha, beta, depth;
        int expected;
    } cases[] = {
        {"exact, deep enough", BOUND_EXACT, 50, 40, 100, 101, 40, 50},
        {"exact, too shallow", BOUND_EXACT, 50, 39, 100, 101, 40, searched},
        {"exact, in a principal-variation node", BOUND_EXACT, 50, 200, 100, 300, 40, searched},
        {"upper bound at or below alpha", BOUND_UPPER, 100, 40, 100, 101, 40, 100},
        {"upper bound above alpha", BOUND_UPPER, 101, 40, 100, 101, 40, searched},
        {"lower bound at beta", BOUND_LOWER, 101, 40, 100, 101, 40, 101},
        {"lower bound below beta", BOUND_LOWER, 100, 40, 100, 101, 40, searched},
        {"mate the stored search saw to the end", BOUND_LOWER, 31990, 120, 100, 101, 200, 31985},
        {"mate one eighth beyond it", BOUND_LOWER, 31990, 119, 100, 101, 200, searched},
        {"that entry at its own depth", BOUND_LOWER, 31990, 119, 100, 101, 119, 31985},
        {"being mated, likewise", BOUND_UPPER, -31990, 120, 100, 101, 200, -31985},
    };
    for (const Case& c : cases) {
        SearchSetup s("7k/6Q1/6K1/8/8/8/8/8 b - - 0 80");
        s.tt.store(s.root.tableKey(), Move(0, 0, 0, c.stored), c.type, 0, c.entryDepth, EVAL_NOT_COMPUTED);
        EXPECT_EQ(s.search->alphaBeta(c.alpha, c.beta, 5, c.depth, -1, true), c.expected) << c.what;
    }
}

TEST(DrawRules, RepeatedGamePositionScoresZero) {
    // White, far behind, can only save itself by reaching a position that
    // already stood on the board twice; once is not enough.
    const std::string fen = "3qk2r/8/8/8/8/8/8/4K1N1 w - - 0 1";
    Position afterNf3 = TextIO::fromFEN(fen);
    UndoInfo ui;
    afterNf3.makeMove(TextIO::parseUCIMove("g1f3"), ui);
    const std::uint64_t k = afterNf3.hashKey;
    // Black-to-move positions of the game sit at n-1, n-3, ... (n = 6).
    SearchSetup twice(fen, {11, k, 12, k, 13, 14});
    Move best = twice.run(4);
    EXPECT_EQ(uci(best), "g1f3");
    EXPECT_EQ(best.score, 0);

    SearchSetup once(fen, {11, 15, 12, k, 13, 14});
    Move other = once.run(4);
    EXPECT_LT(other.score, -500);
}

TEST(Quiescence, CheckmateStandPatAndCachedEvaluation) {
    // In check without an evasion: mated at this ply, whatever the window.
    SearchSetup mated("7k/6Q1/6K1/8/8/8/8/8 b - - 0 80");
    EXPECT_EQ(mated.search->quiescenceSearch(-100, 100, 3, 0, true), -31996);

    // A quiet position with no captures or checks: the static evaluation,
    // even below alpha.
    const char* quiet = "4k3/pppp4/8/8/8/8/4PPPP/4K3 w - - 0 1";
    SearchSetup q(quiet);
    Evaluate eval;
    int staticScore = eval.evaluatePosition(TextIO::fromFEN(quiet));
    EXPECT_EQ(q.search->quiescenceSearch(staticScore + 50, staticScore + 100, 1, -1, false), staticScore);

    // At depth 0 a cached evaluation is used as it is.
    q.search->setCachedStaticEval(777);
    EXPECT_EQ(q.search->quiescenceSearch(-1000, 1000, 1, 0, false), 777);
}

TEST(Quiescence, WinsHangingMaterial) {
    // The rook on d5 hangs; the quiescence search takes it.
    SearchSetup s("4k3/8/8/3r4/8/8/3Q4/4K3 w - - 0 1");
    Evaluate eval;
    int before = eval.evaluatePosition(s.root);
    int score = s.search->quiescenceSearch(-32000, 32000, 1, 0, false);
    EXPECT_GT(score, before + 400);
    EXPECT_EQ(uci(s.search->plyRecord(1).bestMove), "d2d5");
}

TEST(Quiescence, QuietChecksOnlyOnItsFirstPly) {
    // Nc7+ forks king and rook; White has no capture. Only the first
    // quiescence ply looks at quiet checks.
    const char* fen = "r3k3/6pp/8/3N4/8/8/PP6/6K1 w - - 0 1";
    SearchSetup s(fen);
    Evaluate eval;
    int staticScore = eval.evaluatePosition(TextIO::fromFEN(fen));
    EXPECT_EQ(s.search->quiescenceSearch(-32000, 32000, 1, -1, false), staticScore);
    EXPECT_GT(s.search->quiescenceSearch(-32000, 32000, 1, 0, false), staticScore + 300);
    EXPECT_EQ(uci(s.search->plyRecord(1).bestMove), "d5c7");
}

TEST(RootSearch, MateInOneAndTwo) {
    SearchSetup one("7k/8/6K1/8/8/8/Q7/8 w - - 0 1");
    Move m = one.run(-1);
    EXPECT_EQ(uci(m), "a2a8");
    EXPECT_EQ(m.score, 31998);
    // 8 x (32000 - 31998) = 16: the search ends after two plies.
    EXPECT_EQ(one.recorder->depths, (std::vector<int>{1, 2}));
    ASSERT_FALSE(one.recorder->pvs.empty());
    EXPECT_TRUE(one.recorder->pvs.back().isMate);
    EXPECT_EQ(one.recorder->pvs.back().score, 1);

    // A rook ladder: mate in two, found at three plies, ending at four.
    SearchSetup two("7k/8/8/8/8/8/1R6/R3K3 w - - 0 1");
    Move m2 = two.run(-1);
    EXPECT_EQ(m2.score, 31996);
    EXPECT_EQ(two.recorder->depths.back(), 4);
    EXPECT_TRUE(two.recorder->pvs.back().isMate);
    EXPECT_EQ(two.recorder->pvs.back().score, 2);
    EXPECT_GE(two.recorder->pvs.back().pv.size(), 3u);
}

TEST(RootSearch, NoRootMovesGivesTheEmptyMove) {
    for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        SearchSetup s(fen);
        Move m = s.run(-1);
        EXPECT_TRUE(m.isEmpty()) << fen;
        EXPECT_TRUE(s.recorder->depths.empty());
        EXPECT_TRUE(s.recorder->pvs.empty());
        EXPECT_EQ(s.recorder->stats, 0);
    }
}

TEST(RootSearch, DepthLimits) {
    for (int depth : {0, 1}) {
        SearchSetup s(startFEN);
        Move m = s.run(depth);
        EXPECT_FALSE(m.isEmpty());
        EXPECT_EQ(s.recorder->depths, std::vector<int>{1});
        ASSERT_EQ(s.recorder->pvs.size(), 1u) << depth;
        EXPECT_EQ(s.recorder->pvs[0].depth, 1);
        EXPECT_EQ(s.recorder->stats, 1); // the closing statistics report
        EXPECT_EQ(s.recorder->currMoves, 0);
    }

    // A single root move is searched like any list.
    SearchSetup single("7k/8/8/8/8/8/1r6/K7 w - - 0 1");
    ASSERT_EQ(MoveGen::legalMoves(single.root).count, 1);
    Move m = single.run(3);
    EXPECT_EQ(uci(m), "a1b2");
    EXPECT_EQ(single.recorder->depths, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(single.recorder->pvs.size(), 3u);
}

TEST(RootSearch, ZeroLimitsReturnTheFirstRootMove) {
    Position start = TextIO::fromFEN(startFEN);
    const std::string first = uci(MoveGen::legalMoves(start).moves[0]);

    SearchSetup nodes(startFEN);
    EXPECT_EQ(uci(nodes.run(-1, 0)), first);
    EXPECT_TRUE(nodes.recorder->pvs.empty());

    SearchSetup time(startFEN);
    time.search->setTimeLimits(0, 0);
    EXPECT_EQ(uci(time.run(-1)), first);
    EXPECT_TRUE(time.recorder->pvs.empty());
    // The position is restored after the stop.
    EXPECT_EQ(TextIO::toFEN(time.search->getPosition()), startFEN);
}

TEST(RootSearch, NodeLimitStopsAtTheNextCheck) {
    SearchSetup s(startFEN);
    Move m = s.run(-1, 5000);
    EXPECT_FALSE(m.isEmpty());
    EXPECT_GE(s.search->getTotalNodes(), 5000u);
    // Limits are checked every 10000 moves, so it overshoots by less than one
    // interval and the quiescence tail of the last checked node.
    EXPECT_LT(s.search->getTotalNodes(), 5000u + 10000u + 2000u);
}

TEST(RootSearch, StopFromAnotherThread) {
    SearchSetup s(startFEN);
    MoveGen::MoveList moves = MoveGen::legalMoves(s.root);
    Move result;
    std::thread t([&] { result = s.search->findBestMove(moves, -1, -1, false); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s.search->setTimeLimits(0, 0); // what a "stop" does
    t.join();
    bool found = false;
    for (int i = 0; i < moves.count; i++)
        found = found || moves.moves[i] == result;
    EXPECT_TRUE(found);
    EXPECT_EQ(TextIO::toFEN(s.search->getPosition()), startFEN);
}

// Searched moves come ahead of moves that time cut off in the first iteration,
// whatever ordering scores the caller gave those.
TEST(RootSearch, UnsearchedMovesAreNeverPreferred) {
    // The statistics report at the first node (more than a second after the
    // search was made) uses up the minimum time, so the first iteration ends
    // after its first root move.
    struct SlowStats : Recorder {
        void reportStats(std::uint64_t, int, int) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    SearchSetup s(startFEN);
    s.search->attachListener(std::make_shared<SlowStats>());
    s.search->setTimeLimits(1, 100000);
    MoveGen::MoveList moves = MoveGen::legalMoves(s.root);
    for (int i = 1; i < moves.count; i++)
        moves.moves[i].score = 20000; // a caller's ordering scores
    std::this_thread::sleep_for(std::chrono::milliseconds(1010));
    Move m = s.search->findBestMove(moves, -1, -1, false);
    EXPECT_EQ(m, moves.moves[0]);
}

// A node at the last ply the per-ply records hold is a leaf; the sanitizer
// build catches any index past it.
TEST(RootSearch, PathEndsBeforeThePlyLimit) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    SearchSetup leaf(fen);
    int q = leaf.search->quiescenceSearch(-32000, 32000, Search::maxPly - 1, 0, false);
    SearchSetup deep(fen);
    EXPECT_EQ(deep.search->alphaBeta(-32000, 32000, Search::maxPly - 1, 80, -1, false), q);
    // The forced leaf is not stored with a depth it did not search; a node at
    // its natural horizon there is stored like anywhere else.
    TranspositionTable::Entry ent;
    deep.tt.probe(deep.root.tableKey(), ent);
    EXPECT_EQ(ent.type, ENTRY_EMPTY);
    SearchSetup horizon(fen);
    EXPECT_EQ(horizon.search->alphaBeta(-32000, 32000, Search::maxPly - 1, 0, -1, false), q);
    horizon.tt.probe(horizon.root.tableKey(), ent);
    EXPECT_EQ(ent.type, BOUND_EXACT);
    SearchSetup nearLimit(fen);
    int s = nearLimit.search->alphaBeta(-32000, 32000, Search::maxPly - 3, 24, -1, false);
    EXPECT_GT(s, -16000);
    EXPECT_LT(s, 16000);
}

TEST(WeakPlay, SameSeedSameGame) {
    SearchSetup a(startFEN), b(startFEN);
    a.search->setStrength(500, 12345);
    b.search->setStrength(500, 12345);
    Move ma = a.run(4), mb = b.run(4);
    EXPECT_EQ(ma, mb);
    EXPECT_EQ(ma.score, mb.score);
    EXPECT_EQ(a.search->getTotalNodes(), b.search->getTotalNodes());

    // At strength 0 only the root move at index (seed ^ key) mod n is searched.
    for (std::uint64_t seed : {1ULL, 77ULL, 0xdeadbeefULL}) {
        SearchSetup s(startFEN);
        s.search->setStrength(0, seed);
        MoveGen::MoveList moves = MoveGen::legalMoves(s.root);
        Move m = s.run(3);
        std::uint64_t index = (seed ^ s.root.hashKey) % static_cast<std::uint64_t>(moves.count);
        EXPECT_EQ(m, moves.moves[index]) << seed;
    }
}

// Over many seeds the share of kept results approaches the keep probability
// 1 / (1 + exp(ply x f / 100 + (17 - strength / 20) / 3)), raised for easy
// moves (captures, and every move at ply 1) to 1 - (1 - p)^2; f is 100 with
// much material on the board and 31 with a single pawn.
TEST(WeakPlay, KeepProbabilities) {
    const char* opening = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";
    struct Case {
        const char* fen;
        const char* move;
        int ply, strength;
        double kept;
    } cases[] = {
        {opening, "g1f3", 4, 500, 0.2086},
        {opening, "g1f3", 6, 500, 0.0344},
        {opening, "g1f3", 6, 900, 0.9656},
        {opening, "g1f3", 1, 0, 0.0025},
        {opening, "e4d5", 4, 500, 0.3737},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", 4, 500, 0.8063},
    };
    const int samples = 4000;
    for (const Case& c : cases) {
        SearchSetup s(c.fen);
        const Move m = TextIO::parseUCIMove(c.move);
        int kept = 0;
        for (int i = 1; i <= samples; i++) {
            s.search->setStrength(c.strength, static_cast<std::uint64_t>(i) * 0x9e3779b97f4a7c15ULL);
            kept += s.search->skipMoveForWeakPlay(s.root, m, c.ply) ? 0 : 1;
        }
        EXPECT_NEAR(static_cast<double>(kept) / samples, c.kept, 0.025) << c.move << " at ply " << c.ply;
    }
}

TEST(VerboseTrace, LinesOfOneIteration) {
    SearchSetup s("7k/8/8/8/8/8/1r6/K7 w - - 0 1");
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    s.tt.nextGeneration();
    s.search->findBestMove(MoveGen::legalMoves(s.root), 1, -1, true);
    std::cout.rdbuf(old);

    std::vector<std::string> lines;
    std::istringstream in(captured.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 20u + 1u);
    // Move left-aligned in 6, score and the two node counts right-aligned in
    // 6, the mark, then the move and its line.
    const std::string& root = lines[0];
    ASSERT_GE(root.size(), 35u);
    EXPECT_EQ(root.substr(0, 7), "Kxb2   ");
    for (std::size_t field : {7u, 14u, 21u})
        EXPECT_NE(root[field + 5], ' ') << root;
    EXPECT_EQ(root.substr(27, 8), " * Kxb2 ") << root;
    EXPECT_EQ(lines[1].substr(0, 3), " 0 ");
    EXPECT_EQ(lines[1].size(), 2u + 1u + 7u + 1u + 7u);
    EXPECT_EQ(lines[20].substr(0, 3), "19 ");
    const std::string& time = lines[21];
    EXPECT_EQ(time.substr(0, 6), "Time: ") << time;
    EXPECT_EQ(time.find('.'), 7u) << time; // seconds with three decimals
    EXPECT_EQ(time.find(" depth:1.00 nps:"), 11u) << time;
}

// The same search in fresh tables reports the same lines, not just the same
// move: nothing depends on the clock or on memory left by another search.
TEST(Signature, SameSearchSamePrincipalVariations) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9";
    std::vector<std::vector<std::string>> lines[2];
    for (auto& runLines : lines) {
        SearchSetup s(fen);
        s.run(6);
        for (const Recorder::PV& pv : s.recorder->pvs) {
            std::vector<std::string> text;
            for (const Move& m : pv.pv)
                text.push_back(uci(m));
            text.push_back(std::to_string(pv.score));
            runLines.push_back(text);
        }
    }
    ASSERT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_GE(lines[0].back().size(), 4u); // a line of several moves and the score
}

// Nine pawns weigh a rook in the material identifier. Searching them first
// leaves the search of a rook ending exactly as it is in fresh caches, and
// the other way round: each material keeps its own evaluation.
TEST(Signature, SearchesOfMaterialSharingAnIdentifierStayApart) {
    const char* rook = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const char* ninePawns = "4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1";
    struct Result {
        std::string move;
        int score;
        std::uint64_t nodes;
        bool operator==(const Result&) const = default;
    };
    auto run = [](const char* fen, int depth) {
        SearchSetup s(fen);
        const Move m = s.run(depth);
        return Result{uci(m), m.score, s.search->getTotalNodes()};
    };
    Evaluate::initTables();
    const Result rookFresh = run(rook, 4);
    Evaluate::initTables();
    const Result pawnsFresh = run(ninePawns, 4);
    if constexpr (!release101) {
        EXPECT_EQ(rookFresh.score, 990);
    }

    Evaluate::initTables();
    run(ninePawns, 1);
    const Result rookAfter = run(rook, 4);
    EXPECT_EQ(rookAfter, rookFresh) << rookAfter.score << " instead of " << rookFresh.score;
    Evaluate::initTables();
    run(rook, 1);
    const Result pawnsAfter = run(ninePawns, 4);
    EXPECT_EQ(pawnsAfter, pawnsFresh) << pawnsAfter.score << " instead of " << pawnsFresh.score;
    Evaluate::initTables();
}

// The signature: fixed-depth searches give the same move, score and node
// count on every build. A change to these numbers is a change of behaviour;
// the older release searches and evaluates differently and has its own.
TEST(Signature, FixedDepthSearches) {
    struct Result {
        const char* move;
        int score;
        std::uint64_t nodes;
    };
    struct Case {
        const char* fen;
        int depth;
        int strength;
        Result current;
        Result older;
    } cases[] = {
        {startFEN, 9, 1000,
         {"b1c3", 13, 15829}, {"d2d4", 7, 31025}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7, 1000,
         {"d5e6", -48, 56041}, {"e2a6", -115, 37081}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 11, 1000,
         {"b4f4", 28, 118943}, {"b4f4", 89, 97362}},
        {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9", 8, 1000,
         {"d4c5", 29, 28100}, {"e3e4", 2, 50185}},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 6, 1000,
         {"d1d8", 31998, 36}, {"d1d8", 31998, 36}},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 7, 500,
         {"b1c3", 34, 28125}, {"d2d4", 9, 40021}},
    };
    for (const Case& c : cases) {
        SearchSetup s(c.fen);
        s.search->setStrength(c.strength, 12345);
        Move m = s.run(c.depth);
        const Result& expected = release101 ? c.older : c.current;
        EXPECT_EQ(uci(m), expected.move) << c.fen;
        EXPECT_EQ(m.score, expected.score) << c.fen;
        EXPECT_EQ(s.search->getTotalNodes(), expected.nodes) << c.fen;
    }
}

} // namespace
