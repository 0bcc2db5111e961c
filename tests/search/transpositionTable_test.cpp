#include "transpositionTable.h"

#include "position.h"
#include "release.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Entry = TranspositionTable::Entry;

// A table key whose upper half is h and whose slot index is idx.
std::uint64_t makeKey(std::uint32_t h, std::uint32_t idx) {
    return (std::uint64_t(h) << 32) | idx;
}

Move makeMove(int from, int to, int promotion = 0, int score = 0) {
    Move m;
    m.from = from;
    m.to = to;
    m.promotion = promotion;
    m.score = score;
    return m;
}

Move withScore(Move m, int score) {
    m.score = score;
    return m;
}

const Move e2e4 = makeMove(12, 28);
const Move d2d4 = makeMove(11, 27);
const Move noMove = makeMove(0, 0);

Entry probed(TranspositionTable& tt, std::uint64_t key) {
    Entry e{};
    tt.probe(key, e);
    return e;
}

bool sameMove(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

} // namespace

TEST(TranspositionTable, StoreThenProbeReturnsEveryField) {
    TranspositionTable tt(10);
    const std::uint64_t key = makeKey(0x12345678, 0x2a5);
    EXPECT_EQ(probed(tt, key).type, ENTRY_EMPTY);

    tt.nextGeneration();
    tt.nextGeneration();
    const Move promo = makeMove(52, 60, 2 /* white queen */, 123);
    tt.store(key, promo, BOUND_LOWER, 4, 37, -55);
    const Entry e = probed(tt, key);
    EXPECT_EQ(e.type, BOUND_LOWER);
    EXPECT_TRUE(sameMove(e.getMove(), promo));
    EXPECT_EQ(e.getMove().score, 0);
    EXPECT_EQ(e.getScore(4), 123);
    EXPECT_EQ(e.depth, 37);
    EXPECT_EQ(e.evalScore, -55);
    EXPECT_EQ(e.generation, 2);
    EXPECT_EQ(e.key, 0x12345678u);

    // Only the upper half of the key identifies the position in its bucket.
    EXPECT_EQ(probed(tt, makeKey(0x12345679, 0x2a5)).type, ENTRY_EMPTY);
    EXPECT_EQ(probed(tt, makeKey(0x12345678, 0x2a4)).type, BOUND_LOWER) << "partner slot";
    EXPECT_EQ(probed(tt, makeKey(0x12345678, 0x2a5 + 1024)).type, BOUND_LOWER) << "index is masked";

    // Negative depths are stored as 0; the unpacked empty move is from = to = 0.
    tt.store(key + 8, withScore(noMove, 0), BOUND_UPPER, 0, -13, EVAL_NOT_COMPUTED);
    const Entry shallow = probed(tt, key + 8);
    EXPECT_EQ(shallow.depth, 0);
    EXPECT_EQ(shallow.evalScore, EVAL_NOT_COMPUTED);
    EXPECT_EQ(shallow.move, 0);
}

TEST(TranspositionTable, ClearChangesOnlyTheType) {
    TranspositionTable tt(6);
    const std::uint64_t key = makeKey(77, 12);
    tt.nextGeneration();
    tt.store(key, withScore(e2e4, 10), BOUND_EXACT, 0, 40, 5);
    tt.clear();
    Entry e = probed(tt, key);
    EXPECT_EQ(e.type, ENTRY_EMPTY) << "a cleared entry reports no data even though its key survives";
    EXPECT_EQ(tt.getGeneration(), 1);

    // The surviving key still matches on store, so a move-less result keeps
    // the old move, and the (empty) entry does not block the new result.
    tt.store(key, withScore(noMove, -20), BOUND_UPPER, 0, 8, 0);
    e = probed(tt, key);
    EXPECT_EQ(e.type, BOUND_UPPER);
    EXPECT_EQ(e.getScore(0), -20);
    EXPECT_EQ(e.depth, 8);
    EXPECT_TRUE(sameMove(e.getMove(), e2e4));
}

