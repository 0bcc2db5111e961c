/*
 * Drives a Game through the text lines a user would type and checks the position, game state and
 * printed text that result. Each GameTest starts with a fresh Game and two recording players. Both
 * helpers send their input to processInput: play takes a row of moves that must succeed, run takes
 * a single line and returns its output. The tests then read the Game's fields and query methods
 * directly. Within a test the order of inputs matters, since each one starts from the state the
 * last one left. The perft tests without the fixture work on a bare Position.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game.h"
#include "globals.h"
#include "players.h"
#include "support/consoleStreams.h"
#include "textio.h"
#include "util.h"

namespace {

// A player that is never asked to move here; it records what the game tells it.
class RecordingPlayer : public Player {
public:
    explicit RecordingPlayer(bool human) : human(human) {}
    std::string nextCommand(const Position&, bool, const std::vector<Position>&) override {
        return "quit";
    }
    bool isHuman() const override { return human; }
    // Settings are stored as text in order of arrival, so one vector comparison checks the kind,
    // value and order of the calls.
    void setBookEnabled(bool on) override { calls.push_back(on ? "book on" : "book off"); }
    // Both limits are written out, so a caller that passes one number for both shows up as "time
    // 500 500".
    void setTimeLimits(int minT, int maxT) override {
        calls.push_back("time " + intToString(minT) + " " + intToString(maxT));
    }
    void clearHashTable() override { calls.push_back("clear"); }

    bool human;
    // Building a Game can already leave "clear" here, so tests that compare the whole list empty
    // it first.
    std::vector<std::string> calls;
};

class GameTest : public ::testing::Test {
protected:
    // The players must be declared before game: members are initialised in declaration order and
    // game's initialiser uses these pointers. Both are human, so the rule that puts a human on
    // move has nothing to exchange and cannot disturb the tests of who holds which colour.
    std::shared_ptr<RecordingPlayer> white = std::make_shared<RecordingPlayer>(true);
    std::shared_ptr<RecordingPlayer> black = std::make_shared<RecordingPlayer>(true);
    Game game{white, black};

    // Feeds each word of moves to processInput, expecting each to be played.
    void play(const std::string& moves) {
        std::vector<std::string> words;
        splitWords(moves, words);
        // A fatal assertion leaves just this helper: the remaining words are not sent, but the
        // calling test goes on with its own checks.
        for (const std::string& w : words)
            ASSERT_TRUE(game.processInput(w)) << w;
    }
    // Runs one input line and returns what it wrote.
    std::string run(const std::string& input, bool expectedResult = true) {
        // Must exist before processInput runs, or the output would miss the capture. Being local,
        // it holds the text of this one input.
        ConsoleStreams out;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(game.processInput(input), expectedResult) << input;
        return out.text();
    }
    std::string fen() { return TextIO::toFEN(game.pos); }
};

const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// ------------------------------------------------------------------ perft

struct PerftCase {
    const char* fen;
    int depth;
    // Counts paths of exactly depth half-moves. Depth 0 is the one empty path; from the start
    // position depth 1 gives 16 pawn and 4 knight moves, 20 in all, and depth 2 gives 20 * 20 =
    // 400.
    std::uint64_t nodes;
};

// Published move-path counts; depths kept small for the emulated builds.
const PerftCase perftCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 1},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 20},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 400},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
};

TEST(GamePerft, CountsMovePathsAndRestoresThePosition) {
    for (const PerftCase& c : perftCases) {
        Position pos = TextIO::fromFEN(c.fen);
        EXPECT_EQ(Game::perft(pos, c.depth), c.nodes) << c.fen << " depth " << c.depth;
        // The reference is parsed and written again instead of using the table text, so a
        // difference points to perft and not to how toFEN writes a field.
        EXPECT_EQ(TextIO::toFEN(pos), TextIO::toFEN(TextIO::fromFEN(c.fen)));
        // The FEN text would not show a wrong key. The key carried along through the moves has to
        // equal one computed from scratch.
        EXPECT_EQ(pos.hashKey, pos.computeHash());
    }
}

TEST(GamePerft, NegativeDepthCountsAsDepthZero) {
    Position pos = TextIO::fromFEN(startPositionFEN);
    EXPECT_EQ(Game::perft(pos, -1), 1u);
    // This is the smallest int, written as a difference because 2147483648 does not fit an int.
    // Code that stopped at exactly 0 while counting down would not stop for it.
    EXPECT_EQ(Game::perft(pos, -2147483647 - 1), 1u);
}

TEST_F(GameTest, PerftCommandWritesCountAndSeconds) {
    const std::string out = run("perft 2");
    // regex_match has to cover the whole output, line end included. The time varies from run to
    // run, so just its form with three decimals is fixed.
    EXPECT_TRUE(std::regex_match(out, std::regex("perft\\(2\\) = 400, t=[0-9]+\\.[0-9]{3}s\n")))
        << out;
    // The depth is echoed as typed although it counts as depth 0, hence -3 beside a count of 1.
    EXPECT_TRUE(hasPrefix(run("perft -3"), "perft(-3) = 1, t="));
}

// --------------------------------------------------------------- commands

// Texts that are no command, or a command that fails: they fall through to
// the move reader, which refuses them; the output shows which failed loudly.
TEST_F(GameTest, TextsThatAreNoCommandAreReadAsMoves) {
    const struct {
        const char* input;
        // "time" has no blank, so the whole word is taken as the argument and appears in the
        // message. "new " and "Undo" show that a trailing blank or a capital already makes a text
        // something other than the command.
        const char* output;
    } cases[] = {
        {"book", ""},
        {"book maybe", ""},
        {"bookon", ""},
        {"draw offer", ""},
        {"draw", ""},
        {"draw nothing", ""},
        {"perft", ""},
        {"perft x", "Can not parse number: x\n"},
        {"time", "Can not parse number: time\n"},
        {"time abc", "Can not parse number: abc\n"},
        {"setpos", ""},
        {"new ", ""},
        {"Undo", ""},
        {"quit", ""},
        {"testsuite a 1", ""},
    };
    const std::string before = fen();
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.input, false), c.output) << c.input;
        EXPECT_EQ(fen(), before) << c.input;
    }
    EXPECT_EQ(game.currentMove, 0);
    // "clear" entries from building the Game are allowed; a "book" or "time" entry would mean that
    // a refused text had still reached the player.
    for (const std::string& call : white->calls)
        EXPECT_EQ(call, "clear");
}

TEST_F(GameTest, BookAndTimeReachBothPlayersWhiteFirst) {
    white->calls.clear();
    black->calls.clear();
    run("book off");
    run("book on");
    run("time 500");
    run("timer 250"); // a prefix without a blank: the argument follows the first blank
    // One typed number serves as both minimum and maximum, and the "timer" line arrives as an
    // ordinary time setting.
    const std::vector<std::string> expected = {"book off", "book on", "time 500 500",
                                               "time 250 250"};
    EXPECT_EQ(white->calls, expected);
    EXPECT_EQ(black->calls, expected);
}

TEST_F(GameTest, NewClearsEverythingAndBothTables) {
    play("e4 e5");
    run("undo");
    // Black is to move and has no Nf3, so the offer stays pending. Together with the undone move
    // and the resignation, this gives "new" something to reset in each field checked below.
    run("draw offer Nf3");
    run("resign");
    // Drops the entries made so far, so that exactly one "clear" per player can be put down to
    // "new".
    white->calls.clear();
    black->calls.clear();
    run("new");
    EXPECT_EQ(fen(), startPositionFEN);
    EXPECT_TRUE(game.moveList.empty());
    EXPECT_TRUE(game.uiInfoList.empty());
    EXPECT_TRUE(game.drawOfferList.empty());
    EXPECT_EQ(game.currentMove, 0);
    EXPECT_FALSE(game.pendingDrawOffer);
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    EXPECT_EQ(white->calls, std::vector<std::string>{"clear"});
    EXPECT_EQ(black->calls, std::vector<std::string>{"clear"});
}

TEST_F(GameTest, SetposAndGetposRoundTrip) {
    // Between them these cover castling rights, an en passant square that the pawn on e5 can use,
    // Black to move, and clocks away from their starting values.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 17 42",
    };
    for (const char* f : fens) {
        EXPECT_EQ(run(std::string("setpos ") + f), "");
        EXPECT_EQ(run("getpos"), std::string(f) + "\n");
    }
}

TEST_F(GameTest, BadFenIsReportedAndChangesNothing) {
    play("e4");
    const std::string before = fen();
    EXPECT_EQ(run("setpos 8/8/8/8/8/8/8/8 w - - 0 1"),
              "Invalid FEN: 8/8/8/8/8/8/8/8 w - - 0 1 (White must have exactly one king)\n");
    // The trailing blank makes this the command with an empty FEN, which is handled and reported;
    // "setpos" alone is refused as a move. The two blanks in the message enclose the empty text.
    EXPECT_EQ(run("setpos "), "Invalid FEN:  (Too few spaces)\n");
    EXPECT_EQ(fen(), before);
    EXPECT_EQ(game.currentMove, 1);
}

TEST_F(GameTest, SetposPutsTheHumanToMove) {
    auto human = std::make_shared<RecordingPlayer>(true);
    auto computer = std::make_shared<RecordingPlayer>(false);
    // The fixture's players are both human and would show no exchange, so this test needs a mixed
    // pair.
    Game g(human, computer);
    EXPECT_EQ(g.whitePlayer, human);
    ConsoleStreams out;
    // Black is to move, so the human has to change from White to Black. The second setpos, with
    // White to move, brings the human back.
    ASSERT_TRUE(g.processInput("setpos 4k3/8/8/8/8/8/8/4K2R b K - 0 1"));
    EXPECT_EQ(g.whitePlayer, computer);
    EXPECT_EQ(g.blackPlayer, human);
    ASSERT_TRUE(g.processInput("setpos 4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
    EXPECT_EQ(g.whitePlayer, human);
}

// ------------------------------------------------------------ undo, redo

TEST_F(GameTest, UndoAndRedoAtBothEnds) {
    EXPECT_EQ(run("undo"), "Nothing to undo\n");
    EXPECT_EQ(run("redo"), "Nothing to redo\n");
    play("e4 e5 Nf3");
    const std::string end = fen();
    EXPECT_EQ(run("redo"), "Nothing to redo\n");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(run("undo"), "");
    EXPECT_EQ(fen(), startPositionFEN);
    EXPECT_EQ(run("undo"), "Nothing to undo\n");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(run("redo"), "");
    EXPECT_EQ(fen(), end);
    // Undo steps back through the list without removing moves, and redo steps forward without
    // adding any, so three moves remain after all the stepping.
    EXPECT_EQ(game.moveList.size(), 3u);
}

TEST_F(GameTest, UndoAndRedoExchangeThePlayers) {
    play("e4");
    run("undo");
    // Playing e4 leaves the seats alone; taking it back exchanges them. The redo below exchanges
    // them again and so restores the first seating.
    EXPECT_EQ(game.whitePlayer, black);
    EXPECT_EQ(game.blackPlayer, white);
    run("redo");
    EXPECT_EQ(game.whitePlayer, white);
    // "swap" and "go" each exchange the players, so the pair ends where it began.
    run("swap");
    EXPECT_EQ(game.whitePlayer, black);
    run("go");
    EXPECT_EQ(game.whitePlayer, white);
    EXPECT_EQ(game.blackPlayer, black);
}

TEST_F(GameTest, MoveAfterUndoCutsTheRedoPart) {
    play("e4 e5 Nf3 Nc6");
    run("undo");
    run("undo");
    play("d4");
    // Two of four moves were still played when d4 came, so the list is cut to 2 and grows to 3.
    // The other two lists hold one entry per move and must be cut with it, or their entries would
    // belong to the wrong moves.
    EXPECT_EQ(game.moveList.size(), 3u);
    EXPECT_EQ(game.uiInfoList.size(), 3u);
    EXPECT_EQ(game.drawOfferList.size(), 3u);
    EXPECT_EQ(run("redo"), "Nothing to redo\n");
    std::vector<std::string> h;
    game.historyText(h);
    // The three entries are the starting FEN, the moves with a blank before each, and the number
    // of moves that can be redone.
    EXPECT_EQ(h, (std::vector<std::string>{startPositionFEN, " e4 e5 d4", "0"}));
}

TEST_F(GameTest, HistoryTextListsUndoneMovesAndTheRedoCount) {
    run("setpos rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    play("e5 Nf3 Nc6");
    run("undo");
    run("undo");
    // The old entry must be gone afterwards: historyText replaces the contents and does not
    // append.
    std::vector<std::string> h{"junk"};
    game.historyText(h);
    // All three moves are listed although two are undone. The final "2" tells a reader that just
    // the first, e5, is still played.
    EXPECT_EQ(h, (std::vector<std::string>{
                     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", " e5 Nf3 Nc6",
                     "2"}));
}

// -------------------------------------------------------- typed moves

TEST_F(GameTest, MovesInEveryAcceptedForm) {
    // "Nf" is enough because Nf3 is the one knight move to the f file. "e" fits both e3 and e4,
    // and "N" fits four knight moves, so both are refused.
    const struct {
        const char* text;
        const char* san; // the move it names, "" when refused
    } cases[] = {
        {"Nf3", "Nf3"},   {"Ng1-f3", "Nf3"}, {"e4", "e4"},    {"e2-e4", "e4"},
        {"Nf", "Nf3"},    {"nf3", "Nf3"},    {"NG1-F3", "Nf3"}, {"e", ""},
        {"N", ""},        {"Ke2", ""},       {"e5", ""},      {"xyz", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // An accepted text changes the position, so each case has to begin from a new game.
        run("new");
        const bool played = game.processInput(c.text);
        EXPECT_EQ(played, c.san[0] != '\0') << c.text;
        if (played) {
            // A move is named from the position before it, and game.pos has already moved on.
            Position start = TextIO::fromFEN(startPositionFEN);
            EXPECT_EQ(TextIO::moveString(start, game.lastMove(), false), c.san) << c.text;
        } else {
            EXPECT_EQ(game.currentMove, 0) << c.text;
            EXPECT_EQ(fen(), startPositionFEN) << c.text;
        }
    }
}

TEST_F(GameTest, PlayedMoveFixesTheEnPassantSquare) {
    play("e4");
    // The FEN shows no en passant square although the pawn went two squares: no black pawn stands
    // on d4 or f4 to take it.
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    run("setpos rnbqkbnr/ppp1pppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2");
    play("f5");
    // Here White's pawn on e5 can take on f6, so the square is kept. Undoing that capture must
    // bring it back.
    EXPECT_EQ(fen(), "rnbqkbnr/ppp1p1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    play("exf6");
    run("undo");
    EXPECT_EQ(fen(), "rnbqkbnr/ppp1p1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    EXPECT_EQ(game.pos.hashKey, game.pos.computeHash());
}

// ---------------------------------------------------------------- draws

TEST_F(GameTest, RepetitionClaimOnTheThirdOccurrence) {
    // The start position now stands for the third time: at the beginning, after four half-moves
    // and after eight.
    play("Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8");
    run("draw rep");
    EXPECT_EQ(game.getGameState(), Game::DRAW_BY_REPETITION);
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by repetition!");
    EXPECT_EQ(game.resultString(), "1/2-1/2");
    // Claiming adds no move. The game is over all the same, so e4 is refused until undo takes back
    // the last Ng8 and the draw with it.
    EXPECT_EQ(game.currentMove, 8);
    EXPECT_EQ(run("e4", false), "");
    run("undo");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
}

TEST_F(GameTest, RepetitionClaimWithAMoveThatIsNotPlayed) {
    play("Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1");
    // Ng8 would bring the start position back for the third time. The claim is judged by the
    // position after the move, yet the move is left unplayed: the count stays at 7 and the state
    // text names it in brackets.
    run("draw rep Ng8");
    EXPECT_EQ(game.getGameState(), Game::DRAW_BY_REPETITION);
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by repetition! [Ng8]");
    EXPECT_EQ(game.currentMove, 7);
}

TEST_F(GameTest, FailedRepetitionClaimBecomesAnOfferWithTheMove) {
    play("Nf3 Nf6 Ng1 Ng8");
    // The position after Nf3 would stand just for the second time, so the claim fails. The move is
    // then played with a draw offer attached, which uses the offer up and leaves none pending.
    run("draw rep Nf3");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    EXPECT_EQ(game.currentMove, 5);
    EXPECT_TRUE(game.lastMoveOfferedDraw());
    EXPECT_FALSE(game.pendingDrawOffer);
    EXPECT_EQ(game.moveListString(), "  1.  Nf3        Nf6       \n"
                                     "  2.  Ng1        Ng8       \n"
                                     "  3.  Nf3 (d)              \n");
    // That Nf3 now stands for the second time; after Nf6 Ng1 Ng8 the claim holds.
    play("Nf6 Ng1 Ng8");
    run("draw rep Nf3");
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by repetition! [Nf3]");
    EXPECT_EQ(game.currentMove, 8);
}

TEST_F(GameTest, RepetitionNeedsSameCastleRightsAndEnPassantSquare) {
    // Ke2 Ke7 Ke1 Ke8 twice: the placements repeat, but the rights are gone.
    play("e4 e5 Ke2 Ke7 Ke1 Ke8 Ke2 Ke7 Ke1 Ke8");
    // The placement after e5 stands for the third time, but the first time both sides could still
    // castle. With equal rights it has stood twice; the next round of king moves makes three.
    run("draw rep");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    EXPECT_TRUE(game.pendingDrawOffer);
    play("Ke2 Ke7 Ke1 Ke8");
    run("draw rep");
    EXPECT_EQ(game.getGameState(), Game::DRAW_BY_REPETITION);

    // After d5 White could take en passant; the same placement later cannot.
    run("setpos rnbqkbnr/pppppppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2");
    play("d5 Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8");
    // The same count with en passant: the position right after d5 differs from the two later ones,
    // so four more half-moves are needed.
    run("draw rep");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    play("Nf3 Nf6 Ng1 Ng8");
    run("draw rep");
    EXPECT_EQ(game.getGameState(), Game::DRAW_BY_REPETITION);
}

TEST_F(GameTest, FiftyMoveClaims) {
    // The clock counts half-moves and the claim needs 100, so at 99 one quiet move is still to
    // come.
    const std::string fen99 = "setpos 4k3/8/8/8/8/8/4P3/4K3 w - - 99 80";
    run(fen99);
    run("draw 50");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    EXPECT_TRUE(game.pendingDrawOffer);
    play("Kd1"); // carries the offer of the failed claim
    EXPECT_TRUE(game.lastMoveOfferedDraw());
    run("draw 50");
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by 50 move rule!");

    run(fen99);
    // Kd2 would raise the clock to 100, so the claim holds at once and the king stays where it is.
    run("draw 50 Kd2");
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by 50 move rule! [Kd2]");
    EXPECT_EQ(game.currentMove, 0);

    run(fen99);
    run("draw 50 e4"); // a pawn move resets the clock
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    EXPECT_EQ(game.currentMove, 1);
    EXPECT_TRUE(game.lastMoveOfferedDraw());

    run(fen99);
    run("draw 50 Kz9"); // names no move: an offer, nothing played
    EXPECT_EQ(game.currentMove, 0);
    EXPECT_TRUE(game.pendingDrawOffer);
}

TEST_F(GameTest, DrawOffersAndAcceptance) {
    play("e4");
    run("draw accept"); // no offer was made: still a command, nothing changes
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
    run("draw offer e5");
    EXPECT_EQ(game.currentMove, 2);
    EXPECT_TRUE(game.lastMoveOfferedDraw());
    run("draw accept");
    EXPECT_EQ(game.getGameStateString(), "Game over, draw by agreement!");
    EXPECT_EQ(run("Nf3", false), "");
    run("undo");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);

    run("draw offer Qh5h6"); // no legal move: the offer waits for the next move
    // The undo took back e5 and the agreement, leaving e4 as the one played move; the offer with
    // an illegal text has added nothing.
    EXPECT_EQ(game.currentMove, 1);
    EXPECT_TRUE(game.pendingDrawOffer);
    play("d5");
    EXPECT_TRUE(game.lastMoveOfferedDraw());
    EXPECT_FALSE(game.pendingDrawOffer);
}

TEST_F(GameTest, UndoClearsAPendingOffer) {
    play("e4");
    run("draw offer nothing");
    run("undo");
    run("redo");
    // Undo drops the waiting offer and redo does not bring it back, so the e5 that follows carries
    // none.
    EXPECT_FALSE(game.pendingDrawOffer);
    play("e5");
    EXPECT_FALSE(game.lastMoveOfferedDraw());
}

// ------------------------------------------------------ resign and state

TEST_F(GameTest, ResignationAndItsUndo) {
    run("resign");
    EXPECT_EQ(game.getGameStateString(), "Game over, white resigns!");
    EXPECT_EQ(game.resultString(), "0-1");
    EXPECT_EQ(run("e4", false), "");
    // With no move to take back, undo changes nothing, so the resignation stands. After e4 below,
    // undo has a move to remove and clears it.
    EXPECT_EQ(run("undo"), "Nothing to undo\n");
    EXPECT_EQ(game.getGameState(), Game::WHITE_RESIGNS);
    run("draw rep"); // over: accepted, does nothing
    run("resign");
    EXPECT_EQ(game.getGameState(), Game::WHITE_RESIGNS);

    run("new");
    play("e4");
    run("resign");
    EXPECT_EQ(game.resultString(), "1-0");
    EXPECT_EQ(game.getGameStateString(), "Game over, black resigns!");
    // The result gets a line of its own once the game is over.
    EXPECT_EQ(game.moveListString(), "  1.  e4                   \n1-0\n");
    run("undo");
    EXPECT_EQ(game.getGameState(), Game::GAME_ALIVE);
}

TEST_F(GameTest, RedoKeepsAResignation) {
    play("e4 e5");
    run("undo");
    run("resign");
    run("redo");
    EXPECT_EQ(game.currentMove, 2);
    // The resignation is stored by colour when it is made. After the redo White is to move, but
    // the loser is still Black.
    EXPECT_EQ(game.getGameState(), Game::BLACK_RESIGNS);
}

TEST_F(GameTest, MateAndStalemateComeFirst) {
    const struct {
        const char* fen;
        int state;
        const char* text;
        const char* result;
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", Game::BLACK_MATES,
         "Game over, black mates!", "0-1"},
        {"6Rk/5Q2/8/8/8/8/8/K7 b - - 0 1", Game::WHITE_MATES, "Game over, white mates!", "1-0"},
        {"k7/8/1Q6/8/8/8/8/K7 b - - 0 1", Game::BLACK_STALEMATED,
         "Game over, draw by stalemate!", "1/2-1/2"},
        {"8/8/8/8/8/1q6/8/K6k w - - 0 1", Game::WHITE_STALEMATED,
         "Game over, draw by stalemate!", "1/2-1/2"},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", Game::DRAW_NO_MATING_MATERIAL,
         "Game over, draw by impossibility of mate!", "1/2-1/2"},
    };
    for (const auto& c : cases) {
        run(std::string("setpos ") + c.fen);
        // Both stored endings are set by hand, so the expected state can win just by being derived
        // from the board ahead of them.
        game.resignState = Game::BLACK_RESIGNS;
        game.drawState = Game::DRAW_BY_AGREEMENT;
        EXPECT_EQ(game.getGameState(), c.state) << c.fen;
        EXPECT_EQ(game.getGameStateString(), c.text) << c.fen;
        EXPECT_EQ(game.resultString(), c.result) << c.fen;
    }
    run("new");
    game.resignState = 42; // outside the codes
    // A state that neither function knows gives an empty text and the result "*", and so names no
    // winner.
    EXPECT_EQ(game.getGameStateString(), "");
    EXPECT_EQ(game.resultString(), "*");
}

TEST_F(GameTest, InsufficientMaterial) {
    const struct {
        const char* fen;
        // True when no series of moves could end in mate. Two knights cannot force mate, but mate
        // can still arise, so they count as enough.
        bool none;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"4kb2/8/8/8/8/8/8/4K3 b - - 0 1", true},
        {"2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},     // all bishops on light squares
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},    // both colours
        {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},     // all on dark squares
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},     // two knights
        {"4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", false},     // knight against bishop
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", false},
        {"3qk3/8/8/8/8/8/8/4K3 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        run(std::string("setpos ") + c.fen);
        EXPECT_EQ(game.noMatingMaterial(), c.none) << c.fen;
    }
}

// --------------------------------------------------- move list, history

TEST_F(GameTest, MoveListFormat) {
    EXPECT_EQ(game.moveListString(), "");
    play("e4 e5 Nf3");
    // The move number takes three columns and each move ten, filled with blanks, with one blank
    // between. A missing black move is filled in the same way, so lines keep their width.
    EXPECT_EQ(game.moveListString(), "  1.  e4         e5        \n"
                                     "  2.  Nf3                  \n");
    ConsoleStreams out;
    game.printMoveList();
    EXPECT_EQ(out.text(), game.moveListString());
}

TEST_F(GameTest, MoveListFromBlackToMoveAndAfterMate) {
    run("setpos rnbqkbnr/pppppppp/8/8/8/5P2/PPPPP1PP/RNBQKBNR b KQkq - 0 1");
    play("e5 g4");
    run("draw offer Qh4#");
    // With Black to move first, "..." holds White's place. The "(d)" of an offer counts towards
    // the ten columns, and the mate adds the result line.
    EXPECT_EQ(game.moveListString(), "  1.  ...        e5        \n"
                                     "  2.  g4         Qh4# (d)  \n"
                                     "0-1\n");
}

TEST_F(GameTest, MoveListKeepsLongTexts) {
    run("setpos 4k3/1P6/8/8/8/8/8/4K3 w - - 0 60");
    run("draw offer b8=Q+");
    play("Kd7");
    EXPECT_EQ(game.moveListString(), " 60.  b8Q+ (d)   Kd7       \n");
    run("setpos 1k6/8/8/8/8/Q7/1p6/Q1Q1K3 w - - 0 100");
    run("draw offer Qa1xb2#"); // three queens reach b2: file and rank are named
    // The queen on a1 shares its file with the one on a3 and its rank with the one on c1. The text
    // with "(d)" has 11 characters, one more than its column, and is printed whole.
    EXPECT_EQ(game.moveListString(), "100.  Qa1xb2# (d)           \n1-0\n");
}

TEST_F(GameTest, RecentPositionsSinceTheLastPawnMoveOrCapture) {
    std::vector<Position> list(3);
    game.recentPositions(list);
    EXPECT_TRUE(list.empty());

    play("Nf3 d5 Nc3 Nf6 Ng1 Ng8");
    game.recentPositions(list);
    // The entries are the positions after d5, Nc3, Nf6 and Ng1, with clocks 0 to 3. The current
    // position after Ng8 is not among them.
    ASSERT_EQ(list.size(), 4u); // back to the position right after d5
    EXPECT_EQ(TextIO::toFEN(list[0]),
              "rnbqkbnr/ppp1pppp/8/3p4/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 2");
    EXPECT_EQ(list[3].halfMoveClock, 3);
    EXPECT_FALSE(list[3].whiteToMove);

    run("new"); // no pawn move at all: back to the first position
    play("Nf3 Nf6");
    game.recentPositions(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(TextIO::toFEN(list[0]), startPositionFEN);
}

TEST_F(GameTest, LastMove) {
    EXPECT_TRUE(game.lastMove().isEmpty());
    play("e4 e5");
    // Squares count from a1 = 0 along the ranks: e7 is 6 * 8 + 4 = 52 and e5 is 4 * 8 + 4 = 36.
    EXPECT_EQ(game.lastMove(), Move(52, 36, 0));
    run("undo");
    // After the undo this is e2 to e4, the last move still played, although e5 remains in the list
    // for redo.
    EXPECT_EQ(game.lastMove(), Move(12, 28, 0));
}

TEST_F(GameTest, EnsureHumanToMove) {
    auto human = std::make_shared<RecordingPlayer>(true);
    auto computer = std::make_shared<RecordingPlayer>(false);
    Game g(computer, human); // "new" at construction puts the human on White
    EXPECT_EQ(g.whitePlayer, human);
    g.processInput("e4");
    g.ensureHumanToMove();
    EXPECT_EQ(g.blackPlayer, human);
    // A second call must not exchange the players again, so callers may repeat it freely.
    g.ensureHumanToMove(); // already the human's turn
    EXPECT_EQ(g.blackPlayer, human);
}

} // namespace
