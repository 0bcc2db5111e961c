// The evaluation terms one by one, with values worked out by hand: pawn
// structure, passed pawns and races, rooks, bishops, knights, threats and
// king safety.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "evaluate.h"
#include "evaluateHelpers.h"
#include "position.h"
#include "release.h"
#include "textio.h"

namespace {

U64 squares(std::initializer_list<const char*> names) {
    U64 m = 0;
    for (const char* n : names)
        m |= U64(1) << TextIO::parseSquare(n);
    return m;
}

// The pawn record of a position, as the evaluation filled it.
Evaluate::PawnEntry pawnRecord(const std::string& text) {
    Evaluate e;
    e.evaluatePosition(fen(text));
    return *e.pawnEntry;
}

// The race bonus is 500 and everything else in the pawn term stays well below
// half of that in these positions: -1, 0 or +1 for Black, nobody or White.
int raceWinner(const std::string& text) {
    int pawns = termsOf(text).pawns;
    return pawns > 250 ? 1 : pawns < -250 ? -1 : 0;
}

// Each case: a position and the value the term takes there.
struct TermCase {
    const char* fen;
    int term;
};

void expectTerm(int Terms::*term, std::initializer_list<TermCase> cases) {
    for (const TermCase& c : cases)
        EXPECT_EQ(termsOf(c.fen).*term, c.term) << c.fen;
}

}  // namespace

TEST(PawnStructure, StaticCountsPassedPawnsAndOutposts) {
    struct Case {
        const char* fen;
        int score;
        U64 wPassed, bPassed;
        int wBonus, bBonus;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, 0},
        // One island and one isolated file; passed on its 4th rank.
        {"3qk2r/8/8/8/4P3/8/8/4K3 w - - 0 1", -23, squares({"e4"}), 0, 30, 0},
        // Doubled: only the front pawn is passed.
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", -42, squares({"e3"}), 0, 26, 0},
        // d3 is backward; c4 is passed and defended; e5 is neither.
        {"4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", -6, squares({"c4"}), 0, 45, 0},
        // Two doubled pawns, four islands, four isolated files; g2 faces g7.
        {"4k3/6pp/8/8/8/P3P3/P1P1P1P1/4K3 w - - 0 1", -116, squares({"a3", "c2", "e3"}), 0, 76,
         0},
        // h3 with a pawn on a5 (h3 + 9 across the board edge) is not backward.
        {"4k3/8/8/P5p1/8/7P/8/4K3 w - - 0 1", -23, squares({"a5"}), 0, 36, 0},
        // a3 with a pawn on h3 (a3 + 7 across the edge) is not backward either.
        {"4k3/8/8/1p6/8/P6P/8/4K3 w - - 0 1", -23, squares({"h3"}), 0, 26, 0},
        // The same structures for Black.
        {"4k3/4p3/4p3/8/8/8/8/4K3 w - - 0 1", 42, 0, squares({"e6"}), 0, 26},
        {"4k3/8/3p4/2p5/4P3/8/8/4K3 w - - 0 1", 6, 0, squares({"c5"}), 0, 45},
    };
    for (const Case& c : cases) {
        Evaluate::PawnEntry pe = pawnRecord(c.fen);
        EXPECT_EQ(pe.score, c.score) << c.fen;
        EXPECT_EQ(pe.wPassedPawns, c.wPassed) << c.fen;
        EXPECT_EQ(pe.bPassedPawns, c.bPassed) << c.fen;
        EXPECT_EQ(pe.wPassedBonus, c.wBonus) << c.fen;
        EXPECT_EQ(pe.bPassedBonus, c.bBonus) << c.fen;
        EXPECT_EQ(pe.key, fen(c.fen).pawnHashKey) << c.fen;
    }
}

