// The committed endgame tables are what the analysis in tools/endgameTables
// produces. The king-and-pawn table is rebuilt everywhere; the rook-and-pawn
// tables take seconds natively, too long under an emulator, and the largest
// one is rebuilt only when VORNIK_SLOW_TESTS is set, as it needs some
// 600 MB and about two minutes of processor time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "endgameAnalysis.h"
#include "evaluate.h"

namespace {

int threads() { return std::max(1, int(std::thread::hardware_concurrency())); }

// Position of the first differing entry, or -1.
template <typename T, typename U>
long firstDifference(const std::vector<T>& built, const U* committed, size_t size) {
    if (built.size() != size)
        return 0;
    for (size_t i = 0; i < size; ++i)
        if (built[i] != committed[i])
            return long(i);
    return -1;
}

TEST(EndgameTables, KingAndPawnTableIsReproduced) {
    EXPECT_EQ(firstDifference(endgameAnalysis::buildKpkTable(), Evaluate::kpkTable, 24576), -1);
}

TEST(EndgameTables, RookAgainstPawnTableIsReproduced) {
#ifndef VORNIK_NATIVE_TABLE_CHECK
    GTEST_SKIP() << "too slow under an emulator";
#endif
    EXPECT_EQ(firstDifference(endgameAnalysis::buildKrkpTable(threads()), Evaluate::krkpTable, 24576), -1);
}

TEST(EndgameTables, RookAndPawnAgainstRookTableIsReproduced) {
    if (!std::getenv("VORNIK_SLOW_TESTS"))
        GTEST_SKIP() << "set VORNIK_SLOW_TESTS to rebuild this table";
    EXPECT_EQ(firstDifference(endgameAnalysis::buildKrpkrTable(threads()), Evaluate::krpkrTable, 3072), -1);
}

} // namespace
