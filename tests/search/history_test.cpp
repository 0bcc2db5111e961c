/*
 * Checks a table that keeps good and bad counts per piece and square and turns them into a
 * move-ordering score from 0 to 49. Updates arrive in eighths of a ply, add whole plies to a count
 * and drop the cached score; the next score call rebuilds it from the counts. Reading an entry
 * shows the raw fields without that rebuild, so the order of entry and score calls matters here.
 * Aging and halving shrink the counts, and the size that triggers halving depends on the release.
 */
#include "history.h"

#include "release.h"

#include <gtest/gtest.h>

namespace {

constexpr int whiteKnight = 5;
constexpr int blackPawn = 12;
// Squares count from a1 = 0 along the ranks, so f3 is 2 * 8 + 5 = 21 and e5 is 4 * 8 + 4 = 36.
constexpr int f3 = 21;
constexpr int e5 = 36;

// Puts an entry at the given counts by recording whole plies.
void setCounts(HistoryTable& ht, int piece, int square, int good, int bad) {
    ht.recordGood(piece, square, 8 * good);
    ht.recordBad(piece, square, 8 * bad);
}

} // namespace

TEST(HistoryTable, FreshTableScoresZeroEverywhere) {
    HistoryTable ht;
    for (int piece = 0; piece < 13; piece++) {
        for (int sq = 0; sq < 64; sq++) {
            // With both counts zero there is no share to compute, and the score must still be 0.
            EXPECT_EQ(ht.score(piece, sq), 0);
            EXPECT_EQ(ht.entry(piece, sq).goodCount, 0);
            EXPECT_EQ(ht.entry(piece, sq).badCount, 0);
        }
    }
}

TEST(HistoryTable, ScoreIsGoodShareOf49) {
    struct Case {
        int good, bad, score;
    } cases[] = {
        {3, 1, 36}, {1, 0, 49}, {0, 5, 0}, {1, 1, 24}, {2, 5, 14}, {10, 1, 44},
    };
    for (const Case& c : cases) {
        // A new table per case, since recorded counts would otherwise add up across rows.
        HistoryTable ht;
        setCounts(ht, whiteKnight, f3, c.good, c.bad);
        EXPECT_EQ(ht.score(whiteKnight, f3), c.score) << c.good << "/" << c.bad;
        EXPECT_EQ(ht.score(whiteKnight, e5), 0) << "other squares untouched";
        EXPECT_EQ(ht.score(blackPawn, f3), 0) << "other pieces untouched";
    }
}

TEST(HistoryTable, IncrementIsWholePliesAndAlwaysInvalidatesScore) {
    HistoryTable ht;
    ht.recordGood(whiteKnight, f3, 8);
    EXPECT_EQ(ht.score(whiteKnight, f3), 49);
    // Seven eighths of a ply add nothing, but the score is recomputed: still 49.
    ht.recordBad(whiteKnight, f3, 7);
    EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 0);
    EXPECT_EQ(ht.score(whiteKnight, f3), 49);
    ht.recordBad(whiteKnight, f3, 23);  // two plies
    EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 2);
    // One good against two bad: 49 / 3 = 16.
    EXPECT_EQ(ht.score(whiteKnight, f3), 16);
    ht.recordGood(whiteKnight, f3, 3);  // adds nothing; cache dropped and rebuilt
    // Must be read before the next score call, which fills the cache again.
    EXPECT_EQ(ht.entry(whiteKnight, f3).cachedScore, -1);
    EXPECT_EQ(ht.score(whiteKnight, f3), 16);
    EXPECT_EQ(ht.entry(whiteKnight, f3).cachedScore, 16);
}