// Squares a pawn covers that no enemy pawn can ever attack.
TEST(PawnStructure, Outposts) {
    Evaluate::PawnEntry pe = pawnRecord("4k3/2p5/8/8/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(pe.wOutposts, squares({"f5"}));  // d5 can still be hit from c6
    EXPECT_EQ(pe.bOutposts, squares({"b6"}));  // d6 can still be hit from e5
}

TEST(PawnStructure, PawnTermWithMaterialAndKings) {
    expectTerm(&Terms::pawns, {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        // Defender with 1837 non-pawn material: bonus counted once, no king terms.
        {"3qk2r/8/8/8/4P3/8/8/4K3 w - - 0 1", 7},
        // A lone knight (weight 214): -23 + (60 - 6) + king distance 16 - 3.
        {"kn6/8/8/8/4P3/8/8/4K3 w - - 0 1", 44},
        // Bare king: bonus doubled, king distance 4 x 4 in full.
        {"k7/8/8/8/4P3/8/8/4K3 w - - 0 1", 53},
        {"7k/8/8/8/4P3/8/8/4K3 w - - 0 1", 49},
        // One step short of the king: 17 for distance and 500 for the runner.
        {"k7/8/8/4P3/8/8/8/4K3 w - - 0 1", 566},
        {"k7/8/8/4P3/8/8/8/4K3 b - - 0 1", 66},
        // A pawn on its second rank needs five steps, so six squares away
        // is out of reach with White to move.
        {"8/8/8/8/8/8/P5k1/4K3 w - - 0 1", 550},
        {"8/8/8/8/8/8/P5k1/4K3 b - - 0 1", 50},
        // The same for Black.
        {"4k3/p5K1/8/8/8/8/8/8 b - - 0 1", -550},
        {"4k3/p5K1/8/8/8/8/8/8 w - - 0 1", -50},
    });
}

TEST(PawnStructure, PawnRaces) {
    struct Case {
        const char* fen;
        int winner;
    };
    const Case cases[] = {
        {"7k/8/P7/8/8/8/8/7K w - - 0 1", 1},     // only White's pawn runs
        {"7k/8/8/8/8/7p/8/K7 w - - 0 1", -1},    // only Black's
        {"6nk/8/P7/8/8/8/8/7K w - - 0 1", 0},    // a defending knight stops the count
        {"7k/8/P7/7p/8/K7/8/8 w - - 0 1", 1},    // White queens five plies ahead
        {"7k/8/8/8/P7/K6p/8/8 w - - 0 1", -1},   // Black three plies ahead
        // One ply ahead: only when the new queen is in line with the king.
        {"7k/8/8/P7/7p/1K6/8/8 w - - 0 1", 1},
        {"8/8/6k1/P7/7p/1K6/8/8 w - - 0 1", 0},
        {"7k/8/8/P7/7p/8/8/1K6 b - - 0 1", -1},
        {"7k/8/8/P7/7p/1K6/8/8 b - - 0 1", 0},
        // White's own king in front of its pawn costs a step: now Black is
        // the one a ply ahead, and h1 is not in line with a7.
        {"7k/K7/8/P7/7p/8/8/8 w - - 0 1", 0},
        // Of two runners equally far, the one on the lower square counts: a1,
        // in line with White's king on e5 (h1 is not).
        {"8/8/8/3PK3/p6p/8/6k1/8 b - - 0 1", -1},
        {"8/6K1/8/P6P/3pk3/8/8/8 w - - 0 1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raceWinner(c.fen), c.winner) << c.fen;
}

TEST(PieceTerms, Rooks) {
    expectTerm(&Terms::rooks, {
        {"7k/8/8/8/8/8/7K/R7 w - - 0 1", 39},     // open file 25, 14 squares
        {"7k/p7/8/8/8/8/7K/R7 w - - 0 1", 26},    // half-open 12, 13 squares
        {"7k/8/8/8/8/8/P6K/R7 w - - 0 1", 9},     // own pawn in front, 7 squares
        {"7k/8/8/8/8/1p6/8/RK6 w - - 0 1", 32},   // a2 covered by a pawn: 6 squares
        {"6k1/R7/8/8/8/8/8/6K1 w - - 0 1", 39},   // one rook on the seventh: nothing extra
        {"6k1/RR6/8/8/8/8/8/6K1 w - - 0 1", 103}, // two: 34 + 39 + 30
        {"8/RR6/5k2/8/8/8/8/6K1 w - - 0 1", 73},  // king off the back rank
        {"6k1/8/8/8/8/8/rr6/6K1 b - - 0 1", -103},
    });
}

TEST(PieceTerms, Bishops) {
    expectTerm(&Terms::bishops, {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/B3K2B w - - 0 1", 78},                // 13 + 13 + pair 52
        {"4k3/8/P6P/P6P/P6P/P6P/8/B3K2B w - - 0 1", 54},        // pair with 8 pawns: 28
        {"4k3/8/8/4p3/4P3/3P4/8/4KB2 w - - 0 1", -8},           // -2, pawns d3 e4 and e5: -6
        {"5k2/5p1B/6p1/8/8/8/8/3QK3 w - - 0 1", -102},          // trapped on h7: -10 - 92
        {"5k2/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", -148},           // and no queen: 46 more
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -148},           // trapped on a7: -10 - 138
        {"4k3/B1p5/1p6/8/8/8/8/3QK3 w - - 0 1", -148},
        {"4k3/8/8/8/8/1P6/b1P5/4K3 w - - 0 1", 148},
    });
}

// Opposite-coloured bishops with equal pieces and no other piece: the total
// so far x becomes x - x / 2, truncated toward zero for either sign. White's
// bishop scores -2, Black's 13, so r = -15.
TEST(PieceTerms, OppositeBishopsHalveTheTotal) {
    Position pos = fen("3bk3/8/8/4p3/4P3/3P4/8/4KB2 w - - 0 1");
    struct Case {
        int soFar, total;
    };
    const Case cases[] = {{22, 4}, {8, -4}, {15, 0}, {16, 1}, {14, -1}, {115, 50}, {-85, -50}};
    for (const Case& c : cases) {
        Evaluate e;
        e.evaluatePosition(pos);
        ASSERT_EQ(e.materialEntry->oppositeBishopWeight, 0);
        EXPECT_EQ(c.soFar + e.bishopScore(pos, c.soFar), c.total) << c.soFar;
    }
}

TEST(PieceTerms, Knights) {
    struct Case {
        const char* fen;
        int term;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", 4},          // corner, both squares free
        {"7k/8/8/8/3N4/8/8/4K3 w - - 0 1", 4},         // centre, all eight free
        {"7k/8/8/8/8/1P6/2P5/N3K3 w - - 0 1", -12},    // corner, both squares own
        {"7k/pp4pp/p6p/3N4/4P3/8/8/4K3 w - - 0 1", 47}, // outpost on d5: 43 more
        {"7k/6pp/7p/3N4/4P3/8/8/4K3 w - - 0 1", 4},    // three enemy pawns: no outpost weight
        {"4k3/8/8/4p3/3n4/P6P/PP4PP/7K b - - 0 1", -47},
    };
    for (const Case& c : cases) {
        // The older release has no knight term.
        int expected = release101 ? 0 : c.term;
        EXPECT_EQ(termsOf(c.fen).knights, expected) << c.fen;
    }
}

TEST(PieceTerms, Threats) {
    expectTerm(&Terms::threats, {
        {"7k/8/8/3q4/8/2N5/8/K7 w - - 0 1", 38},       // queen hit by a knight: 2488 / 64
        {"7k/8/8/3p4/8/1B6/8/K7 w - - 0 1", 0},        // pawns are threatened by pawns only
        {"7k/8/8/3r4/4P3/8/8/K7 w - - 0 1", 13},       // rook hit by a pawn: 875 / 64
        {"7k/8/8/3r1n2/4P3/8/8/K7 w - - 0 1", 27},     // forked: 978 + 768
        {"7k/8/8/3p4/4P3/8/8/K7 w - - 0 1", 0},        // mutual pawn attack
        {"k7/8/2n5/8/3Q4/8/8/7K w - - 0 1", -38},
    });
}

TEST(KingSafety, PawnShield) {
    struct Case {
        const char* fen;
        int shield;
    };
    const Case cases[] = {
        {"8/5ppp/8/8/8/3k4/5PPP/6K1 w - - 0 1", 120},  // 9 capped at 8
        {"8/5pp1/8/8/8/3k4/5PP1/6K1 w - - 0 1", 40},   // h-file empty: 90 - 25 - 25
        {"8/5ppp/8/8/8/3k1PPP/6K1/8 w - - 0 1", 90},   // king on the 2nd, shield on the 3rd
        {"8/5ppp/8/8/8/3k2K1/5PPP/8 w - - 0 1", 0},    // king too far up
        {"8/pp6/8/8/8/4k3/PP6/K7 w - - 0 1", 90},      // edge: two files only
        {"8/8/8/8/8/2k5/8/4K3 w - - 0 1", -90},        // no pawns: d and e count 10
        {"8/8/8/8/6p1/3k3p/5PPP/6K1 w - - 0 1", 65},   // storm: 9 - 2 - 1, f-file 25
        {"6k1/5ppp/8/8/8/3K4/8/8 w - - 0 1", -45},     // Black's shield
    };
    for (const Case& c : cases) {
        Evaluate e;
        Position pos = fen(c.fen);
        e.evaluatePosition(pos);
        EXPECT_EQ(e.kingPawnShieldScore(pos), c.shield) << c.fen;
    }
}

// Rooks shut in by their own king, measured with the attack counters zeroed
// and full weight, less the shield.
TEST(KingSafety, TrappedRooks) {
    struct Case {
        const char* fen;
        int trapped;
    };
    const Case cases[] = {
        {"r2qk3/8/8/8/8/8/6PP/3Q1K1R w - - 0 1", -90},
        {"r2qk3/8/8/8/8/8/6PP/3Q2KR w - - 0 1", -90},
        {"r2qk3/8/8/8/8/8/6PP/3Q1KR1 w - - 0 1", -90},
        {"r2qk3/8/8/8/8/8/6P1/3Q2KR w - - 0 1", 0},   // no h-pawn
        {"r2qk3/8/8/8/8/8/6PP/3QK2R w - - 0 1", 0},   // king still in the middle
        {"r2qk3/8/8/8/8/8/PP6/R1KQ4 w - - 0 1", -90},
        {"r2qk3/8/8/8/8/8/PP6/RK1Q4 w - - 0 1", -90},
        {"rk1q4/pp6/8/8/8/8/8/3QK2R w - - 0 1", 90},
        {"3q2kr/6pp/8/8/8/8/8/R2QK3 w - - 0 1", 90},
        {"3q1rk1/6pp/8/8/8/8/8/R2QK3 w - - 0 1", 0},  // rook not in the corner
    };
    for (const Case& c : cases) {
        Evaluate e;
        Position pos = fen(c.fen);
        e.evaluatePosition(pos);
        Evaluate::MaterialEntry full = *e.materialEntry;
        full.kingSafetyWeight = 1024;
        e.materialEntry = &full;
        e.wKingAttacks = e.bKingAttacks = 0;
        int shield = e.kingPawnShieldScore(pos);
        EXPECT_EQ(e.kingSafetyScore(pos) - shield, c.trapped) << c.fen;
    }
}

// Queens count two per king-zone square, rooks and bishops one, knights none.
TEST(KingSafety, AttackCountersAndAttackSets) {
    Position pos = fen("K6k/6p1/8/8/5N2/8/8/QB4R1 w - - 0 1");
    Evaluate e;
    e.evaluatePosition(pos);
    EXPECT_EQ(e.wKingAttacks, 6);  // rook g6 g7, bishop g6 h7, queen g7 twice
    EXPECT_EQ(e.bKingAttacks, 0);
    EXPECT_EQ(e.wKingZone, squares({"a8", "b8", "a7", "b7"}));  // the shift leaves the board
    EXPECT_EQ(e.bKingZone, squares({"g8", "g7", "h7", "g6", "h6"}));
    EXPECT_EQ(e.wAttacks & BitBoard::knightAttacks[TextIO::parseSquare("f4")],
              BitBoard::knightAttacks[TextIO::parseSquare("f4")]);
    EXPECT_EQ(e.bAttacks, 0u);
    EXPECT_EQ(e.bPawnAttacks, squares({"f6", "h6"}));
}

// The shield and four points per weighted king-zone attack, scaled by the
// material left and truncated toward zero for either side. White attacks
// with six (see above); Black's shield on h8 with only g7 is -30.
TEST(KingSafety, AttacksAndShieldScaledByMaterial) {
    struct Case {
        const char* fen;
        int full;    // at weight 1024
        int scaled;  // at the position's own weight, 111
    };
    const Case cases[] = {
        {"K6k/6p1/8/8/5N2/8/8/QB4R1 w - - 0 1", 30 + 4 * 6, 54 * 111 / 1024},
        {"qb4r1/8/8/5n2/8/8/6P1/k6K b - - 0 1", -54, -(54 * 111 / 1024)},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        Evaluate e;
        e.evaluatePosition(pos);
        ASSERT_EQ(e.materialEntry->kingSafetyWeight, 111) << c.fen;
        EXPECT_EQ(e.kingSafetyScore(pos), c.scaled) << c.fen;
        Evaluate::MaterialEntry full = *e.materialEntry;
        full.kingSafetyWeight = 1024;
        e.materialEntry = &full;
        EXPECT_EQ(e.kingSafetyScore(pos), c.full) << c.fen;
    }
}

// Below 1958 non-pawn material in all, king safety is left out entirely.
TEST(KingSafety, MaterialThreshold) {
    Position pos = fen("r2q1rk1/5pp1/8/8/8/8/PPP5/1K1R3Q w - - 0 1");
    Evaluate e;
    e.evaluatePosition(pos);
    Evaluate::MaterialEntry full = *e.materialEntry;
    full.kingSafetyWeight = 1024;
    e.materialEntry = &full;
    e.wKingAttacks = e.bKingAttacks = 0;
    int shield = e.kingPawnShieldScore(pos);
    ASSERT_NE(shield, 0);
    Position low = pos;
    low.blackMaterial = 1957 - (low.whiteMaterial - low.whitePawnMaterial) +
                        low.blackPawnMaterial;
    EXPECT_EQ(e.kingSafetyScore(low), 0);
    low.blackMaterial += 1;
    EXPECT_EQ(e.kingSafetyScore(low), shield);
}
