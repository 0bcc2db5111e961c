/*
 * Feeds scripts of UCI commands through the command loop as strings and compares what it writes,
 * and the state it is left in, with exact expectations. A loop object outlives a single run, so
 * many tests first bring it into a known state, run a second script on it, and then look at its
 * engine, base position or move list. Whether the engine pointer is still null shows which
 * commands are answered without building an engine. Splitting a line into words and reading the
 * arguments of "go" are checked directly through static functions, with no loop or engine
 * involved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "engineControl.h"
#include "globals.h"
#include "release.h"
#include "support/textLines.h"
#include "textio.h"
#include "uciLoop.h"
#include "util.h"

namespace {

// Runs input through a fresh loop; returns everything it wrote.
std::string runLoop(UciLoop& loop, const std::string& input, bool autoStart = false) {
    // The loop belongs to the caller and keeps its position, options and engine between calls;
    // only the streams are new each time. That lets a test send a script, inspect the loop and
    // send another.
    std::istringstream is(input);
    std::ostringstream os;
    loop.mainLoop(is, os, autoStart);
    return os.str();
}

// The loop is gone when this returns, so it suits only tests that need nothing but the output.
std::string runLoop(const std::string& input, bool autoStart = false) {
    UciLoop loop;
    return runLoop(loop, input, autoStart);
}

std::string movesText(const std::vector<Move>& moves) {
    std::string ret;
    for (const Move& m : moves) {
        // The separator goes in front of the second and later moves, so an empty list gives "",
        // which the tables below use for "no moves".
        if (!ret.empty())
            ret += ' ';
        ret += TextIO::uciMoveString(m);
    }
    return ret;
}

std::string expectedUciAnswer() {
    std::ostringstream os;
    // Compared as one string, so the order of the options, each space and the bare "\n" line ends
    // all count. Only the Hash maximum depends on the release: 4096 or 524288.
    os << "id name " << programName << "\n"
       << "id author Quillmark\n"
       << "option name Hash type spin default 16 min 1 max " << (release101 ? 4096 : 524288) << "\n"
       << "option name OwnBook type check default false\n"
       << "option name Ponder type check default true\n"
       << "option name UCI_AnalyseMode type check default false\n"
       << "option name UCI_EngineAbout type string default " << programName
       << " by Quillmark, see https://vornik-chess.example/\n"
       << "option name Strength type spin default 1000 min 0 max 1000\n"
       << "uciok\n";
    return os.str();
}

TEST(UciLoopTest, TokenizeSplitsAtAnyWhiteSpace) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // A blank line yields one empty word, not an empty list. Leading and trailing white space adds
    // no empty words, and a trailing "\r" is dropped like other white space.
    const std::vector<Case> cases = {
        {"", {""}},
        {" \t \r", {""}},
        {"uci\r", {"uci"}},
        {"  go   wtime\t100\v\fbtime 5 ", {"go", "wtime", "100", "btime", "5"}},
        {"position startpos moves e2e4\r", {"position", "startpos", "moves", "e2e4"}},
    };
    for (const Case& c : cases) {
        // The old contents show that tokenize replaces the vector; if it appended, "left" and
        // "over" would turn up in the result.
        std::vector<std::string> words = {"left", "over"};
        UciLoop::tokenize(c.line, words);
        EXPECT_EQ(words, c.words) << "line: [" << c.line << "]";
    }
}

TEST(UciLoopTest, UciAnswerIsExactAndCreatesNoEngine) {
    UciLoop loop;
    EXPECT_EQ(runLoop(loop, "uci\r\n"), expectedUciAnswer());
    EXPECT_EQ(loop.engineControl(), nullptr);
    // The answer is the same once the engine exists.
    EXPECT_EQ(runLoop(loop, "isready\nuci\n"), "readyok\n" + expectedUciAnswer());
    EXPECT_NE(loop.engineControl(), nullptr);
}

TEST(UciLoopTest, AutoStartAnswersUciFirst) {
    // With autoStart the answer to "uci" comes before the first input line is handled, although
    // the script never sends "uci".
    EXPECT_EQ(runLoop("isready\n", true), expectedUciAnswer() + "readyok\n");
}

TEST(UciLoopTest, UnknownAndEmptyLinesAreSilent) {
    UciLoop loop;
    // Command words are case-sensitive: "IsReady" neither answers nor creates an engine, unlike
    // option names, which match in any case.
    EXPECT_EQ(runLoop(loop, "\n   \nUCI\nIsReady\nxyzzy 1 2\n\r\n"), "");
    EXPECT_EQ(loop.engineControl(), nullptr);
}

// A last line without a line end belongs to an interface that has gone.
TEST(UciLoopTest, LastLineWithoutLineEndIsDropped) {
    UciLoop loop;
    // Had the unfinished "uci" been carried out, its answer would follow "readyok". End of input
    // also does not count as a quit request.
    EXPECT_EQ(runLoop(loop, "isready\nuci"), "readyok\n");
    EXPECT_FALSE(loop.quitRequested());
}

TEST(UciLoopTest, QuitEndsTheLoopAtOnce) {
    UciLoop loop;
    // An "isready" handled after "quit" would show twice: as "readyok" in the output and as an
    // engine.
    EXPECT_EQ(runLoop(loop, "quit\nisready\n"), "");
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_EQ(loop.engineControl(), nullptr);
}

TEST(UciLoopTest, OnlyIsreadySetoptionAndGoCreateTheEngine) {
    for (const char* cmd : {"uci", "ucinewgame", "position startpos", "stop", "ponderhit", "quit"}) {
        // A new loop for each command, since an engine created by one would still be there for the
        // next.
        UciLoop loop;
        runLoop(loop, std::string(cmd) + "\n");
        EXPECT_EQ(loop.engineControl(), nullptr) << cmd;
    }
    // A bare "setoption" changes no option but still creates the engine.
    for (const char* cmd : {"isready", "setoption", "go depth 1"}) {
        UciLoop loop;
        runLoop(loop, std::string(cmd) + "\n");
        EXPECT_NE(loop.engineControl(), nullptr) << cmd;
    }
}

// Each case starts from a loop whose last accepted command was "position
// startpos moves e2e4".
TEST(UciLoopTest, PositionCommand) {
    const std::string startFEN = startPositionFEN;
    const std::string kings = "8/8/8/8/8/8/8/K6k w - - 0 1";
    const std::string promo = "8/P6k/8/8/8/8/8/K7 w - - 0 1";
    struct Case {
        std::string command;
        std::string fen;   // expected base position afterwards
        std::string moves; // expected moves afterwards
    };
    // The word "moves" is needed before a move list: without it e2e4 is ignored, yet the position
    // is still set. A bad move only ends the list: e9 is no square, so the e7e5 after it is
    // dropped. A bad position rejects the whole command: one text has only four ranks, another
    // lacks Black's king.
    const std::vector<Case> cases = {
        {"position startpos moves e2e4 e9e5 e7e5", startFEN, "e2e4"},
        {"position startpos e2e4", startFEN, ""},
        {"position startpos moves", startFEN, ""},
        {"position startpos moves d2d4 d7d5\r", startFEN, "d2d4 d7d5"},
        {"position fen " + kings + " moves", kings, ""},
        {"position   fen  " + kings + "  moves a1b1 h1g2", kings, "a1b1 h1g2"},
        {"position fen " + promo + " moves a7a8q h7g6 a8b8", promo, "a7a8q h7g6 a8b8"},
        {"position fen " + promo + " moves a7a8n", promo, "a7a8n"},
        // Left unchanged.
        {"position", startFEN, "e2e4"},
        {"position xyz moves d2d4", startFEN, "e2e4"},
        {"position fen", startFEN, "e2e4"},
        {"position fen moves d2d4", startFEN, "e2e4"},
        {"position fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1 moves e2e4 d7d5", startFEN, "e2e4"},
        {"position fen 8/8/8/8/8/8/8/K7 w - - 0 1 moves a1a2", startFEN, "e2e4"},
        {"Position startpos moves d2d4", startFEN, "e2e4"},
    };
    for (const Case& c : cases) {
        UciLoop loop;
        runLoop(loop, "position startpos moves e2e4\n");
        EXPECT_EQ(runLoop(loop, c.command + "\n"), "") << c.command;
        // The base position stays as it was before the moves, which are kept beside it and not
        // played on it; so the FEN is the starting one even when moves were accepted.
        EXPECT_EQ(TextIO::toFEN(loop.basePosition()), c.fen) << c.command;
        EXPECT_EQ(movesText(loop.gameMoves()), c.moves) << c.command;
    }
}

// Moves that are not legal where they are played would corrupt the position
// when the search replays them; the list ends at the first one.
TEST(UciLoopTest, PositionMovesStopAtTheFirstIllegalMove) {
    const std::string castle = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    struct Case {
        std::string fen;
        std::string moves; // given
        std::string kept;  // accepted
    };
    // Each move is judged in the position reached by the moves before it. After h1h8 the rook
    // checks along the 8th rank, so e8f8 leaves the king attacked and is dropped. Later moves are
    // lost even if they would be legal, as g1f3 is after the refused castling.
    const std::vector<Case> cases = {
        {startPositionFEN, "e2e4 e7e5 e1g1 g1f3", "e2e4 e7e5"},  // castling through pieces
        {startPositionFEN, "e2e4 e2e4", "e2e4"},                 // from an empty square
        {startPositionFEN, "e2e4 d2d4", "e2e4"},                 // the wrong side to move
        {startPositionFEN, "e2e5 e7e5", ""},                     // not the pawn's move
        {startPositionFEN, "g1f3 g8f6 f3g1 f6g8 e1e2", "g1f3 g8f6 f3g1 f6g8"}, // king onto its own pawn
        {castle, "e1g1 e8d8", "e1g1 e8d8"},
        {castle, "e1c1 e8d8", ""},                               // no rook on a1
        {castle, "h1h8 e8f8", "h1h8"},                           // Black's king stays in check
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8 h7g6", ""},      // a promotion needs its piece
    };
    for (const Case& c : cases) {
        UciLoop loop;
        runLoop(loop, "position fen " + c.fen + " moves " + c.moves + "\n");
        EXPECT_EQ(movesText(loop.gameMoves()), c.kept) << c.fen << " moves " << c.moves;
    }
}

TEST(UciLoopTest, GoArguments) {
    struct Case {
        std::string line;
        std::string searchMoves;
        std::vector<int> values; // wtime btime winc binc movestogo depth nodes mate movetime
        bool infinite;
        bool ponder;
    };
    // A number keyword consumes the next word whatever it is: in "wtime infinite" the time becomes
    // 0 and infinite stays false. Numbers are read from their leading digits ("3moves" gives 3,
    // "x" gives 0) and clamped to the int range; of a repeated keyword the last counts. A move
    // list ends at the first word that is no move, so after e7e9 the d2d4 is skipped as an unknown
    // word, while a second "searchmoves" adds to the list. Moves are checked for form only, as
    // parseGo is given no position.
    const std::vector<Case> cases = {
        {"go", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"go searchmoves e2e4 d2d4 wtime 1000", "e2e4 d2d4", {1000, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"go wtime", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"go wtime infinite", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"go ponder wtime 1 btime 2 winc 3 binc 4 movestogo 5 depth 6 nodes 7 mate 8 movetime 9",
         "", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, true},
        {"go infinite depth x nodes -12 mate 3moves", "", {0, 0, 0, 0, 0, 0, -12, 3, 0}, true, false},
        {"go movetime 5 movetime 7 depth 99999999999 nodes -99999999999", "",
         {0, 0, 0, 0, 0, INT_MAX, INT_MIN, 0, 7}, false, false},
        {"go searchmoves e2e4 e7e9 d2d4 searchmoves g1f3", "e2e4 g1f3", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false},
        {"go searchmoves a7a8q infinite", "a7a8q", {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, false},
        {"go foo depth 3 bar", "", {0, 0, 0, 0, 0, 3, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        UciLoop::tokenize(c.line, words);
        // Starts as the opposite of the expected result, so parseGo has to write the flag in both
        // cases and not only when it finds "ponder".
        bool ponder = !c.ponder;
        const GoParams p = UciLoop::parseGo(words, ponder);
        const std::vector<int> values = {p.wTime, p.bTime,  p.wInc, p.bInc,    p.movesToGo,
                                         p.depth, p.nodes, p.mate, p.moveTime};
        EXPECT_EQ(movesText(p.searchMoves), c.searchMoves) << c.line;
        EXPECT_EQ(values, c.values) << c.line;
        EXPECT_EQ(p.infinite, c.infinite) << c.line;
        EXPECT_EQ(ponder, c.ponder) << c.line;
    }
}

TEST(UciLoopTest, SetOptionNameAndValue) {
    UciLoop loop;
    // A value is true only if it reads "true" in any case, so "yes" turns Ponder off from its
    // default of true. The strength is stored as sent, even above the announced maximum of 1000.
    runLoop(loop, "setoption name OwnBook value TRUE\n"
                  "setoption name UCI_AnalyseMode   value  True \n"
                  "setoption name Ponder value yes\n"
                  "setoption name Strength value 5000\n");
    // Used across the later runs on this loop, which relies on the loop keeping the same engine
    // object.
    const EngineControl& e = *loop.engineControl();
    EXPECT_TRUE(e.bookEnabled());
    EXPECT_TRUE(e.analyseMode());
    EXPECT_FALSE(e.ponderEnabled());
    EXPECT_EQ(e.strength(), 5000);

    // Without "name", with the separator in capitals, or with an unknown
    // name nothing changes.
    EXPECT_EQ(runLoop(loop, "setoption OwnBook value false\n"
                            "setoption\n"
                            "setoption name OwnBook VALUE false\n"
                            "setoption name Own Book value false\n"
                            "setoption name\n"
                            "setoption name Foo value 3\n"
                            "setoption name UCI_EngineAbout value x\n"),
              "");
    EXPECT_TRUE(e.bookEnabled());
    // The name matches in any case, and an empty value counts as not true, so the book is switched
    // off.
    runLoop(loop, "setoption name ownbook value\n");
    EXPECT_FALSE(e.bookEnabled());
}

TEST(UciLoopTest, StopPonderhitAndNewGameWithoutEngineDoNothing) {
    UciLoop loop;
    EXPECT_EQ(runLoop(loop, "stop\nponderhit\nucinewgame\n"), "");
    EXPECT_EQ(loop.engineControl(), nullptr);
}

// The loop ends with a halted search whose answer has been written.
TEST(UciLoopTest, EndOfInputHaltsTheSearch) {
    // An infinite or pondering search holds back its answer until told to finish, so end of input
    // or "quit" has to bring it out. Repeated "stop" or "ponderhit" must not produce a second one.
    for (const char* input : {"go infinite\n", "go ponder\n", "go infinite\nstop\nstop\n",
                              "go infinite\nquit\n", "go ponder\nponderhit\nponderhit\nstop\n"}) {
        const std::string out = runLoop(std::string("position startpos\n") + input);
        EXPECT_EQ(countPrefix(splitLines(out), "bestmove "), 1) << input;
    }
}

} // namespace