// Storing for a key that is already in its bucket: the old entry survives only
// when it is deeper, of the same type and at least as informative.
TEST(TranspositionTable, SameKeyReplacement) {
    struct Case {
        const char* what;
        int oldType, oldDepth, oldScore, oldPly;
        int newType, newDepth, newScore, newPly;
        bool kept;
    } cases[] = {
        {"deeper exact kept", BOUND_EXACT, 40, 10, 0, BOUND_EXACT, 32, 20, 0, true},
        {"equal depth replaces", BOUND_EXACT, 40, 10, 0, BOUND_EXACT, 40, 20, 0, false},
        {"deeper new replaces", BOUND_EXACT, 40, 10, 0, BOUND_EXACT, 48, 20, 0, false},
        {"other type replaces", BOUND_EXACT, 40, 10, 0, BOUND_LOWER, 32, 20, 0, false},
        {"upper replaces lower", BOUND_LOWER, 40, 10, 0, BOUND_UPPER, 8, 20, 0, false},
        {"lower that dominates kept", BOUND_LOWER, 40, 50, 0, BOUND_LOWER, 16, 30, 0, true},
        {"lower at equal score kept", BOUND_LOWER, 40, 50, 0, BOUND_LOWER, 16, 50, 0, true},
        {"higher lower bound replaces", BOUND_LOWER, 40, 50, 0, BOUND_LOWER, 16, 60, 0, false},
        {"upper that dominates kept", BOUND_UPPER, 40, 50, 0, BOUND_UPPER, 16, 60, 0, true},
        {"upper at equal score kept", BOUND_UPPER, 40, 50, 0, BOUND_UPPER, 16, 50, 0, true},
        {"lower upper bound replaces", BOUND_UPPER, 40, 50, 0, BOUND_UPPER, 16, 40, 0, false},
        // Mate scores are compared as seen from the storing ply: stored at
        // ply 2 the old bound is 31992, which reads as 31988 at ply 4.
        {"mate bound compared at new ply", BOUND_LOWER, 40, 31990, 2, BOUND_LOWER, 16, 31989, 4, false},
        {"mate bound compared at new ply kept", BOUND_LOWER, 40, 31990, 2, BOUND_LOWER, 16, 31988, 4, true},
        {"mated bound compared at new ply", BOUND_UPPER, 40, -31990, 2, BOUND_UPPER, 16, -31989, 4, false},
    };
    for (const Case& c : cases) {
        TranspositionTable tt(8);
        const std::uint64_t key = makeKey(0xabcdef, 100);
        tt.store(key, withScore(e2e4, c.oldScore), c.oldType, c.oldPly, c.oldDepth, 1);
        tt.nextGeneration();
        tt.store(key, withScore(d2d4, c.newScore), c.newType, c.newPly, c.newDepth, 2);
        const Entry e = probed(tt, key);
        if (c.kept) {
            EXPECT_EQ(e.type, c.oldType) << c.what;
            EXPECT_EQ(e.depth, c.oldDepth) << c.what;
            EXPECT_EQ(e.getScore(c.oldPly), c.oldScore) << c.what;
            EXPECT_TRUE(sameMove(e.getMove(), e2e4)) << c.what;
            EXPECT_EQ(e.evalScore, 1) << c.what;
            EXPECT_EQ(e.generation, 0) << c.what << ": a kept entry is left untouched";
        } else {
            EXPECT_EQ(e.type, c.newType) << c.what;
            EXPECT_EQ(e.depth, c.newDepth) << c.what;
            EXPECT_EQ(e.getScore(c.newPly), c.newScore) << c.what;
            EXPECT_TRUE(sameMove(e.getMove(), d2d4)) << c.what;
            EXPECT_EQ(e.evalScore, 2) << c.what;
            EXPECT_EQ(e.generation, 1) << c.what;
        }
    }
}

