#pragma once

// The history table: per moving piece and target square, how often a quiet
// move caused a beta cut-off (good) and how often it was tried and passed over
// by a later cut-off move (bad). Its score 0..49 orders the quiet moves that
// are neither hash move nor killer.

class HistoryTable {
public:
    struct Entry {
        int goodCount;
        int badCount;
        int cachedScore;  // score 0..49, or -1 when it must be computed again
    };

    HistoryTable() { clear(); }

    // Zero counts, scores to be computed again.
    void clear();

    // Divides all counts by 4 at the start of a search, so that old knowledge
    // fades. The cached scores are deliberately left as they are.
    void age();

    // History score 0..49 of piece moving to square; computed once per update.
    int score(int piece, int square) {
        Entry& e = table[piece][square];
        if (e.cachedScore < 0)
            e.cachedScore = computeScore(e);
        return e.cachedScore;
    }

    // A cut-off by piece moving to square at depth (1/8 plies).
    void recordGood(int piece, int square, int depth);
    // A move of piece to square that was passed over by a later cut-off move.
    void recordBad(int piece, int square, int depth);

    const Entry& entry(int piece, int square) const { return table[piece][square]; }

private:
    static int computeScore(const Entry& e) {
        int sum = e.goodCount + e.badCount;
        return sum > 0 ? e.goodCount * 49 / sum : 0;
    }

    Entry table[13][64];
};
