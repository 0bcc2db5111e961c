#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engineControl.h"
#include "globals.h"
#include "moveGen.h"
#include "release.h"
#include "support/capturedEngine.h"
#include "support/textLines.h"
#include "textio.h"
#include "util.h"

namespace {

const std::string mateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"; // a1a8 mates
const std::string checkmated = "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1";
const std::string stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const std::string singleMove = "k7/8/8/8/8/8/8/1RK5 b - - 0 1"; // only a8a7

// The position after coordinate moves from pos; fails the test at a move
// that is not legal.
bool playLegal(Position& pos, const std::vector<std::string>& moves, std::string& why) {
    for (const std::string& text : moves) {
        const Move m = MoveGen::legalMoveMatching(pos, TextIO::parseUCIMove(text));
        if (m.isEmpty()) {
            why = text + " is not legal in " + TextIO::toFEN(pos);
            return false;
        }
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    return true;
}

// Each test has an engine of its own, halted when the test ends.
class EngineControlTest : public ::testing::Test, protected CapturedEngine {};

// Nothing to search: the answer is the empty move and nothing else, at once
// for a limited search and on "stop" for one that waits.
TEST_F(EngineControlTest, NoRootMoveAnswersTheEmptyMove) {
    struct Case {
        std::string fen;
        std::string go;
        bool waits;
    };
    const std::vector<Case> cases = {
        {checkmated, "go depth 5", false},
        {stalemate, "go movetime 100000", false},
        {stalemate, "go wtime 1000 btime 1000", false},
        {checkmated, "go infinite", true},
        {startPositionFEN, "go depth 3 searchmoves e2e5 a1a1", false},
    };
    for (const Case& c : cases) {
        clearOutput();
        search(c.fen, c.go);
        if (c.waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(output(), "") << c.fen << " " << c.go;
            engine.haltSearch();
        }
        EXPECT_TRUE(waitForBestmoves(1)) << c.fen << " " << c.go;
        engine.haltSearch();
        EXPECT_EQ(output(), "bestmove 0000\n") << c.fen << " " << c.go;
    }
    clearOutput();
    engine.beginPonder(TextIO::fromFEN(stalemate), {}, go("go wtime 1000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(output(), "");
    engine.onPonderHit();
    EXPECT_TRUE(waitForBestmoves(1));
    EXPECT_EQ(output(), "bestmove 0000\n");
}

TEST_F(EngineControlTest, MateInOneIsReportedAsMate) {
    search(mateInOne, "go depth 4");
    ASSERT_TRUE(waitForBestmoves(1));
    EXPECT_NE(output().find(" score mate 1 "), std::string::npos) << output();
    // Nothing is legal after the mate, so there is no move to ponder on.
    EXPECT_EQ(lastBestmove(), "bestmove a1a8");
}

TEST_F(EngineControlTest, SearchMovesRestrictTheRoot) {
    search(startPositionFEN, "go depth 4 searchmoves e2e4 g1f3");
    ASSERT_TRUE(waitForBestmoves(1));
    const std::regex pv(".* pv (\\S+).*");
    for (const std::string& l : lines()) {
        std::smatch m;
        if (std::regex_match(l, m, pv)) {
            EXPECT_TRUE(m[1] == "e2e4" || m[1] == "g1f3") << l;
        }
    }
    EXPECT_TRUE(hasPrefix(lastBestmove(), "bestmove e2e4") || hasPrefix(lastBestmove(), "bestmove g1f3"))
        << lastBestmove();

    // A ponder search keeps its restriction; the next one without it has
    // every move again.
    clearOutput();
    engine.beginPonder(TextIO::fromFEN(mateInOne), {}, go("go searchmoves g1f2"));
    engine.haltSearch();
    EXPECT_TRUE(hasPrefix(lastBestmove(), "bestmove g1f2")) << output();
    clearOutput();
    ponder(mateInOne, "go");
    ASSERT_TRUE(waitForText(" score mate 1 "));
    engine.haltSearch();
    EXPECT_EQ(lastBestmove(), "bestmove a1a8");
}

// With a single move the engine answers almost at once: the time limits fall
// to a hundredth (at most 100 ms), a depth or node limit to two plies. The
// older release lowers only the depth, which is just as quick here.
TEST_F(EngineControlTest, SingleLegalMoveAnswersQuickly) {
    for (const char* line : {"go movetime 40000", "go wtime 4000000 btime 4000000", "go depth 30",
                             "go nodes 2000000000"}) {
        clearOutput();
        const std::int64_t start = nowMillis();
        search(singleMove, line);
        ASSERT_TRUE(waitForBestmoves(1, 15000)) << line;
        EXPECT_LT(nowMillis() - start, 15000) << line;
        EXPECT_TRUE(hasPrefix(lastBestmove(), "bestmove a8a7")) << line;
        for (const std::string& l : lines()) {
            std::smatch m;
            static const std::regex depth("info depth (\\d+).*");
            if (std::regex_match(l, m, depth) && std::string(line).find("depth") != std::string::npos) {
                EXPECT_LE(std::stoi(m[1]), 2) << line << ": " << l;
            }
        }
    }
    // "go infinite" is not shortened: it waits for "stop".
    clearOutput();
    search(singleMove, "go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bestmoves(), 0);
    engine.haltSearch();
    EXPECT_EQ(bestmoves(), 1);
}

TEST_F(EngineControlTest, PonderhitOnASingleMoveAnswersAtOnce) {
    if constexpr (release101)
        GTEST_SKIP() << "the older release thinks its planned time on a single move";
    ponder(singleMove, "go wtime 4000000 btime 4000000");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bestmoves(), 0);
    engine.onPonderHit();
    ASSERT_TRUE(waitForBestmoves(1, 15000));
    EXPECT_TRUE(hasPrefix(lastBestmove(), "bestmove a8a7"));
}

TEST_F(EngineControlTest, InfiniteSearchWaitsForStop) {
    search(mateInOne, "go infinite");
    ASSERT_TRUE(waitForText(" score mate 1 "));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bestmoves(), 0);
    engine.haltSearch();
    EXPECT_EQ(lastBestmove(), "bestmove a1a8");
    // A second stop finds no search and writes nothing.
    engine.haltSearch();
    engine.onPonderHit();
    EXPECT_EQ(bestmoves(), 1);
}

TEST_F(EngineControlTest, PonderSearchWaitsForPonderhit) {
    // With a clock the planned times reach the search on "ponderhit"; with a
    // depth limit no limit reaches it, and it answers when it ends by itself.
    for (const char* line : {"go wtime 60000 btime 60000", "go depth 3"}) {
        clearOutput();
        ponder(mateInOne, line);
        ASSERT_TRUE(waitForText(" score mate 1 ")) << line;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(bestmoves(), 0) << line;
        engine.onPonderHit();
        ASSERT_TRUE(waitForBestmoves(1)) << line;
        EXPECT_EQ(lastBestmove(), "bestmove a1a8") << line;
        engine.haltSearch();
        EXPECT_EQ(bestmoves(), 1) << line;
    }
    // Without limits "ponderhit" turns it into an infinite search.
    clearOutput();
    ponder(mateInOne, "go infinite");
    ASSERT_TRUE(waitForText(" score mate 1 "));
    engine.onPonderHit();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bestmoves(), 0);
    engine.haltSearch();
    EXPECT_EQ(bestmoves(), 1);
}

// The running search's answer comes before anything of the next one.
TEST_F(EngineControlTest, NewGoAnswersTheRunningSearchFirst) {
    search(startPositionFEN, "go infinite searchmoves e2e4");
    ASSERT_TRUE(waitForText(" pv e2e4"));
    search(startPositionFEN, "go depth 3 searchmoves d2d4");
    ASSERT_TRUE(waitForBestmoves(2));
    const std::vector<std::string> ls = lines();
    bool firstDone = false;
    for (const std::string& l : ls) {
        if (!firstDone) {
            EXPECT_EQ(l.find(" pv d2d4"), std::string::npos) << l;
            if (hasPrefix(l, "bestmove ")) {
                EXPECT_TRUE(hasPrefix(l, "bestmove e2e4")) << l;
                firstDone = true;
            }
        } else {
            EXPECT_EQ(l.find(" pv e2e4"), std::string::npos) << l;
        }
    }
    EXPECT_TRUE(hasPrefix(lastBestmove(), "bestmove d2d4"));
}

// Every line a search writes has one of the four "info" forms or is the
// answer; every principal variation and the ponder move are legal play.
TEST_F(EngineControlTest, InfoLinesAreWellFormedAndVariationsLegal) {
    const std::regex depth("info depth \\d+");
    const std::regex currMove("info currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [1-9]\\d*");
    const std::regex pvLine(
        "info depth \\d+ score (cp -?\\d+|mate -?\\d+)( upperbound| lowerbound)? time \\d+ "
        "nodes \\d+ nps \\d+ pv((?: [a-h][1-8][a-h][1-8][qrbn]?)*)");
    const std::regex stats("info nodes \\d+ nps \\d+ time \\d+");
    const std::regex best("bestmove ([a-h][1-8][a-h][1-8][qrbn]?)(?: ponder ([a-h][1-8][a-h][1-8][qrbn]?))?");
    const std::vector<std::string> fens = {
        startPositionFEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/P1k5/K7/8/8/8/6p1/8 b - - 0 1",
        mateInOne,
    };
    for (const std::string& fen : fens) {
        clearOutput();
        search(fen, "go depth 5");
        ASSERT_TRUE(waitForBestmoves(1)) << fen;
        engine.haltSearch();
        for (const std::string& l : lines()) {
            std::smatch m;
            std::string why;
            if (std::regex_match(l, m, pvLine)) {
                std::vector<std::string> moves;
                splitWords(m[3], moves);
                Position pos = TextIO::fromFEN(fen);
                EXPECT_TRUE(playLegal(pos, moves, why)) << l << ": " << why;
            } else if (std::regex_match(l, m, best)) {
                std::vector<std::string> moves = {m[1]};
                if (m[2].matched)
                    moves.push_back(m[2]);
                Position pos = TextIO::fromFEN(fen);
                EXPECT_TRUE(playLegal(pos, moves, why)) << l << ": " << why;
            } else {
                EXPECT_TRUE(std::regex_match(l, depth) || std::regex_match(l, currMove) ||
                            std::regex_match(l, stats))
                    << fen << ": " << l;
            }
        }
        EXPECT_EQ(bestmoves(), 1);
    }
}

// The search stands on the game's moves: they are replayed to the root and
// the side to move there chooses the clock.
TEST_F(EngineControlTest, GameMovesAreReplayedToTheRoot) {
    engine.applyOption("ponder", "false");
    const Position start = TextIO::fromFEN(startPositionFEN);
    const std::vector<Move> moves = {TextIO::parseUCIMove("e2e4"), TextIO::parseUCIMove("e7e5"),
                                     TextIO::parseUCIMove("g1f3")};
    engine.beginSearch(start, moves, go("go wtime 60000 btime 1000"));
    EXPECT_EQ(TextIO::toFEN(engine.rootPosition()),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(engine.plannedMinTime(), 1);
    EXPECT_EQ(engine.plannedMaxTime(), 4);
    ASSERT_TRUE(waitForBestmoves(1));
    std::vector<std::string> words;
    splitWords(lastBestmove(), words);
    Position pos = engine.rootPosition();
    std::string why;
    EXPECT_TRUE(playLegal(pos, {words[1]}, why)) << why;
}

const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The first iteration's report of a search, masked of time and rate: its
// variation is read from the table, so it runs on into the previous search's
// moves unless the table has been emptied.
std::string firstIteration(const std::string& text) {
    static const std::regex varying(" (time|nps) \\d+");
    for (const std::string& l : splitLines(text))
        if (hasPrefix(l, "info depth 1 score "))
            return std::regex_replace(l, varying, "");
    return "";
}

TEST_F(EngineControlTest, NewGameEmptiesTheTable) {
    auto run = [&](const std::string& goLine) { return firstIteration(searchToEnd(kiwipete, goLine)); };
    const std::string fresh = run("go depth 5");
    ASSERT_NE(fresh, "");
    EXPECT_NE(run("go depth 5"), fresh);
    engine.resetGame();
    EXPECT_EQ(run("go depth 5"), fresh);

    // Announced during a search, the new game empties the table once that
    // search has ended, before the next one starts.
    search(kiwipete, "go infinite");
    ASSERT_TRUE(waitForText("info depth 3"));
    engine.resetGame();
    engine.haltSearch();
    EXPECT_EQ(run("go depth 5"), fresh);
}

// The variation of a first-iteration report, which shows whether the table
// was empty (history ordering may change the rest of the line).
std::string variation(const std::string& report) {
    const std::size_t at = report.find(" pv");
    return at == std::string::npos ? "" : report.substr(at);
}

// A Hash value rebuilds the table empty in every case: at the size it has
// already, and with an empty value that keeps the size.
TEST_F(EngineControlTest, HashOptionEmptiesTheTableAtAnySize) {
    auto run = [&](const std::string& goLine) {
        return variation(firstIteration(searchToEnd(kiwipete, goLine)));
    };
    const std::string fresh = run("go depth 5");
    ASSERT_NE(fresh, "");
    for (const char* value : {"16", ""}) {
        ASSERT_NE(run("go depth 5"), fresh) << "the table should carry the last search";
        engine.applyOption("hash", value);
        EXPECT_EQ(engine.hashTableSize(), 1ULL << 20);
        EXPECT_EQ(run("go depth 5"), fresh) << "Hash [" << value << "]";
    }
}

TEST_F(EngineControlTest, HashOptionSizesTheTable) {
    struct Case {
        std::string value;
        std::uint64_t entries;
    };
    const std::vector<Case> cases = {
        {"1", 1ULL << 16},  {"64", 1ULL << 22}, {"100", 1ULL << 22}, {"3", 1ULL << 17},
        {"abc", 1024},      {"2", 1ULL << 17},  {"0", 1024},         {"-40", 1024},
        {"", 1024},  // an empty value keeps the size in megabytes
    };
    EXPECT_EQ(engine.hashTableSize(), 1ULL << 20);
    for (const Case& c : cases) {
        engine.applyOption("hash", c.value);
        EXPECT_EQ(engine.hashTableSize(), c.entries) << "Hash " << c.value;
    }
}

// A size that cannot be had falls back to the largest half that can. An
// address-space limit makes the large sizes fail without touching memory;
// the sanitizers reserve address space of their own, and 32-bit builds
// cannot even express the large sizes, so the test runs on plain 64-bit builds.
TEST_F(EngineControlTest, HashSizeThatCannotBeHadIsHalved) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need address space of their own";
#else
    if (sizeof(void*) < 8)
        GTEST_SKIP() << "a 64-bit test";
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    ASSERT_TRUE(statm >> pages);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    // Room for a 256 MB table beside the current 16 MB one, not for 512 MB.
    limited.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (400ULL << 20);
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < limited.rlim_cur)
        GTEST_SKIP() << "the address space is limited already";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    engine.applyOption("hash", "65536");
    const std::uint64_t halved = engine.hashTableSize();
    engine.applyOption("hash", "2147483647");
    const std::uint64_t fromHuge = engine.hashTableSize();
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(halved, 1ULL << 24);
    EXPECT_EQ(fromHuge, 1ULL << 24);
    engine.applyOption("hash", "1");
    EXPECT_EQ(engine.hashTableSize(), 1ULL << 16);
#endif
}

// The table stays with the running search; the new size comes once the
// search has been halted, or at once after a search that ended by itself.
TEST_F(EngineControlTest, HashChangeWaitsForTheRunningSearch) {
    search(startPositionFEN, "go infinite");
    ASSERT_TRUE(waitForText("info depth 2"));
    engine.applyOption("hash", "1");
    engine.applyOption("hash", "2");
    EXPECT_TRUE(engine.searchRunning());
    EXPECT_EQ(engine.hashSizeMB(), 2);
    EXPECT_EQ(engine.hashTableSize(), 1ULL << 20);
    engine.haltSearch();
    EXPECT_EQ(engine.hashTableSize(), 1ULL << 17);

    clearOutput();
    search(startPositionFEN, "go depth 1");
    ASSERT_TRUE(waitForBestmoves(1));
    engine.applyOption("hash", "1");
    EXPECT_EQ(engine.hashTableSize(), 1ULL << 16);
}

// With the book on (and analysis off) a book position is answered from the
// book without searching; a ponder search on it still waits.
TEST_F(EngineControlTest, BookMoveWithoutSearch) {
    engine.applyOption("ownbook", "true");
    search(startPositionFEN, "go depth 20");
    ASSERT_TRUE(waitForBestmoves(1));
    const std::vector<std::string> ls = lines();
    ASSERT_EQ(ls.size(), 1u) << output();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(ls[0], m, std::regex("bestmove (\\S+)")));
    Position pos = TextIO::fromFEN(startPositionFEN);
    std::string why;
    EXPECT_TRUE(playLegal(pos, {m[1]}, why)) << why;

