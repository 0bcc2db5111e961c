/*
 * Drives the console game through its text interface and checks what it prints. Most loop tests go
 * through playConsole, which pairs a human reading prepared input with a ScriptedPlayer and
 * returns the captured output, filtered by linesStartingWith down to the lines of interest. The
 * test-suite cases use a real ComputerPlayer and call handleCommand directly, feeding it small
 * files written to the temporary directory. ConsoleStreams is never handed to the game, so it has
 * to be in place before anything is read or printed.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "globals.h"
#include "players.h"
#include "support/consoleStreams.h"
#include "support/textLines.h"
#include "tuiGame.h"
#include "textio.h"
#include "util.h"

namespace {

// A computer stand-in that answers from a script, then "quit".
class ScriptedPlayer : public Player {
public:
    explicit ScriptedPlayer(std::deque<std::string> script) : script(std::move(script)) {}
    // Notes what the game passed in before answering, so the call that gets the final "quit" is
    // recorded too. That fallback also ends the loop if the computer is asked more often than a
    // test planned.
    std::string nextCommand(const Position&, bool drawOffer,
                            const std::vector<Position>& history) override {
        offers.push_back(drawOffer);
        historySizes.push_back(static_cast<int>(history.size()));
        if (script.empty())
            return "quit";
        std::string s = script.front();
        script.pop_front();
        return s;
    }
    bool isHuman() const override { return false; }
    // The remaining settings have no influence on a scripted answer.
    void setBookEnabled(bool) override {}
    void setTimeLimits(int, int) override {}
    void clearHashTable() override {}

    std::deque<std::string> script;
    std::vector<bool> offers;
    std::vector<int> historySizes;
};

// The lines that begin with one of the given prefixes, in order; a prompt
// counts as a line of its own.
std::vector<std::string> linesStartingWith(const std::string& text,
                                           const std::vector<std::string>& prefixes) {
    // The prompt has no line end, so the next output would be glued to it and its prefix missed.
    // The group keeps the prompt and puts a line break after it.
    const std::string separated =
        std::regex_replace(text, std::regex("(Enter move \\((white|black)\\):)"), "$1\n");
    std::vector<std::string> out;
    // A line is added once per matching prefix, so the prefixes passed in should not overlap:
    // "Last" together with "Last move" would list the same line twice.
    for (const std::string& line : splitLines(separated))
        for (const std::string& p : prefixes)
            if (hasPrefix(line, p))
                out.push_back(line);
    return out;
}

// Runs the console loop with a human White reading input and a scripted Black.
std::string playConsole(const std::string& input, std::deque<std::string> script,
                        std::shared_ptr<ScriptedPlayer>* computerOut = nullptr) {
    auto human = std::make_shared<HumanPlayer>();
    auto computer = std::make_shared<ScriptedPlayer>(std::move(script));
    // Shared with the caller so that the recorded offers and history sizes can be read after the
    // game object is gone.
    if (computerOut)
        *computerOut = computer;
    ConsoleStreams io(input);
    TUIGame game(human, computer);
    game.play();
    return io.text();
}

// ------------------------------------------------------------------- loop

TEST(TUIGame, LoopShowsLastMoveEvalBoardAndPrompt) {
    std::shared_ptr<ScriptedPlayer> computer;
    const std::string out =
        playConsole("e4\ndraw offer Nf3\nquit\n", {"e5", "Nc6"}, &computer);
    EXPECT_EQ(linesStartingWith(out, {"Last move: "}),
              (std::vector<std::string>{"Last move: 1. e4", "Last move: 1... e5",
                                        "Last move: 2. Nf3 (offer draw)", "Last move: 2... Nc6"}));
    EXPECT_EQ(computer->offers, (std::vector<bool>{false, true}));
    // After the pawn move e4 the history is empty; after Nf3 it holds one position although three
    // half-moves were played. It is therefore not a count of the moves in the game.
    EXPECT_EQ(computer->historySizes, (std::vector<int>{0, 1}));

    // Each pass: the last move (after the first), the evaluation, the board,
    // then the question; the human's prompt carries no line end.
    const std::vector<std::string> lines = splitLines(out);
    ASSERT_GE(lines.size(), 19u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Eval: -?[0-9]+\\.[0-9]{2}"))) << lines[0];
    EXPECT_EQ(lines[1], "    +----+----+----+----+----+----+----+----+");
    EXPECT_EQ(lines[2], "    | *R | *N | *B | *Q | *K | *B | *N | *R |");
    // The move typed by the human is not echoed, so the next output continues on the prompt's
    // line.
    EXPECT_EQ(lines[18], "Enter move (white):Last move: 1. e4");
    // The prompt is 19 characters long. Ending with it shows that quitting prints nothing more.
    EXPECT_EQ(out.substr(out.size() - 19), "Enter move (white):");
}

TEST(TUIGame, RefusedInputIsReportedAndChangesNothing) {
    const std::string out = playConsole("e5\ntestsuite\nperft x\ntime\nundo\nquit\n", {});
    // A bad number gives two messages, first from the number parser and then from the move parser,
    // because the refused command is tried as a move. An undo at the start is a recognised
    // command, so it gets one message.
    EXPECT_EQ(linesStartingWith(out, {"Invalid move: ", "Can not", "Nothing", "Enter move"}),
              (std::vector<std::string>{
                  "Enter move (white):", "Invalid move: e5", "Enter move (white):",
                  "Invalid move: testsuite", "Enter move (white):", "Can not parse number: x",
                  "Invalid move: perft x", "Enter move (white):", "Can not parse number: time",
                  "Invalid move: time", "Enter move (white):", "Nothing to undo",
                  "Enter move (white):"}));
    EXPECT_EQ(out.find("Last move"), std::string::npos);
}

TEST(TUIGame, AfterTheGameEndsTheHumanIsAsked) {
    // The human mates the scripted Black, which would be to move: the players
    // change sides so that the human is asked, and a move is then refused.
    const std::string out = playConsole("e4\nBc4\nQh5\nQxf7\ne4\nundo\nquit\n",
                                        {"e5", "Nc6", "Nf6"});
    // The three scripted replies are used up before the mate. If the computer were asked once more
    // it would answer "quit", and the lines after "Game over" would be cut short. A refused move
    // runs the loop again, which repeats the last move and the result.
    EXPECT_EQ(linesStartingWith(out, {"Game over", "Last move", "Enter move", "Invalid"}),
              (std::vector<std::string>{
                  "Enter move (white):", "Last move: 1. e4", "Last move: 1... e5",
                  "Enter move (white):", "Last move: 2. Bc4", "Last move: 2... Nc6",
                  "Enter move (white):", "Last move: 3. Qh5", "Last move: 3... Nf6",
                  "Enter move (white):", "Last move: 4. Qxf7#", "Game over, white mates!",
                  "Enter move (black):", "Invalid move: e4", "Last move: 4. Qxf7#",
                  "Game over, white mates!", "Enter move (black):",
                  // After the undo the human is still the one asked, now with White.
                  "Last move: 3... Nf6", "Enter move (white):"}));
}

TEST(TUIGame, UndoOfTheOnlyMoveShowsNoLastMove) {
    // Undo takes back one half-move. After the first, Black is to move and the human is asked for
    // Black; if the computer were asked instead, its empty script would end the game before the
    // second undo.
    const std::string out = playConsole("e4\nundo\nundo\nquit\n", {"e5"});
    EXPECT_EQ(linesStartingWith(out, {"Last move", "Enter move"}),
              (std::vector<std::string>{"Enter move (white):", "Last move: 1. e4",
                                        "Last move: 1... e5", "Enter move (white):",
                                        "Last move: 1. e4", "Enter move (black):",
                                        "Enter move (white):"}));
}

TEST(TUIGame, EvalLineIsFromWhitesViewWhoeverIsToMove) {
    // White has an extra queen in both positions; the line must be positive
    // with Black to move as well.
    for (const char* fen : {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "4k3/8/8/8/8/8/8/3QK3 b - - 0 1"}) {
        const std::string out = playConsole(std::string("setpos ") + fen + "\nquit\n", {});
        // The first evaluation belongs to the start position and the second to the FEN just set.
        // Whoever is asked next answers "quit", so there are exactly two.
        const std::vector<std::string> evals = linesStartingWith(out, {"Eval: "});
        ASSERT_EQ(evals.size(), 2u) << fen;
        // Dropping the six characters of "Eval: " leaves the number, in pawns.
        EXPECT_GT(std::stod(evals[1].substr(6)), 5.0) << fen << ": " << evals[1];
    }
}

// The score is in hundredths of a pawn as seen by the side to move, and is negated when Black is
// to move: -5 for Black reads 0.05. Zero for Black must give "0.00", which negating a
// floating-point zero would turn into "-0.00".
TEST(TUIGame, EvalTextIsWhitesViewWithTwoDecimals) {
    const struct {
        int score;
        bool white;
        const char* text;
    } cases[] = {
        {25, true, "0.25"},   {25, false, "-0.25"}, {0, false, "0.00"}, {0, true, "0.00"},
        {-130, true, "-1.30"}, {130, false, "-1.30"}, {-5, false, "0.05"}, {31998, true, "319.98"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUIGame::evalText(c.score, c.white), c.text) << c.score << " " << c.white;
}

TEST(TUIGame, HelpText) {
    ConsoleStreams io;
    auto human = std::make_shared<HumanPlayer>();
    TUIGame game(human, std::make_shared<ScriptedPlayer>(std::deque<std::string>{}));
    EXPECT_TRUE(game.handleCommand("help"));
    // Commands are case sensitive, and false means not handled here, which leaves "quit" to the
    // caller. Since the text is compared only after these calls, it also shows that neither
    // printed anything.
    EXPECT_FALSE(game.handleCommand("Help"));
    EXPECT_FALSE(game.handleCommand("quit"));
    EXPECT_EQ(io.text(), "Enter a move, or one of the following special commands:\n"
                         "  new             - Start a new game\n"
                         "  undo            - Undo last half-move\n"
                         "  redo            - Redo next half-move\n"
                         "  swap            - Swap sides\n"
                         "  go              - Same as swap\n"
                         "  list            - List all moves in current game\n"
                         "  setpos FEN      - Set a position using a FEN string\n"
                         "  getpos          - Print current position in FEN notation\n"
                         "  draw rep [move] - Claim draw by repetition\n"
                         "  draw 50 [move]  - Claim draw by 50-move rule\n"
                         "  draw offer move - Play move and offer draw\n"
                         "  draw accept     - Accept a draw offer\n"
                         "  resign          - Resign the current game\n"
                         "  testsuite filename maxtime\n"
                         "  book on|off     - Turn opening book on/off\n"
                         "  time t          - Set computer thinking time, ms\n"
                         "  perft d         - Run perft test to depth d\n"
                         "  uci             - Switch to uci protocol.\n"
                         "  help            - Show this help\n"
                         "  quit            - Terminate program\n");
}

// ------------------------------------------------------------- test suite

const std::string mateInOne = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

// Uses a real computer player because the command needs one to search the positions. The game is
// built in SetUp so that anything printed meanwhile is swallowed instead of mixing with the test
// output.
class TestSuite : public ::testing::Test {
protected:
    std::shared_ptr<HumanPlayer> human = std::make_shared<HumanPlayer>();
    std::shared_ptr<ComputerPlayer> computer = std::make_shared<ComputerPlayer>();
    std::unique_ptr<TUIGame> game;

    void SetUp() override {
        ConsoleStreams quiet;
        game = std::make_unique<TUIGame>(human, computer);
    }

    // Writes a suite file and returns its name.
    std::string suite(const std::string& name, const std::string& text) {
        // All suites share one directory, so tests need distinct names to avoid overwriting each
        // other's files.
        const std::string file = ::testing::TempDir() + "vornik_" + name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the command opens the file.
        std::ofstream(file) << text;
        return file;
    }
    std::string run(const std::string& args) {
        ConsoleStreams io;
        // The command counts as handled even when the run fails, so errors show up only in the
        // text. The space after the name matters: without it, "testsuite" is taken for a move.
        EXPECT_TRUE(game->handleCommand("testsuite " + args));
        return io.text();
    }
};

TEST_F(TestSuite, ScoresPositionsCountingEveryLine) {
    const std::string file = suite("good", "# two positions\n"
                                           "\n" +
                                               mateInOne + " bm Rd8#; id \"back rank\"\n" +
                                               mateInOne + " bm Rd7 Rd8 Qz9; second\n" +
                                               mateInOne + " bm Rd8#;");
    const std::vector<std::string> lines = splitLines(run(file + " 50"));
    ASSERT_EQ(lines.size(), 4u);
    // A last line without a line end is still read and scored.
    EXPECT_EQ(lines[0], "  3   Rd8#  31998 1   1/  1 Rd8# : Rd8# ");
    // Rd7 does not match, Rd8 does even without the mate sign, and reading stops there, so the
    // impossible Qz9 does no harm.
    EXPECT_EQ(lines[1], "  4   Rd8#  31998 1   2/  2 Rd7 Rd8 Qz9 : Rd8# ");
    EXPECT_EQ(lines[2], "  5   Rd8#  31998 1   3/  3 Rd8# : Rd8# ");
    // Reaching the end of the file is itself reported as an IO error, so a complete run prints one
    // line more than it has positions. The wording after the prefix is left open.
    EXPECT_TRUE(hasPrefix(lines[3], "IO error: ")) << lines[3];
    EXPECT_GT(lines[3].size(), std::string("IO error: ").size());
}

TEST_F(TestSuite, WrongPromotionPieceDoesNotSolve) {
    const std::string file = suite("promo", "8/P7/8/8/8/8/6k1/K7 w - - 0 1 bm a8=R a8N;\n");
    const std::vector<std::string> lines = splitLines(run(file + " 50"));
    ASSERT_EQ(lines.size(), 2u);
    // The score is matched by pattern because it depends on the search. What counts is 0 solved of
    // 1: the expected rook and knight share the target square with the queen but are different
    // moves.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("  1   a8Q\\+ +[0-9]+ 0   0/  1 a8=R a8N : a8Q\\+ .*")))
        << lines[0];
}

TEST_F(TestSuite, ExpectedMovesAreReadOnlyUntilAMatch) {
    const std::string file = suite("badmove", mateInOne + " bm Rd8# Qz9;\n" +
                                                  mateInOne + " bm Rd2 Qz9 Rd8;\n" + mateInOne +
                                                  " bm Rd8;\n");
    // The first position is solved before Qz9 is read; the second is searched,
    // then Qz9 ends the run without its result line.
    const std::vector<std::string> lines = splitLines(run(file + " 50"));
    // Two lines for three positions: the error ends the run, so neither the third position nor the
    // end-of-file message appears.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(hasPrefix(lines[0], "  1   Rd8#  31998 1   1/  1 Rd8# Qz9 : ")) << lines[0];
    EXPECT_EQ(lines[1], "Parse error, line 2: Invalid move Qz9");
}

TEST_F(TestSuite, MalformedLinesEndTheRun) {
    // A line without the expected shape gives "line:N", while a FEN that cannot be accepted gives
    // "line N:" and the reason. The comment and blank lines ahead of the bad ones are skipped but
    // still counted.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"   \n", "Parse error, line:1"}, // blanks only: not skipped
        {"#\n6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 Rd8#;\n", "Parse error, line:2"},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1 bm Rd8#\n", "Parse error, line:1"},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1;bm Rd8# bm x\n", "Parse error, line:1"},
        {"\n\n6k1/5ppp/8/8/8/8/5PPX/3R2K1 w - - 0 1 bm Rd8#;\n", "Parse error, line 3: Invalid piece"},
        {"8/8/8/8/8/8/8/8 w bm Rd8#;\n", "Parse error, line 1: White must have exactly one king"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = suite("bad" + intToString(i++), c.text);
        // The whole output is compared, so no result may come before the error and no further
        // message after it.
        EXPECT_EQ(run(file + " 50"), std::string(c.error) + "\n") << c.text;
    }
}

TEST_F(TestSuite, ArgumentsFileAndPlayerChecksInOrder) {
    const std::string file = suite("one", mateInOne + " bm Rd8#;\n");
    const std::string missing = ::testing::TempDir() + "vornik_no_such_file";
    // With fewer than two arguments the command does nothing and says nothing.
    EXPECT_EQ(run(file), "");
    EXPECT_EQ(run(""), "");
    EXPECT_EQ(run(file + " abc"), "Error parsing number: abc\n");
    // The file is missing and the number is bad, yet only the number is reported, so the arguments
    // are checked before the file is opened.
    EXPECT_EQ(run(missing + " abc"), "Error parsing number: abc\n");
    EXPECT_TRUE(hasPrefix(run(missing + " 50"), "IO error: "));

    // Swallows what the second game prints while it is built. The inner streams below are nested
    // inside it and end first, so each captures just its own command.
    ConsoleStreams quiet;
    TUIGame humans(human, std::make_shared<HumanPlayer>());
    {
        ConsoleStreams io;
        humans.handleCommand("testsuite " + file + " 50");
        EXPECT_EQ(io.text(), "No computer player available\n");
    }
    {
        ConsoleStreams io;
        humans.handleCommand("testsuite " + missing + " 50");
        // With both a missing file and no computer player, the file error is the one shown, so the
        // file is opened before the players are checked.
        EXPECT_TRUE(hasPrefix(io.text(), "IO error: "));
    }
}

TEST_F(TestSuite, LeavesTheGameAsItWas) {
    ConsoleStreams quiet;
    // Plays the move directly, without the loop, so the computer gets no turn to reply and exactly
    // one half-move is on record.
    game->processInput("e4");
    const std::string fen = TextIO::toFEN(game->pos);
    const std::string file = suite("keep", mateInOne + " bm Rd8#;\n");
    game->handleCommand("testsuite " + file + " 20");
    EXPECT_EQ(TextIO::toFEN(game->pos), fen);
    // Checked besides the board, because a run that replaced the move list could still leave the
    // same position.
    EXPECT_EQ(game->currentMove, 1);
}

} // namespace
