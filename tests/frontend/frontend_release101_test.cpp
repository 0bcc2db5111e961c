// Where the older 1.01 release's engine front end differs: each test runs in
// both releases and states what each of them does.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "globals.h"
#include "parameters.h"
#include "release.h"
#include "support/capturedEngine.h"
#include "support/textLines.h"
#include "uciLoop.h"

namespace {

// A depth-6 search of a middle game may take a while in a slow build.
const int searchWaitMs = 60000;

// The node count of the last principal-variation line.
std::string lastNodes(const std::string& text) {
    static const std::regex pv("info depth \\d+ score .* nodes (\\d+) .*");
    std::string nodes;
    for (const std::string& line : splitLines(text)) {
        std::smatch m;
        if (std::regex_match(line, m, pv))
            nodes = m[1];
    }
    return nodes;
}

int deepestIteration(const std::string& text) {
    static const std::regex depth("info depth (\\d+)");
    int deepest = 0;
    for (const std::string& line : splitLines(text)) {
        std::smatch m;
        if (std::regex_match(line, m, depth))
            deepest = std::max(deepest, std::stoi(m[1]));
    }
    return deepest;
}

const std::string middleGame = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9";

// The current engine keeps one history table from search to search; the
// older one gave every search a fresh table. So after a search of another
// position (other material: no table entry can match), the same fixed-depth
// search repeats a fresh engine's exactly in the older release only.
TEST(Release, HistoryTableAcrossSearches) {
    const std::string other = "r1b2rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1B2RK1 w - - 0 9";
    const std::string fresh = lastNodes(CapturedEngine().searchToEnd(middleGame, "go depth 6", searchWaitMs));
    ASSERT_FALSE(fresh.empty());
    CapturedEngine engine;
    ASSERT_FALSE(lastNodes(engine.searchToEnd(other, "go depth 6", searchWaitMs)).empty());
    const std::string afterOther = lastNodes(engine.searchToEnd(middleGame, "go depth 6", searchWaitMs));
    EXPECT_EQ(afterOther == fresh, release101) << fresh << " " << afterOther;
}

// With a single legal move the current engine cuts a time limit to a
// hundredth (at most 100 ms) and searches as deep as that time allows, which
// here is beyond two plies; the older one keeps the time and lowers the depth
// limit to 2 instead, which ends this search just as soon.
TEST(Release, SingleLegalMove) {
    const std::string singleMove = "k7/8/8/8/8/8/8/1RK5 b - - 0 1"; // only a8a7
    const std::string text = CapturedEngine().searchToEnd(singleMove, "go movetime 30000", searchWaitMs);
    EXPECT_NE(text.find("bestmove a8a7"), std::string::npos) << text;
    if constexpr (release101) {
        EXPECT_EQ(deepestIteration(text), 2) << text;
    } else {
        EXPECT_GT(deepestIteration(text), 2) << text;
    }
}

// The name, the Hash range and the hidden tuning values "qV" and the like:
// "setoption" reaches them in the older release, "uci" never lists them.
TEST(Release, UciAnswerAndHiddenParameters) {
    std::istringstream in("uci\nsetoption name qV value 50\nquit\n");
    std::ostringstream out;
    UciLoop loop;
    loop.mainLoop(in, out, false);
    const std::string text = out.str();
    if constexpr (release101) {
        EXPECT_EQ(programName, "Vornik 1.01 ZQ 64-bit");
    } else {
        EXPECT_TRUE(programName == "Vornik 1.02 ZQ 64-bit" || programName == "Vornik 1.02 ZQ 32-bit") << programName;
    }
    EXPECT_EQ(text.find("id name " + programName + "\n"), 0u) << text;
    EXPECT_NE(text.find(release101 ? "option name Hash type spin default 16 min 1 max 4096\n"
                                   : "option name Hash type spin default 16 min 1 max 524288\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("qV"), std::string::npos);
    auto qv = Parameters::shared().lookup("qv");
    ASSERT_EQ(qv != nullptr, release101);
    if (qv) {
        EXPECT_EQ(qv->getIntPar(), 50);
    }
}

} // namespace