TEST(TranspositionTable, EmptyMoveKeepsStoredMoveOnlyForTheSameKey) {
    TranspositionTable tt(4);
    const std::uint64_t a = makeKey(1, 6), b = makeKey(2, 6), c = makeKey(3, 6);
    tt.store(a, withScore(e2e4, 0), BOUND_LOWER, 0, 8, 0);
    tt.store(a, withScore(noMove, 5), BOUND_EXACT, 0, 16, 0);
    EXPECT_TRUE(sameMove(probed(tt, a).getMove(), e2e4));
    EXPECT_EQ(probed(tt, a).getScore(0), 5);

    // Fill the bucket with b, then let c (no move) take a's slot.
    tt.store(b, withScore(d2d4, 0), BOUND_EXACT, 0, 24, 0);
    tt.store(c, withScore(noMove, 0), BOUND_UPPER, 0, 32, 0);
    EXPECT_EQ(probed(tt, a).type, ENTRY_EMPTY);
    const Entry e = probed(tt, c);
    EXPECT_EQ(e.type, BOUND_UPPER);
    EXPECT_EQ(e.move, 0) << "a slot taken from another position gets the new (empty) move";
}

// Storing a third key into a full bucket. A sits in slot i ^ 1 and B in slot i
// (a fresh table fills i ^ 1 first); the table decides which one gives way.
TEST(TranspositionTable, DifferentKeyReplacementOrder) {
    struct Case {
        const char* what;
        bool aCurrent;
        int aType, aDepth;
        bool bCurrent;
        int bType, bDepth;
        bool clearA;  // turn A into an empty entry that keeps its depth
        char lost;
    } cases[] = {
        {"older generation first (B)", true, BOUND_LOWER, 8, false, BOUND_EXACT, 80, false, 'B'},
        {"older generation first (A)", false, BOUND_EXACT, 80, true, BOUND_UPPER, 8, false, 'A'},
        {"then non-exact (B)", true, BOUND_EXACT, 8, true, BOUND_LOWER, 80, false, 'B'},
        {"then non-exact (A)", true, BOUND_UPPER, 80, true, BOUND_EXACT, 8, false, 'A'},
        {"then non-exact, both old", false, BOUND_EXACT, 8, false, BOUND_UPPER, 80, false, 'B'},
        {"then shallower (A)", true, BOUND_LOWER, 16, true, BOUND_LOWER, 24, false, 'A'},
        {"then shallower (B)", true, BOUND_LOWER, 24, true, BOUND_UPPER, 16, false, 'B'},
        {"exact tie goes to slot i^1", true, BOUND_EXACT, 16, true, BOUND_EXACT, 16, false, 'A'},
        {"bound tie goes to slot i^1", false, BOUND_LOWER, 16, false, BOUND_UPPER, 16, false, 'A'},
        {"an empty entry gets no preference", true, BOUND_LOWER, 40, true, BOUND_LOWER, 8, true, 'B'},
    };
    for (const Case& c : cases) {
        TranspositionTable tt(4);
        const std::uint64_t a = makeKey(101, 6), b = makeKey(102, 6), n = makeKey(103, 6);
        tt.store(a, withScore(e2e4, 1), c.aType, 0, c.aDepth, 0);
        if (c.clearA)
            tt.clear();
        tt.store(b, withScore(d2d4, 2), c.bType, 0, c.bDepth, 0);
        if (!c.aCurrent || !c.bCurrent) {
            tt.nextGeneration();
            Entry refresh;
            if (c.aCurrent)
                tt.probe(a, refresh);
            if (c.bCurrent)
                tt.probe(b, refresh);
        }
        tt.store(n, withScore(noMove, 3), BOUND_EXACT, 0, 0, 0);

        const std::uint64_t lost = c.lost == 'A' ? a : b;
        const std::uint64_t kept = c.lost == 'A' ? b : a;
        const int keptType = c.clearA && c.lost == 'B' ? ENTRY_EMPTY : c.lost == 'A' ? c.bType : c.aType;
        EXPECT_EQ(probed(tt, n).type, BOUND_EXACT) << c.what;
        EXPECT_EQ(probed(tt, lost).type, ENTRY_EMPTY) << c.what;
        EXPECT_EQ(probed(tt, kept).type, keptType) << c.what;
        EXPECT_EQ(probed(tt, kept).key, c.lost == 'A' ? 102u : 101u) << c.what;
    }
}