    clearOutput();
    ponder(startPositionFEN, "go wtime 1000");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(output(), "");
    engine.onPonderHit();
    ASSERT_TRUE(waitForBestmoves(1));
    EXPECT_EQ(lines().size(), 1u);

    clearOutput();
    engine.applyOption("uci_analysemode", "true");
    search(startPositionFEN, "go depth 2");
    ASSERT_TRUE(waitForBestmoves(1));
    EXPECT_GT(lines().size(), 1u);
}

TEST(SearchListenerTest, InfoLineFormats) {
    std::ostringstream os;
    std::mutex lock;
    EngineControl::SearchListener listener(os, lock);
    const std::vector<Move> pv = {TextIO::parseUCIMove("e2e4"), TextIO::parseUCIMove("e7e5")};
    listener.reportPV(5, 23, 120, 45000, 37500, false, false, false, pv);
    listener.reportPV(5, 3, 120, 45000, 37500, true, false, false, pv);
    listener.reportPV(5, -2, 120, 45000, 37500, true, false, false, pv);
    listener.reportPV(5, 23, 120, 45000, 37500, false, false, true, pv);
    listener.reportPV(5, 23, 120, 45000, 37500, false, true, true, pv);
    listener.reportPV(1, 0, 0, 0, 0, false, false, false, {});
    listener.reportCurrMove(Move(52, 60, Piece::WHITE_QUEEN), 12);
    listener.reportDepth(7);
    listener.reportStats(5000000000ULL, 2000000000, 2500);
    EXPECT_EQ(os.str(),
              "info depth 5 score cp 23 time 120 nodes 45000 nps 37500 pv e2e4 e7e5\n"
              "info depth 5 score mate 3 time 120 nodes 45000 nps 37500 pv e2e4 e7e5\n"
              "info depth 5 score mate -2 time 120 nodes 45000 nps 37500 pv e2e4 e7e5\n"
              "info depth 5 score cp 23 lowerbound time 120 nodes 45000 nps 37500 pv e2e4 e7e5\n"
              "info depth 5 score cp 23 upperbound time 120 nodes 45000 nps 37500 pv e2e4 e7e5\n"
              "info depth 1 score cp 0 time 0 nodes 0 nps 0 pv\n"
              "info currmove e7e8q currmovenumber 12\n"
              "info depth 7\n"
              "info nodes 5000000000 nps 2000000000 time 2500\n");
}

} // namespace
