#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "book.h"
#include "game.h"
#include "globals.h"
#include "players.h"
#include "support/consoleStreams.h"
#include "textio.h"
#include "util.h"

namespace {

Position fromFEN(const std::string& fen) { return TextIO::fromFEN(fen); }

const std::vector<Position> noHistory;

// ------------------------------------------------------------------ human

TEST(HumanPlayer, PromptsWithoutLineEndAndRepeatsOnEmptyLine) {
    ConsoleStreams io("\ne4\n\nNf3\n\n");
    HumanPlayer human;
    const Position white = fromFEN(startPositionFEN);
    const Position black = fromFEN("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(human.nextCommand(white, false, noHistory), ""); // nothing to repeat yet
    EXPECT_EQ(human.nextCommand(white, false, noHistory), "e4");
    EXPECT_EQ(human.nextCommand(black, false, noHistory), "e4");
    EXPECT_EQ(human.nextCommand(black, true, noHistory), "Nf3");
    EXPECT_EQ(human.nextCommand(white, false, noHistory), "Nf3");
    EXPECT_EQ(io.text(), "Enter move (white):Enter move (white):Enter move (black):"
                         "Enter move (black):Enter move (white):");
}

TEST(HumanPlayer, EndOfInputMeansQuit) {
    const Position pos = fromFEN(startPositionFEN);
    {
        ConsoleStreams io("e4\n");
        HumanPlayer human;
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "e4");
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "quit");
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "quit");
    }
    {
        ConsoleStreams io("e4"); // a last line without a line end is dropped
        HumanPlayer human;
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "quit");
    }
    // A failed or a bad stream before the end of its text ends the game too,
    // instead of asking again for ever.
    for (const std::ios_base::iostate state : {std::ios_base::failbit, std::ios_base::badbit}) {
        ConsoleStreams io("e4\nNf3\n");
        HumanPlayer human;
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "e4");
        std::cin.setstate(state);
        EXPECT_EQ(human.nextCommand(pos, false, noHistory), "quit") << state;
    }
}

TEST(HumanPlayer, IsHumanAndIgnoresSettings) {
    HumanPlayer human;
    human.setBookEnabled(false);
    human.setTimeLimits(1, 2);
    human.clearHashTable();
    EXPECT_TRUE(human.isHuman());
}

// --------------------------------------------------------------- computer

// A quiet computer player that searches a fixed depth, so that its answers
// depend on the position alone.
std::unique_ptr<ComputerPlayer> fixedDepthPlayer(int depth) {
    auto p = std::make_unique<ComputerPlayer>();
    p->verbose = false;
    p->bookEnabled = false;
    p->maxDepth = depth;
    p->minTimeMillis = p->maxTimeMillis = 60000;
    return p;
}

TEST(ComputerPlayer, Defaults) {
    ComputerPlayer c;
    EXPECT_FALSE(c.isHuman());
    EXPECT_EQ(c.minTimeMillis, 10000);
    EXPECT_EQ(c.maxTimeMillis, 10000);
    EXPECT_EQ(c.maxDepth, 100);
    EXPECT_EQ(c.maxNodes, -1);
    EXPECT_EQ(c.tt.size(), 1u << 15);
    EXPECT_TRUE(c.bookEnabled);
    EXPECT_TRUE(c.verbose);
    EXPECT_EQ(c.currentSearch, nullptr);
    c.setTimeLimits(300, 700);
    EXPECT_EQ(c.minTimeMillis, 300);
    EXPECT_EQ(c.maxTimeMillis, 700);
    c.setBookEnabled(false);
    EXPECT_FALSE(c.bookEnabled);
}

TEST(ComputerPlayer, NoLegalMoveAnswersSwap) {
    auto c = fixedDepthPlayer(3);
    ConsoleStreams io;
    EXPECT_EQ(c->nextCommand(fromFEN("6Rk/5Q2/8/8/8/8/8/K7 b - - 0 1"), false, noHistory), "swap");
    EXPECT_EQ(c->nextCommand(fromFEN("k7/8/1Q6/8/8/8/8/K7 b - - 0 1"), false, noHistory), "swap");
}

TEST(ComputerPlayer, SingleLegalMoveIsAnsweredWithoutSearch) {
    auto c = fixedDepthPlayer(100);
    c->verbose = true; // a search would print its progress lines
    c->maxNodes = 1;
    ConsoleStreams io;
    const int generation = c->tt.getGeneration();
    // Black's king on h8 can only go to h7.
    EXPECT_EQ(c->nextCommand(fromFEN("7k/8/5K2/6R1/8/8/8/8 b - - 0 1"), false, noHistory), "Kh7");
    EXPECT_EQ(io.text(), "");
    EXPECT_EQ(c->tt.getGeneration(), generation + 1);
    EXPECT_EQ(c->currentSearch, nullptr);
}

TEST(ComputerPlayer, BookMoveWithItsLine) {
    ComputerPlayer c;
    ConsoleStreams io;
    const Position start = fromFEN(startPositionFEN);
    const std::string answer = c.nextCommand(start, false, noHistory);
    const std::string out = io.text();
    const std::string bookLine = "Book moves: " + c.book.bookMovesText(start) + "\n";
    // The first book request of this program builds the book, and a new
    // player's book is verbose: its summary line comes first.
    EXPECT_TRUE(std::regex_search(out, std::regex("^Book moves:[0-9]+ \\(parse time:[0-9]+\\.[0-9]{3}\\)\n")))
        << out;
    ASSERT_GE(out.size(), bookLine.size());
    EXPECT_EQ(out.substr(out.size() - bookLine.size()), bookLine);
    EXPECT_NE(bookLine.find(" " + answer + "("), std::string::npos) << answer << " / " << bookLine;
}