TEST(TranspositionTable, FreshBucketHoldsTwoPositions) {
    TranspositionTable tt(4);
    const std::uint64_t a = makeKey(11, 9), b = makeKey(12, 9);
    tt.store(a, withScore(e2e4, 7), BOUND_UPPER, 0, 8, 0);
    tt.store(b, withScore(d2d4, 8), BOUND_UPPER, 0, 8, 0);
    EXPECT_EQ(probed(tt, a).getScore(0), 7);
    EXPECT_EQ(probed(tt, b).getScore(0), 8);
}

TEST(TranspositionTable, MateScoresAreStoredRelativeToTheNode) {
    struct Case {
        int score, ply, raw, readPly, read;
    } cases[] = {
        {31995, 3, 31998, 3, 31995},
        {31995, 3, 31998, 5, 31993},
        {-31995, 3, -31998, 3, -31995},
        {-31995, 3, -31998, 5, -31993},
        {31001, 3, 31004, 0, 31004},
        {-31001, 3, -31004, 0, -31004},
        {31000, 3, 31000, 7, 31000},    // the limit itself is an ordinary score
        {-31000, 3, -31000, 7, -31000},
        {30998, 3, 30998, 3, 30998},    // not a mate score when stored...
        {31001, 0, 31001, 5, 30996},    // ...but a stored mate score always converts
        {250, 9, 250, 2, 250},
        {-32000 + 1, 0, -31999, 0, -31999},
    };
    for (const Case& c : cases) {
        TranspositionTable tt(4);
        const std::uint64_t key = makeKey(5, 1);
        tt.store(key, withScore(e2e4, c.score), BOUND_EXACT, c.ply, 8, 0);
        const Entry e = probed(tt, key);
        EXPECT_EQ(e.score, c.raw) << c.score << " at ply " << c.ply;
        EXPECT_EQ(e.getScore(c.readPly), c.read) << c.score << " read at ply " << c.readPly;
    }
}

TEST(TranspositionTable, GenerationWrapsAndProbeRefreshesIt) {
    TranspositionTable tt(4);
    const std::uint64_t key = makeKey(9, 2);
    tt.store(key, withScore(e2e4, 0), BOUND_EXACT, 0, 8, 0);
    for (int i = 0; i < 255; i++)
        tt.nextGeneration();
    EXPECT_EQ(tt.getGeneration(), 255);
    tt.nextGeneration();
    EXPECT_EQ(tt.getGeneration(), 0);
    tt.nextGeneration();

    // The copy shows the entry as found; the stored entry is then refreshed.
    EXPECT_EQ(probed(tt, key).generation, 0);
    EXPECT_EQ(probed(tt, key).generation, 1);
}

TEST(TranspositionTable, ResizeSetsExactSizeKeepsLeadingEntriesAndEmptiesAll) {
    for (unsigned int log2 : {1u, 3u, 12u}) {
        TranspositionTable tt(log2);
        EXPECT_EQ(tt.size(), std::uint64_t(1) << log2);
    }
    TranspositionTable tt(4);
    const std::uint64_t low = makeKey(21, 3), high = makeKey(22, 12);
    tt.store(low, withScore(e2e4, 0), BOUND_EXACT, 0, 8, 0);
    tt.store(high, withScore(d2d4, 0), BOUND_EXACT, 0, 8, 0);

    tt.resize(4);  // same size: everything emptied, nothing dropped
    EXPECT_EQ(tt.size(), 16u);
    EXPECT_EQ(probed(tt, low).type, ENTRY_EMPTY);
    EXPECT_EQ(probed(tt, high).type, ENTRY_EMPTY);
    EXPECT_EQ(probed(tt, high).key, 22u);
    tt.resize(3);  // shrink: slot 3 stays, slots 12 and 13 go
    EXPECT_EQ(tt.size(), 8u);
    EXPECT_EQ(probed(tt, low).type, ENTRY_EMPTY);
    EXPECT_EQ(probed(tt, high).type, ENTRY_EMPTY);
    tt.resize(6);  // grow: new slots are zeroed, the leading ones kept
    EXPECT_EQ(tt.size(), 64u);
    for (std::uint32_t idx = 0; idx < 64; idx++)
        EXPECT_EQ(probed(tt, makeKey(0, idx)).type, ENTRY_EMPTY);

    // The kept key still matches, so its move survives a move-less store; the
    // dropped key's move does not come back.
    tt.store(low, withScore(noMove, 0), BOUND_UPPER, 0, 8, 0);
    EXPECT_TRUE(sameMove(probed(tt, low).getMove(), e2e4));
    tt.store(high, withScore(noMove, 0), BOUND_UPPER, 0, 8, 0);
    EXPECT_EQ(probed(tt, high).move, 0);
}

