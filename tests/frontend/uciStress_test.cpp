#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "globals.h"
#include "moveGen.h"
#include "support/textLines.h"
#include "textio.h"
#include "uciLoop.h"
#include "util.h"

// Commands in quick random order, as a hasty interface might send them: every
// "go" must get exactly one "bestmove", legal in its position, and nothing may
// crash, hang or mix two lines.
namespace {

// An input stream fed line by line from another thread; reading blocks until
// a line comes or the feed is closed.
class LineFeed : public std::streambuf {
public:
    void push(const std::string& line) {
        std::lock_guard<std::mutex> guard(mutex);
        pending.push_back(line + "\n");
        ready.notify_one();
    }
    void close() {
        std::lock_guard<std::mutex> guard(mutex);
        closed = true;
        ready.notify_one();
    }

protected:
    int_type underflow() override {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [this] { return !pending.empty() || closed; });
        if (pending.empty())
            return traits_type::eof();
        current = pending.front();
        pending.pop_front();
        setg(current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type(current[0]);
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> pending;
    std::string current;
    bool closed = false;
};

// A "go" as sent: the position it searches and the moves it restricts the
// root to, if any.
struct GoRoot {
    Position pos;
    std::vector<std::string> searchMoves;
};

struct Script {
    std::vector<std::string> commands;
    std::vector<GoRoot> goRoots; // in the order of the "go" commands
    int isready = 0;
};

// A random command list; the positions include ones without moves, with a
// single move and with a mate in one.
Script makeScript(unsigned seed, int count) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> positions = {
        {startPositionFEN, {}},
        {startPositionFEN, {"e2e4", "c7c5", "g1f3"}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {}},
        {"k7/8/8/8/8/8/8/1RK5 b - - 0 1", {}},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {}},
    };
    const std::vector<std::string> goes = {
        "go infinite",       "go ponder",           "go depth 3",
        "go movetime 5",     "go wtime 80 btime 80", "go nodes 800",
        "go ponder wtime 300 btime 300 winc 10 binc 10", "go ponder depth 2",
        "go infinite searchmoves e2e4 d2d4 a8a7",
    };
    const std::vector<std::string> others = {
        "stop", "ponderhit", "ucinewgame", "setoption name Hash value 1",
        "setoption name Hash value 2", "isready", "setoption name Strength value 300",
        "setoption name Strength value 1000", "setoption name OwnBook value true",
        "setoption name OwnBook value false",
    };
    std::mt19937 rnd(seed);
    Script s;
    Position root = TextIO::fromFEN(startPositionFEN);
    for (int i = 0; i < count; i++) {
        const unsigned r = rnd() % 10;
        if (r < 1) {
            const auto& [fen, moves] = positions[rnd() % positions.size()];
            std::string cmd = "position fen " + fen;
            root = TextIO::fromFEN(fen);
            if (!moves.empty()) {
                cmd += " moves";
                for (const std::string& m : moves) {
                    cmd += " " + m;
                    UndoInfo ui;
                    root.makeMove(TextIO::parseUCIMove(m), ui);
                }
            }
            s.commands.push_back(cmd);
        } else if (r < 5) {
            const std::string& cmd = goes[rnd() % goes.size()];
            s.commands.push_back(cmd);
            GoRoot g{root, {}};
            // The script's move lists run to the end of the line.
            std::vector<std::string> words;
            splitWords(cmd, words);
            const auto list = std::find(words.begin(), words.end(), "searchmoves");
            if (list != words.end())
                g.searchMoves.assign(list + 1, words.end());
            s.goRoots.push_back(g);
        } else {
            s.commands.push_back(others[rnd() % others.size()]);
            if (s.commands.back() == "isready")
                s.isready++;
        }
    }
    return s;
}

bool isLegal(Position pos, const std::string& text) {
    return !MoveGen::legalMoveMatching(pos, TextIO::parseUCIMove(text)).isEmpty();
}

// The empty move answers only a root with nothing to search: no legal move,
// or a "searchmoves" list that names none.
bool isLegalAnswer(const GoRoot& g, const std::string& text) {
    if (text != "0000")
        return isLegal(g.pos, text);
    Position pos = g.pos;
    if (MoveGen::legalMoves(pos).count == 0)
        return true;
    return !g.searchMoves.empty() && std::none_of(g.searchMoves.begin(), g.searchMoves.end(),
                                                  [&g](const std::string& m) { return isLegal(g.pos, m); });
}

void checkOutput(const Script& s, const std::string& out) {
    std::size_t bestmoves = 0;
    int readyoks = 0;
    for (const std::string& line : splitLines(out)) {
        if (line == "readyok") {
            readyoks++;
        } else if (hasPrefix(line, "bestmove ")) {
            std::vector<std::string> words;
            splitWords(line, words);
            ASSERT_LT(bestmoves, s.goRoots.size()) << "more answers than searches";
            EXPECT_TRUE(words.size() == 2 || (words.size() == 4 && words[2] == "ponder")) << line;
            EXPECT_TRUE(isLegalAnswer(s.goRoots[bestmoves], words[1]))
                << line << " in " << TextIO::toFEN(s.goRoots[bestmoves].pos);
            bestmoves++;
        } else {
            EXPECT_TRUE(hasPrefix(line, "info depth ") || hasPrefix(line, "info currmove ") ||
                        hasPrefix(line, "info nodes "))
                << "[" << line << "]";
        }
    }
    EXPECT_EQ(bestmoves, s.goRoots.size());
    EXPECT_EQ(readyoks, s.isready);
}

// Everything at once: each command meets the previous one's search within
// microseconds.
TEST(UciStressTest, BurstOfCommands) {
    for (unsigned seed = 1; seed <= 3; seed++) {
        const Script s = makeScript(seed, 1500);
        std::string input;
        for (const std::string& c : s.commands)
            input += c + "\n";
        std::istringstream is(input);
        std::ostringstream os;
        UciLoop loop;
        loop.mainLoop(is, os, false);
        checkOutput(s, os.str());
    }
}

// Commands a little apart, so that searches run, end by themselves and get
// stopped at every stage; the loop reads from a live feed.
TEST(UciStressTest, PacedCommands) {
    const Script s = makeScript(7, 1200);
    LineFeed feed;
    std::istream is(&feed);
    std::ostringstream os;
    std::thread feeder([&feed, &s] {
        std::mt19937 rnd(11);
        for (const std::string& c : s.commands) {
            feed.push(c);
            const unsigned r = rnd() % 8;
            if (r < 3)
                std::this_thread::sleep_for(std::chrono::microseconds(400 * r));
            else if (r == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        feed.close();
    });
    UciLoop loop;
    loop.mainLoop(is, os, false);
    feeder.join();
    checkOutput(s, os.str());
}

} // namespace