TEST(HistoryTable, AgingQuartersCountsButKeepsCachedScore) {
    HistoryTable ht;
    setCounts(ht, whiteKnight, f3, 3, 1);
    // This call fills the cache. Without it the check after aging would compute from counts of
    // zero and get 0.
    EXPECT_EQ(ht.score(whiteKnight, f3), 36);
    setCounts(ht, blackPawn, e5, 41, 7);  // not looked at before aging
    ht.age();
    EXPECT_EQ(ht.entry(whiteKnight, f3).goodCount, 0);
    EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 0);
    EXPECT_EQ(ht.score(whiteKnight, f3), 36) << "aging must not refresh a cached score";
    // Each count is divided by four and truncated: 41 becomes 10 and 7 becomes 1.
    EXPECT_EQ(ht.entry(blackPawn, e5).goodCount, 10);
    EXPECT_EQ(ht.entry(blackPawn, e5).badCount, 1);
    EXPECT_EQ(ht.score(blackPawn, e5), 10 * 49 / 11);
    // The next update recomputes from the aged counts.
    ht.recordBad(whiteKnight, f3, 8);
    EXPECT_EQ(ht.score(whiteKnight, f3), 0);
}

TEST(HistoryTable, ClearResetsCountsAndScores) {
    HistoryTable ht;
    setCounts(ht, whiteKnight, f3, 3, 1);
    EXPECT_EQ(ht.score(whiteKnight, f3), 36);
    ht.clear();
    EXPECT_EQ(ht.entry(whiteKnight, f3).goodCount, 0);
    EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 0);
    // -1 marks a score not yet computed; checked before score replaces it.
    EXPECT_EQ(ht.entry(whiteKnight, f3).cachedScore, -1);
    EXPECT_EQ(ht.score(whiteKnight, f3), 0);
}

TEST(HistoryTable, CountsAreHalvedWhenTheyGrowTooLarge) {
    if constexpr (release101) {
        // The older release halves only when the good count passes 1000.
        HistoryTable ht;
        setCounts(ht, whiteKnight, f3, 1000, 2000);
        EXPECT_EQ(ht.entry(whiteKnight, f3).goodCount, 1000);
        EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 2000);
        // The good count reaches 1001, so both are halved, 1001 to 500, though the bad count of
        // 2000 triggered nothing by itself.
        ht.recordGood(whiteKnight, f3, 8);
        EXPECT_EQ(ht.entry(whiteKnight, f3).goodCount, 500);
        EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, 1000);
        return;
    }
    // Here the sum of both counts after the update decides. In the first row 1003 + 299 = 1302, so
    // 1003 becomes 501 and 299 becomes 149.
    struct Case {
        int good, bad;   // counts before the update
        bool goodUpdate; // which count gets the increment
        int inc;         // in plies
        int newGood, newBad;
    } cases[] = {
        {1000, 299, true, 3, 501, 149},   // 1302 passes 1300
        {1000, 299, true, 1, 1001, 299},  // exactly 1300 does not
        {299, 1000, false, 3, 149, 501},  // bad updates halve too
        {0, 1300, false, 1, 0, 650},
        {0, 0, true, 2001, 1000, 0},      // one huge increment, halved toward zero
    };
    for (const Case& c : cases) {
        HistoryTable ht;
        setCounts(ht, whiteKnight, f3, c.good, c.bad);
        // Confirms that the setup itself caused no halving, so the update below is the only
        // possible trigger.
        ASSERT_EQ(ht.entry(whiteKnight, f3).goodCount, c.good);
        ASSERT_EQ(ht.entry(whiteKnight, f3).badCount, c.bad);
        if (c.goodUpdate)
            ht.recordGood(whiteKnight, f3, 8 * c.inc);
        else
            ht.recordBad(whiteKnight, f3, 8 * c.inc);
        EXPECT_EQ(ht.entry(whiteKnight, f3).goodCount, c.newGood) << c.good << "/" << c.bad;
        EXPECT_EQ(ht.entry(whiteKnight, f3).badCount, c.newBad) << c.good << "/" << c.bad;
        // The score must follow the halved counts: 501 * 49 / 650 = 37.
        EXPECT_EQ(ht.score(whiteKnight, f3), c.newGood * 49 / (c.newGood + c.newBad));
    }
}