// A table that the address space cannot hold must fail as an allocation, so the
// owner's halving retry runs, and must leave the table as it was. On 32-bit
// builds this is where a size computed in size_t would wrap to a tiny table.
TEST(TranspositionTable, ResizeBeyondAddressSpaceIsAnAllocationFailure) {
    TranspositionTable tt(5);
    const std::uint64_t key = makeKey(31, 17);
    tt.store(key, withScore(e2e4, 42), BOUND_LOWER, 0, 24, 0);
    const unsigned int first = 8 * sizeof(std::size_t) - 4;  // 2^first entries fill the address space
    for (unsigned int log2 = first; log2 <= 64; log2++) {
        EXPECT_THROW(tt.resize(log2), std::bad_alloc) << log2;
        EXPECT_EQ(tt.size(), 32u) << log2;
        EXPECT_EQ(probed(tt, key).getScore(0), 42) << log2;
    }
}

TEST(TranspositionTable, PrintStatistics) {
    TranspositionTable tt(16);
    tt.nextGeneration();
    for (std::uint32_t i = 0; i < 16; i++)
        tt.store(makeKey(1000 + i, 4 * i), withScore(e2e4, 0), BOUND_EXACT, 0, 8, 0);

    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    tt.printStatistics();
    std::cout.rdbuf(old);

    if constexpr (release101) {
        EXPECT_EQ(captured.str(), "");
    } else {
        EXPECT_EQ(captured.str(),
                  "Hash stats: size:65536 unused:65520 (99.98%) thisGen:16 (0.02%)\n"
                  "   8       16   0.02\n");
    }
}

