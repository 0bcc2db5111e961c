#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "engineControl.h"
#include "release.h"
#include "support/capturedEngine.h"

namespace {

GoParams clock(int wTime, int wInc, int movesToGo) {
    GoParams p;
    p.wTime = wTime;
    p.wInc = wInc;
    p.movesToGo = movesToGo;
    return p;
}

// White to move. The older release spread the time over fewer moves when
// pondering instead of stretching the per-move time, so its ponder rows differ.
TEST(TimeAllocationTest, ClockTable) {
    struct Row {
        int wTime, wInc, movesToGo;
        bool ponder;
        int minTime, maxTime;       // current release
        int minTime101, maxTime101; // older release
    };
    const std::vector<Row> rows = {
        {60000, 0, 0, false, 1114, 4456, 1114, 4456},
        {60000, 0, 0, true, 1714, 6856, 1671, 6684},
        {300000, 2000, 0, false, 7310, 29240, 7310, 29240},
        {300000, 2000, 0, true, 11247, 44988, 10115, 40460},
        {10000, 0, 5, false, 1530, 3825, 1530, 3825},
        {10000, 0, 5, true, 2354, 5885, 1912, 4780},
        {120000, 0, 40, false, 2528, 10112, 2528, 10112},
        {1000, 0, 1, false, 85, 100, 85, 100},   // capped by the 100 ms available
        {500, 0, 0, true, 1, 1, 1, 1},
        {0, 1000, 0, false, 1, 1, 1, 1},         // nothing available
        {-50, 1000, 0, false, 1, 1, 1, 1},
        {60000, 0, 100, false, 1114, 4456, 1114, 4456}, // at most 45 moves
        {60000, 0, 6, false, 8358, 25074, 8358, 25074}, // factor 3.0
        {60000, 0, 7, false, 7163, 25070, 7163, 25070}, // factor 3.5
        {60000, 0, -1, false, 1, 1, 1, 1},              // a negative count is used as it is
        // The older release's shorter count stays negative: rounded up, -1
        // would become 0 and divide by zero.
        {60000, 0, -1, true, 1, 1, 1, 1},
        {60000, 0, -2, true, 1, 1, 1, 1},
        // A large increment makes a negative count plan a positive time; in
        // the older release -1 and -2 both spread it over -1 moves.
        {60000, 50000, -1, false, 34850, 59000, 34850, 59000},
        {60000, 50000, -1, true, 53616, 59000, 34850, 59000},
        {60000, 50000, -2, true, 59000, 59000, 34850, 59000},
    };
    for (const Row& r : rows) {
        const GoParams p = clock(r.wTime, r.wInc, r.movesToGo);
        const auto got = EngineControl::computeTimeLimits(p, true, r.ponder);
        std::ostringstream row;
        row << r.wTime << " " << r.wInc << " " << r.movesToGo << (r.ponder ? " ponder" : "");
        EXPECT_EQ(got.minTimeMs, release101 ? r.minTime101 : r.minTime) << row.str();
        EXPECT_EQ(got.maxTimeMs, release101 ? r.maxTime101 : r.maxTime) << row.str();
        EXPECT_EQ(got.depth, -1);
        EXPECT_EQ(got.nodes, -1);
    }
}

TEST(TimeAllocationTest, SideToMoveChoosesTheClock) {
    GoParams p;
    p.wTime = 60000;
    p.bTime = 1000;
    p.wInc = 100000;
    const auto black = EngineControl::computeTimeLimits(p, false, false);
    EXPECT_EQ(black.minTimeMs, 1);
    EXPECT_EQ(black.maxTimeMs, 4);
    const auto white = EngineControl::computeTimeLimits(p, true, false);
    EXPECT_GT(white.minTimeMs, 1114);
}

// A keyword limit excludes the others, in the order depth, mate, movetime,
// nodes; 0 and below count as not given; "infinite" means no limit at all.
TEST(TimeAllocationTest, KeywordLimits) {
    struct Case {
        std::string line;
        int minTime, maxTime, depth, nodes;
    };
    const std::vector<Case> cases = {
        {"go depth 6 wtime 60000", -1, -1, 6, -1},
        {"go infinite depth 6 wtime 60000", -1, -1, -1, -1},
        {"go movetime 1500", 1500, 1500, -1, -1},
        {"go mate 3 movetime 1500", -1, -1, 5, -1},
        {"go nodes 50000 movetime 100", 100, 100, -1, -1},
        {"go nodes 50000", -1, -1, -1, 50000},
        {"go depth 0 mate -2 movetime 0 nodes 7", -1, -1, -1, 7},
        {"go depth -5 movetime 20", 20, 20, -1, -1},
        {"go mate 2147483647", -1, -1, INT_MAX, -1},
        {"go", 1, 1, -1, -1},
        {"go movestogo 0 wtime 60000", 1114, 4456, -1, -1},
    };
    for (const Case& c : cases) {
        const auto got = EngineControl::computeTimeLimits(go(c.line), true, false);
        EXPECT_EQ(got.minTimeMs, c.minTime) << c.line;
        EXPECT_EQ(got.maxTimeMs, c.maxTime) << c.line;
        EXPECT_EQ(got.depth, c.depth) << c.line;
        EXPECT_EQ(got.nodes, c.nodes) << c.line;
    }
}

// Interface numbers can be as large as an int holds; no product may overflow
// (the sanitizer build checks), and the limits stay within what the clock has.
TEST(TimeAllocationTest, ExtremeClockValues) {
    const std::vector<int> values = {INT_MIN, -1000000, -1, 0, 1, 999, 1000000, INT_MAX};
    for (int time : values)
        for (int inc : values)
            for (int moves : values)
                for (bool ponder : {false, true}) {
                    const GoParams p = clock(time, inc, moves);
                    const auto got = EngineControl::computeTimeLimits(p, true, ponder);
                    const long long t = time;
                    const long long available = t - std::min(t * 9 / 10, 1000LL);
                    EXPECT_GE(got.minTimeMs, 1);
                    EXPECT_GE(got.maxTimeMs, 1);
                    EXPECT_LE(got.minTimeMs, std::max(available, 1LL));
                    EXPECT_LE(got.maxTimeMs, std::max(available, 1LL));
                    EXPECT_EQ(got.depth, -1);
                }
    const auto got = EngineControl::computeTimeLimits(clock(INT_MAX, INT_MAX, 45), true, false);
    EXPECT_EQ(got.minTimeMs, 1825361080);
    EXPECT_EQ(got.maxTimeMs, INT_MAX - 1000);
}

} // namespace
