#include "history.h"

#include "release.h"

namespace {

// Counts are kept small so that recent results outweigh old ones.
constexpr int maxCountSum = 1300;
// The older release halved only on good counts, and at this threshold.
constexpr int maxGoodCount101 = 1000;

} // namespace

void HistoryTable::clear() {
    for (auto& row : table)
        for (Entry& e : row)
            e = Entry{0, 0, -1};
}

void HistoryTable::age() {
    for (auto& row : table) {
        for (Entry& e : row) {
            e.goodCount /= 4;
            e.badCount /= 4;
        }
    }
}

void HistoryTable::recordGood(int piece, int square, int depth) {
    Entry& e = table[piece][square];
    e.goodCount += depth / 8;
    if constexpr (release101) {
        if (e.goodCount > maxGoodCount101) {
            e.goodCount /= 2;
            e.badCount /= 2;
        }
    } else if (e.goodCount + e.badCount > maxCountSum) {
        e.goodCount /= 2;
        e.badCount /= 2;
    }
    e.cachedScore = -1;
}

void HistoryTable::recordBad(int piece, int square, int depth) {
    Entry& e = table[piece][square];
    e.badCount += depth / 8;
    // The older release never halved on bad counts.
    if (!release101 && e.goodCount + e.badCount > maxCountSum) {
        e.goodCount /= 2;
        e.badCount /= 2;
    }
    e.cachedScore = -1;
}