TEST(ComputerPlayer, SearchWhenTheBookIsOffOrSilent) {
    auto c = fixedDepthPlayer(2);
    ConsoleStreams io;
    // The book does not know a position that is mate in one.
    c->bookEnabled = true;
    EXPECT_EQ(c->nextCommand(fromFEN("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"), false, noHistory),
              "Rd8#");
    c->bookEnabled = false;
    const std::string answer = c->nextCommand(fromFEN(startPositionFEN), false, noHistory);
    Position start = fromFEN(startPositionFEN);
    EXPECT_FALSE(TextIO::parseMove(start, answer).isEmpty()) << answer;
    EXPECT_EQ(io.text().find("Book moves"), std::string::npos);
}

TEST(ComputerPlayer, FiftyMoveClaimDependsOnTheScore) {
    auto c = fixedDepthPlayer(3);
    ConsoleStreams io;
    // A lone king against a rook: no advantage, so the clock at 100 is claimed.
    EXPECT_EQ(c->nextCommand(fromFEN("4k3/8/8/8/8/8/8/r3K3 w - - 100 90"), false, noHistory),
              "draw 50");
    // Winning a rook resets the clock and scores well: the move itself is played.
    EXPECT_EQ(c->nextCommand(fromFEN("4k3/8/8/8/8/8/r7/R3K3 w - - 100 90"), false, noHistory),
              "Rxa2");
}

TEST(ComputerPlayer, ForcedMoveIntoThreefoldRepetitionIsClaimed) {
    // Black's king can only shuttle between h8 and g8. After Kb1 Kg8 Ka1 Kh8
    // Kb1 Kg8 Ka1 its only move Kh8 brings the first position back for the
    // third time.
    auto human = std::make_shared<HumanPlayer>();
    auto other = std::make_shared<HumanPlayer>();
    Game game(human, other);
    ConsoleStreams io;
    game.processInput("setpos 7k/8/6PP/8/8/8/8/K4R2 w - - 0 1");
    for (const char* m : {"Kb1", "Kg8", "Ka1", "Kh8", "Kb1", "Kg8", "Ka1"})
        ASSERT_TRUE(game.processInput(m)) << m;
    std::vector<Position> history;
    game.recentPositions(history);
    auto c = fixedDepthPlayer(4);
    c->verbose = true;
    ConsoleStreams out;
    EXPECT_EQ(c->nextCommand(game.pos, false, history), "draw rep Kh8");
    // The one move is searched, since a claim is possible: its progress shows.
    EXPECT_NE(out.text(), "");
}

TEST(ComputerPlayer, DrawClaimRules) {
    auto human = std::make_shared<HumanPlayer>();
    Game game(human, human);
    for (const char* m : {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"})
        ASSERT_TRUE(game.processInput(m));
    const auto keysOf = [](const std::vector<Position>& positions) {
        std::vector<std::uint64_t> keys;
        for (const Position& p : positions)
            keys.push_back(p.hashKey);
        return keys;
    };
    std::vector<Position> history;
    game.recentPositions(history);
    std::vector<std::uint64_t> keys = keysOf(history);
    const int n = static_cast<int>(keys.size());
    Position pos = game.pos;
    const std::string fen = TextIO::toFEN(pos);

    EXPECT_EQ(ComputerPlayer::drawClaim(pos, keys, n, TextIO::parseMove(pos, "Ng8")), "draw rep Ng8");
    EXPECT_EQ(ComputerPlayer::drawClaim(pos, keys, n, TextIO::parseMove(pos, "Nc6")), "");
    EXPECT_EQ(TextIO::toFEN(pos), fen);

    game.processInput("Ng8");
    game.recentPositions(history);
    keys = keysOf(history);
    pos = game.pos;
    EXPECT_EQ(ComputerPlayer::drawClaim(pos, keys, static_cast<int>(keys.size()),
                                        TextIO::parseMove(pos, "e4")),
              "draw rep");

    std::vector<std::uint64_t> none;
    Position p99 = fromFEN("4k3/8/8/8/8/8/4P3/4K3 w - - 99 80");
    EXPECT_EQ(ComputerPlayer::drawClaim(p99, none, 0, TextIO::parseMove(p99, "Kd2")), "draw 50 Kd2");
    EXPECT_EQ(ComputerPlayer::drawClaim(p99, none, 0, TextIO::parseMove(p99, "e4")), "");
    Position p100 = fromFEN("4k3/8/8/8/8/8/4P3/4K3 w - - 100 80");
    EXPECT_EQ(ComputerPlayer::drawClaim(p100, none, 0, TextIO::parseMove(p100, "e4")), "draw 50");
}

TEST(ComputerPlayer, AnalysePositionFindsTheMateWithItsLine) {
    ComputerPlayer c;
    Position pos = fromFEN("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    const std::string fen = TextIO::toFEN(pos);
    std::string pv = "old";
    ConsoleStreams io;
    const Move m = c.analysePosition(pos, 100, pv);
    EXPECT_EQ(TextIO::moveString(pos, m, false), "Rd8#");
    EXPECT_EQ(m.score, 31998);
    EXPECT_TRUE(hasPrefix(pv, "Rd8# ")) << pv;
    EXPECT_EQ(TextIO::toFEN(pos), fen);
    EXPECT_EQ(io.text(), ""); // no book, no progress lines

    Position mated = fromFEN("6Rk/5Q2/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_TRUE(c.analysePosition(mated, 100, pv).isEmpty());
    EXPECT_EQ(pv, "");
}

} // namespace