namespace {

const std::string startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Stores a line from pos: entry k holds move k of the line (given in SAN) for
// the position before it, with the bound type types[k].
void storeLine(TranspositionTable& tt, Position pos, const std::vector<std::string>& line,
               const std::vector<int>& types) {
    for (std::size_t k = 0; k < line.size(); k++) {
        Move m = TextIO::parseMove(pos, line[k]);
        ASSERT_FALSE(m.isEmpty()) << line[k];
        tt.store(pos.tableKey(), m, types[k], 0, 8, 0);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
}

std::string sanLine(Position pos, const std::vector<Move>& moves) {
    std::string text;
    for (const Move& m : moves) {
        if (!text.empty())
            text += ' ';
        text += TextIO::moveString(pos, m, false);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    return text;
}

// The line pvMoves gives from pos with its first move given in SAN.
std::vector<Move> pvFrom(TranspositionTable& tt, const Position& pos, const std::string& first) {
    Position copy = pos;
    std::vector<Move> pv;
    tt.pvMoves(pos, TextIO::parseMove(copy, first), pv);
    return pv;
}

Position afterMoves(Position pos, const std::vector<std::string>& line) {
    for (const std::string& san : line) {
        Move m = TextIO::parseMove(pos, san);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    return pos;
}

} // namespace

TEST(TranspositionTablePV, LineWithBoundMarks) {
    TranspositionTable tt(12);
    const Position start = TextIO::fromFEN(startFEN);
    storeLine(tt, start, {"e4", "e5", "Nf3", "Nc6"}, {BOUND_EXACT, BOUND_LOWER, BOUND_EXACT, BOUND_UPPER});
    EXPECT_EQ(tt.principalVariationText(start), "e4 >e5 Nf3 <Nc6");

    const std::vector<Move> pv = pvFrom(tt, start, "e4");
    EXPECT_EQ(sanLine(start, pv), "e4 e5 Nf3 Nc6");
    for (const Move& m : pv)
        EXPECT_EQ(m.score, 0);

    // The first move is taken as given, whatever the table holds for the root.
    EXPECT_EQ(sanLine(start, pvFrom(tt, start, "d4")), "d4");
}

TEST(TranspositionTablePV, NoEntryOrIllegalMoveEndsTheLine) {
    TranspositionTable tt(12);
    const Position start = TextIO::fromFEN(startFEN);
    EXPECT_EQ(tt.principalVariationText(start), "");

    // A move that is no legal move of the stored position (here a black pawn
    // step, stored for White to move) is not shown and ends the line.
    tt.store(start.tableKey(), Move(52, 44, 0, 0), BOUND_EXACT, 0, 8, 0);
    EXPECT_EQ(tt.principalVariationText(start), "");

    storeLine(tt, start, {"Nf3", "d5"}, {BOUND_EXACT, BOUND_EXACT});
    const Position after = afterMoves(start, {"Nf3", "d5"});
    tt.store(after.tableKey(), Move(51, 35, 0, 0), BOUND_EXACT, 0, 8, 0);  // d7-d5 again
    EXPECT_EQ(tt.principalVariationText(start), "Nf3 d5");
    EXPECT_EQ(sanLine(start, pvFrom(tt, start, "Nf3")), "Nf3 d5");

    // A cleared table shows nothing, though keys and moves survive in it.
    tt.clear();
    EXPECT_EQ(tt.principalVariationText(start), "");
}

// Knights out and back: the line ends with the move that reaches a position
// already on it, so a stored cycle cannot run forever.
TEST(TranspositionTablePV, RepetitionEndsTheLineAfterTheRepeatingMove) {
    TranspositionTable tt(12);
    const Position start = TextIO::fromFEN(startFEN);
    storeLine(tt, start, {"Nf3", "Nf6", "Ng1", "Ng8"}, {BOUND_EXACT, BOUND_LOWER, BOUND_EXACT, BOUND_UPPER});

    EXPECT_EQ(sanLine(start, pvFrom(tt, start, "Nf3")), "Nf3 Nf6 Ng1 Ng8 Nf3");
    EXPECT_EQ(tt.principalVariationText(start), "Nf3 >Nf6 Ng1 <Ng8 Nf3");

    // Appends to what the list already holds.
    std::vector<Move> more(1, Move(12, 28, 0, 0));
    Position copy = start;
    tt.pvMoves(start, TextIO::parseMove(copy, "Nf3"), more);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_EQ(more[0], Move(12, 28, 0, 0));
}

// Near the fifty-move limit positions are looked up by the clock-dependent table
// key, so entries stored under the plain hash key do not belong to them.
TEST(TranspositionTablePV, LooksPositionsUpByTableKey) {
    const Position late = TextIO::fromFEN("4k3/8/8/8/8/8/8/R3K3 w - - 85 70");
    ASSERT_NE(late.tableKey(), late.hashKey);
    const Position afterRook = afterMoves(late, {"Ra7"});

    TranspositionTable byTableKey(12);
    storeLine(byTableKey, late, {"Ra7", "Kf8"}, {BOUND_EXACT, BOUND_EXACT});
    EXPECT_EQ(byTableKey.principalVariationText(late), "Ra7 Kf8");
    EXPECT_EQ(sanLine(late, pvFrom(byTableKey, late, "Ra7")), "Ra7 Kf8");

    TranspositionTable byHashKey(12);
    Position copy = late;
    byHashKey.store(late.hashKey, TextIO::parseMove(copy, "Ra7"), BOUND_EXACT, 0, 8, 0);
    byHashKey.store(afterRook.hashKey, Move(60, 61, 0, 0), BOUND_EXACT, 0, 8, 0);
    EXPECT_EQ(byHashKey.principalVariationText(late), "");
    EXPECT_EQ(pvFrom(byHashKey, late, "Ra7").size(), 1u);
}
