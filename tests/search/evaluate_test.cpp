// The evaluation as a whole: colour symmetry, the material record and its
// weights, the piece-square blend, the castling term, the derived tables and
// the three caches.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "evaluate.h"
#include "evaluateHelpers.h"
#include "position.h"
#include "randomGames.h"
#include "release.h"
#include "textio.h"

namespace {

const char* const startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Positions that exercise particular terms: castling, outposts, trapped
// pieces, passed pawns and races, opposite bishops, many queens.
const std::vector<std::string> probePositions = {
    startFEN,
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r3k1/pp3ppp/2n5/3p4/3P1B2/2N5/PP3PPP/2R3K1 b - - 0 20",
    "B5k1/1p3ppp/2p5/8/8/8/5PPP/3r2K1 w - - 0 1",
    "5k2/5p1B/6p1/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "5rk1/pp3ppp/8/3N4/2P1P3/8/PP3PPP/5RK1 b - - 0 1",
    "1r4k1/RR4pp/8/8/8/8/6PP/6K1 w - - 0 1",
    "4k3/8/8/3p4/2P5/1P6/8/4K3 w - - 0 1",
    "8/8/1k6/8/P6p/8/8/7K w - - 0 1",
    "8/P7/8/8/8/8/6kp/K7 b - - 0 1",
    "2b3k1/5ppp/8/8/8/8/5PPP/3B2K1 w - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "qqqqqqk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
    "1k6/8/8/8/8/8/3QQQQQ/Q3K3 b - - 0 1",
    "r1b2rk1/ppq2ppp/2n1pn2/3p4/1bPP4/2NBPN2/PP1B1PPP/R2QK2R w KQ - 0 9",
};

std::vector<Position> allTestPositions() {
    std::vector<Position> v = randomGamePositions(30, 160, 12345);
    for (const std::string& f : probePositions)
        v.push_back(fen(f));
    return v;
}

int evaluate(const Position& pos) {
    Evaluate e;
    return e.evaluatePosition(pos);
}

bool sameMaterialEntry(const Evaluate::MaterialEntry& a, const Evaluate::MaterialEntry& b) {
    return a.id == b.id && a.score == b.score && a.wKingPawnWeight == b.wKingPawnWeight &&
           a.bKingPawnWeight == b.bKingPawnWeight && a.wMinorWeight == b.wMinorWeight &&
           a.bMinorWeight == b.bMinorWeight && a.castleWeight == b.castleWeight &&
           a.wPassedPawnWeight == b.wPassedPawnWeight &&
           a.bPassedPawnWeight == b.bPassedPawnWeight && a.kingSafetyWeight == b.kingSafetyWeight &&
           a.oppositeBishopWeight == b.oppositeBishopWeight &&
           a.wKnightOutpostWeight == b.wKnightOutpostWeight &&
           a.bKnightOutpostWeight == b.bKnightOutpostWeight;
}

bool samePawnEntry(const Evaluate::PawnEntry& a, const Evaluate::PawnEntry& b) {
    return a.key == b.key && a.score == b.score && a.wPassedBonus == b.wPassedBonus &&
           a.bPassedBonus == b.bPassedBonus && a.wPassedPawns == b.wPassedPawns &&
           a.bPassedPawns == b.bPassedPawns && a.wOutposts == b.wOutposts &&
           a.bOutposts == b.bOutposts;
}

// The caches are process-wide: every test that tampers with them or needs
// them cold starts from empty tables and leaves them empty.
class EvaluateCacheTest : public ::testing::Test {
protected:
    void SetUp() override { Evaluate::initTables(); }
    void TearDown() override { Evaluate::initTables(); }
};

}  // namespace

TEST(Evaluate, StartPositionIsZeroForEitherSide) {
    EXPECT_EQ(evaluate(fen(startFEN)), 0);
    EXPECT_EQ(evaluate(fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")), 0);
}

// Reversing the colours must not change the score for the side to move. This
// catches a shift used for a division of a negative product, a term applied
// with the wrong sign or to the wrong side, and tables read unturned.
TEST(Evaluate, ColourReversedMirrorScoresTheSame) {
    int checked = 0;
    for (const Position& pos : allTestPositions()) {
        Position m = mirrored(pos);
        ASSERT_EQ(evaluate(pos), evaluate(m)) << TextIO::toFEN(pos) << " vs " << TextIO::toFEN(m);
        checked++;
    }
    EXPECT_GT(checked, 2000);
}

// The terms replayed one by one add up to what evaluatePosition returns, so
// the term tests elsewhere test the terms as the frame combines them.
TEST(Evaluate, TermsAddUpToTheScore) {
    for (const std::string& f : probePositions) {
        Evaluate e;
        Position pos = fen(f);
        Terms t = termsOf(e, pos);
        EXPECT_EQ(Evaluate::endgameScore(pos, t.beforeEndgame), t.whiteView) << f;
    }
}

TEST(Evaluate, MaterialWeightsRampBetweenTheirThresholds) {
    struct Case {
        int blackNonPawn;
        int weight;
    };
    // Black's non-pawn material drives White's king and pawn blend.
    const Case cases[] = {{0, 0}, {592, 0}, {593, 0}, {594, 0}, {1896, 511},
                          {3199, 1023}, {3200, 1024}, {3201, 1024}, {6000, 1024}};
    for (const Case& c : cases) {
        Position pos = fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        pos.blackMaterial = c.blackNonPawn;
        Evaluate::MaterialEntry me{};
        Evaluate::buildMaterialEntry(pos, me);
        EXPECT_EQ(me.wKingPawnWeight, c.weight) << c.blackNonPawn;
    }
}

// Every weight of one record, each reading its own side's or the opponent's
// material: White Q, R, B and five pawns against R, B, N and three pawns.
TEST(Evaluate, MaterialRecordOfAMiddleGame) {
    Position pos = fen("2r1k3/ppb4p/5n2/8/8/3B4/PPPPP3/3QKR2 w - - 0 1");
    Evaluate::MaterialEntry me{};
    Evaluate::buildMaterialEntry(pos, me);
    EXPECT_EQ(me.id, pos.materialId);
    EXPECT_EQ(me.score, 1175);  // difference 1043, correction -52 + 184
    EXPECT_EQ(me.wKingPawnWeight, 302);
    EXPECT_EQ(me.bKingPawnWeight, 639);
    EXPECT_EQ(me.wMinorWeight, 201);
    EXPECT_EQ(me.bMinorWeight, 607);
    EXPECT_EQ(me.castleWeight, 471);
    EXPECT_EQ(me.wPassedPawnWeight, 759);
    EXPECT_EQ(me.bPassedPawnWeight, 1024);
    EXPECT_EQ(me.kingSafetyWeight, 278);
    EXPECT_EQ(me.oppositeBishopWeight, 784);
    EXPECT_EQ(me.wKnightOutpostWeight, 0);
    EXPECT_EQ(me.bKnightOutpostWeight, 682);
}

TEST(Evaluate, MaterialCorrection) {
    struct Case {
        int whiteMaterial, blackMaterial, whitePawns, blackPawns;  // pawn material
        int correction;
    };
    const Case cases[] = {
        {2200, 2000, 368, 0, 10},   // -60 + 40 shrink, 60 - 30 growth
        {2000, 2200, 0, 368, -10},  // the same for Black
        {593, 0, 0, 0, 0},          // lone rook: -177 + 177
        {869, 276, 276, 276, 76},   // rook and three pawns against three pawns: -89 + 165
        {1000, 1000, 0, 0, 0},
        {5000, 4500, 0, 0, -150},   // weaker side above 3970: no growth
    };
    for (const Case& c : cases) {
        Position pos = fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        pos.whiteMaterial = c.whiteMaterial;
        pos.blackMaterial = c.blackMaterial;
        pos.whitePawnMaterial = c.whitePawns;
        pos.blackPawnMaterial = c.blackPawns;
        EXPECT_EQ(Evaluate::materialCorrection(pos), c.correction)
            << c.whiteMaterial << " " << c.blackMaterial;
    }
}

TEST(Evaluate, MaterialScoreIncludesMajorPieceImbalance) {
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 643},          // rook alone: 593 + 0 + 50
        {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", -643},
        {"r3k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 622},         // one major each: no imbalance
        {"rrr1k3/8/8/8/8/8/8/RR2K3 w - - 0 1", -503},     // two against three: +38
        {"rr2k3/8/8/8/8/8/8/RRR1K3 w - - 0 1", 503},
    };
    for (const Case& c : cases) {
        Evaluate::MaterialEntry me{};
        Evaluate::buildMaterialEntry(fen(c.fen), me);
        EXPECT_EQ(me.score, c.score) << c.fen;
    }
}

// The rook's table counts in proportion to the enemy pawns, up to six: a
// White rook on e7 (table 27) against one on e4 (table 0).
TEST(Evaluate, RookTableScalesWithEnemyPawns) {
    struct Case {
        const char* blackPawns;  // the 6th rank of the FEN
        int difference;
    };
    const Case cases[] = {{"8", 0}, {"ppp5", 13}, {"pppppp2", 27}, {"pppppppp", 27}};
    for (const Case& c : cases) {
        std::string pawns = c.blackPawns;
        Terms on7 = termsOf("7k/4R3/" + pawns + "/8/8/8/8/K7 w - - 0 1");
        Terms on4 = termsOf("7k/8/" + pawns + "/8/4R3/8/8/K7 w - - 0 1");
        EXPECT_EQ(on7.pieceSquare - on4.pieceSquare, c.difference) << pawns;
    }
}

// A queen boxed in on a1 by its own pieces counts no square (-5); on d5 it
// counts 26 (10), a2 being its own pawn. With the table values -10 and 6 the
// difference is 16 + 15.
TEST(Evaluate, QueenMobilityCountsFreeSquares) {
    Terms boxed = termsOf("8/8/7k/8/8/7K/PP6/QB6 w - - 0 1");
    Terms open = termsOf("8/8/7k/3Q4/8/7K/PP6/1B6 w - - 0 1");
    EXPECT_EQ(open.pieceSquare - boxed.pieceSquare, 31);
}

TEST(Evaluate, CastleScore) {
    struct Case {
        int castleWeight;
        const char* fen;
        int score;
    };
    const Case cases[] = {
        {1024, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},                // no rights
        {1024, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 14},              // 29 * 512 >> 10
        {1024, "4k2r/8/8/8/8/8/8/4K3 w k - 0 1", -14},
        {1024, "4k3/8/8/8/8/8/8/R1N1K3 w Q - 0 1", 9},             // one piece between: 341
        {1024, "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", 9},
        {1024, "4k3/8/8/8/8/8/8/R2QK3 w Q - 0 1", 9},
        {1024, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", 7},  // 256
        {1024, startFEN, 0},
        {1024, "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 14},          // the better side counts
        {333, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 1},                // e = 2
        {332, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0},                // e = 1
        {308, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0},
        {307, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0},                // e = 0
        {0, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0},                  // e negative: no term
        {0, "4k2r/8/8/8/8/8/8/4K3 w k - 0 1", 0},
    };
    for (const Case& c : cases) {
        Evaluate e;
        Evaluate::MaterialEntry me{};
        me.castleWeight = static_cast<std::int16_t>(c.castleWeight);
        e.materialEntry = &me;
        EXPECT_EQ(e.castleScore(fen(c.fen)), c.score) << c.castleWeight << " " << c.fen;
    }
}

TEST(Evaluate, CastleFactorTable) {
    struct Case {
        int pattern;
        int factor;
    };
    const Case cases[] = {
        {0x00, 10},  {0x6e, 10},         {0x01, 512}, {0x03, 341}, {0x07, 256},
        {0x0f, 204}, {0x80, 512},        {0xa0, 341}, {0xe0, 256}, {0x8f, 512},
        {0xef, 256}, {0x01 | 0x60, 512}, {0x0e | 0x80, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate::castleFactor[c.pattern], c.factor) << c.pattern;
}

TEST(Evaluate, KnightMobilityTable) {
    if constexpr (release101)
        GTEST_SKIP() << "the older release has no knight term";
    struct Case {
        const char* square;
        int row[9];
    };
    const Case cases[] = {
        {"a1", {-12, -4, 4, 12, 20, 28, 36, 44, 52}},  // 2 moves
        {"h8", {-12, -4, 4, 12, 20, 28, 36, 44, 52}},
        {"b1", {-12, -7, -2, 4, 9, 14, 20, 25, 30}},   // 3 moves
        {"g8", {-12, -7, -2, 4, 9, 14, 20, 25, 30}},
        {"c1", {-12, -8, -4, 0, 4, 8, 12, 16, 20}},    // 4 moves
        {"b2", {-12, -8, -4, 0, 4, 8, 12, 16, 20}},
        {"a4", {-12, -8, -4, 0, 4, 8, 12, 16, 20}},
        {"c2", {-12, -10, -7, -4, -2, 1, 4, 6, 9}},    // 6 moves
        {"b5", {-12, -10, -7, -4, -2, 1, 4, 6, 9}},
        {"c3", {-12, -10, -8, -6, -4, -2, 0, 2, 4}},   // 8 moves
        {"e5", {-12, -10, -8, -6, -4, -2, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        int sq = TextIO::parseSquare(c.square);
        for (int k = 0; k <= 8; k++)
            EXPECT_EQ(Evaluate::knightMobility[sq][k], c.row[k]) << c.square << " " << k;
    }
}

TEST(Evaluate, WhitePieceSquareTablesAreTurnedBlackOnes) {
    for (int p = Piece::WHITE_KING; p <= Piece::WHITE_PAWN; p++) {
        for (int sq = 0; sq < 64; sq++) {
            EXPECT_EQ(Position::pieceSquareTableMid[p][sq],
                      Position::pieceSquareTableMid[p + 6][63 - sq]);
            EXPECT_EQ(Position::pieceSquareTableEnd[p][sq],
                      Position::pieceSquareTableEnd[p + 6][63 - sq]);
        }
    }
}

// Scores do not depend on what the caches held before: cold, hot, and in
// another order, with each cached record equal to a freshly built one.
TEST_F(EvaluateCacheTest, CachesAreTransparent) {
    std::vector<Position> positions = allTestPositions();
    std::vector<int> cold;
    for (const Position& pos : positions)
        cold.push_back(evaluate(pos));

    Evaluate e;
    for (size_t i = 0; i < positions.size(); i++) {
        const Position& pos = positions[i];
        ASSERT_EQ(e.evaluatePosition(pos), cold[i]) << TextIO::toFEN(pos);
        Evaluate::MaterialEntry me{};
        Evaluate::buildMaterialEntry(pos, me);
        ASSERT_TRUE(sameMaterialEntry(*e.materialEntry, me)) << TextIO::toFEN(pos);
        Evaluate::PawnEntry pe{};
        e.computePawnHashEntry(pos, pe);
        ASSERT_TRUE(samePawnEntry(*e.pawnEntry, pe)) << TextIO::toFEN(pos);
    }

    Evaluate::initTables();
    for (size_t i = positions.size(); i-- > 0;)
        ASSERT_EQ(evaluate(positions[i]), cold[i]) << TextIO::toFEN(positions[i]);
}

// Positions with the same material share one record: a change to it shows in
// the other position's score, so it is not rebuilt.
TEST_F(EvaluateCacheTest, MaterialRecordIsSharedByTheSameMaterial) {
    if constexpr (release101)
        GTEST_SKIP() << "the older release has no material cache";
    Position a = fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Position b = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_EQ(a.materialId, b.materialId);
    int before = evaluate(b);
    Evaluate e;
    e.evaluatePosition(a);
    const_cast<Evaluate::MaterialEntry*>(e.materialEntry)->score += 1000;
    EXPECT_EQ(evaluate(b), before + 1000);
}

// Another material identifier in the same slot replaces the record, and the
// first position scores as before once it comes back.
TEST_F(EvaluateCacheTest, MaterialRecordIsReplacedOnACollision) {
    if constexpr (release101)
        GTEST_SKIP() << "the older release has no material cache";
    // Kings on a1 and h8; vary the number of pawns (0..8) and of knights,
    // bishops and rooks (0..2) of each side until two identifiers share a slot.
    const int counts[8] = {9, 9, 3, 3, 3, 3, 3, 3};
    const int pieces[8] = {Piece::WHITE_PAWN,   Piece::BLACK_PAWN,   Piece::WHITE_KNIGHT,
                           Piece::BLACK_KNIGHT, Piece::WHITE_BISHOP, Piece::BLACK_BISHOP,
                           Piece::WHITE_ROOK,   Piece::BLACK_ROOK};
    const int firstSquare[8] = {8, 48, 16, 40, 18, 42, 20, 44};
    std::vector<Position> built;
    std::vector<const Evaluate::MaterialEntry*> slots;
    const Position* first = nullptr;
    const Position* second = nullptr;
    built.reserve(9 * 9 * 729);
    for (int code = 0; code < 9 * 9 * 729 && second == nullptr; code++) {
        Position pos;
        pos.setPiece(0, Piece::WHITE_KING);
        pos.setPiece(63, Piece::BLACK_KING);
        int rest = code;
        for (int k = 0; k < 8; k++) {
            for (int i = 0; i < rest % counts[k]; i++)
                pos.setPiece(firstSquare[k] + i, pieces[k]);
            rest /= counts[k];
        }
        built.push_back(pos);
        Evaluate e;
        e.evaluatePosition(built.back());
        for (size_t j = 0; j < slots.size(); j++)
            if (slots[j] == e.materialEntry && built[j].materialId != pos.materialId) {
                first = &built[j];
                second = &built.back();
            }
        slots.push_back(e.materialEntry);
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->materialId, second->materialId);

    Evaluate::initTables();
    Evaluate e;
    int score = e.evaluatePosition(*first);
    const Evaluate::MaterialEntry* slot = e.materialEntry;
    EXPECT_EQ(slot->id, first->materialId);
    e.evaluatePosition(*second);
    EXPECT_EQ(e.materialEntry, slot);
    EXPECT_EQ(slot->id, second->materialId);
    EXPECT_EQ(e.evaluatePosition(*first), score);
    EXPECT_EQ(slot->id, first->materialId);
}

// Material whose identifier also names other material (nine pawns weigh a
// rook, eight bishops a queen, two knights, five rooks and six pawns) gets a
// record of its own: in either order, neither position reads or replaces the
// other's record, and the cache keeps the record of the material its
// identifier names.
TEST_F(EvaluateCacheTest, MaterialTheIdentifierCannotNameHasARecordOfItsOwn) {
    if constexpr (release101)
        GTEST_SKIP() << "the older release has no material cache";
    struct Case {
        const char* named;
        const char* other;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1"},
        {"7k/8/8/8/8/NNRRRRR1/PPPPPP2/Q3K3 w - - 0 1", "4k3/8/8/8/8/8/BBBBBBBB/4K3 w - - 0 1"},
        {"b3k3/ppppppp1/rrrrr3/8/8/8/8/7K b - - 0 1", "n3k3/nnnnnnnn/8/8/8/8/8/4K3 b - - 0 1"},
        // Eleven queens and more spill into Black's pawn digit.
        {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/RRRPPP2/NNNNNRRR/QQQQQQQN/QQQQK3 w - - 0 1"},
    };
    auto inCache = [](const Evaluate::MaterialEntry* entry) {
        return entry >= Evaluate::materialHashTable.data() &&
               entry < Evaluate::materialHashTable.data() + Evaluate::materialHashTable.size();
    };
    for (const Case& c : cases) {
        const Position named = fen(c.named);
        const Position other = fen(c.other);
        ASSERT_EQ(named.materialId, other.materialId) << c.other;
        ASSERT_TRUE(named.materialIdIsExact()) << c.named;
        ASSERT_FALSE(other.materialIdIsExact()) << c.other;
        Evaluate::initTables();
        const int namedScore = evaluate(named);
        Evaluate::initTables();
        const int otherScore = evaluate(other);

        for (bool namedFirst : {true, false}) {
            Evaluate::initTables();
            Evaluate e;
            const Position& first = namedFirst ? named : other;
            const Position& second = namedFirst ? other : named;
            e.evaluatePosition(first);
            e.evaluatePosition(second);
            EXPECT_EQ(e.evaluatePosition(named), namedScore) << c.named;
            const Evaluate::MaterialEntry* slot = e.materialEntry;
            EXPECT_TRUE(inCache(slot)) << c.named;
            EXPECT_EQ(e.evaluatePosition(other), otherScore) << c.other;
            EXPECT_FALSE(inCache(e.materialEntry)) << c.other;
            Evaluate::MaterialEntry fresh{};
            Evaluate::buildMaterialEntry(other, fresh);
            EXPECT_TRUE(sameMaterialEntry(*e.materialEntry, fresh)) << c.other;
            Evaluate::buildMaterialEntry(named, fresh);
            EXPECT_TRUE(sameMaterialEntry(*slot, fresh)) << c.named;
        }
    }
}

TEST_F(EvaluateCacheTest, PawnRecordIsSharedByTheSamePawns) {
    Position a = fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Position b = fen("r2qkb1r/pppp1ppp/2b2n2/4p3/4P3/2N5/PPPP1PPP/R1BQKB1R b KQkq - 4 4");
    ASSERT_EQ(a.pawnHashKey, b.pawnHashKey);
    int before = evaluate(b);
    Evaluate e;
    e.evaluatePosition(a);
    e.pawnEntry->score += 1000;
    EXPECT_EQ(evaluate(b), before - 1000);  // Black to move
}

// The pawn-shield record is found by comparing the table before and after an
// evaluation; positions with the same kings and pawns share it.
TEST_F(EvaluateCacheTest, KingSafetyRecordIsSharedBySameKingsAndPawns) {
    Position a = fen("r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 6");
    Position b = fen("r2q1rk1/pppp1ppp/2n2n2/2b1p3/2B1P1b1/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 6");
    ASSERT_EQ(a.pawnHashKey, b.pawnHashKey);
    int before = evaluate(b);
    Evaluate::initTables();
    std::vector<Evaluate::KingSafetyEntry> snapshot = Evaluate::kingSafetyHashTable;
    evaluate(a);
    Evaluate::KingSafetyEntry* changed = nullptr;
    int changes = 0;
    for (size_t i = 0; i < snapshot.size(); i++) {
        if (snapshot[i].key != Evaluate::kingSafetyHashTable[i].key) {
            changed = &Evaluate::kingSafetyHashTable[i];
            changes++;
        }
    }
    ASSERT_EQ(changes, 1);
    Evaluate::MaterialEntry me{};
    Evaluate::buildMaterialEntry(b, me);
    ASSERT_EQ(me.kingSafetyWeight, 1024);
    changed->score += 1000;
    EXPECT_EQ(evaluate(b), before + 1000);
}

// Many Black queens push the material identifier past 2^31; the slot index
// must still come out in range (the sanitizer build checks the arithmetic).
TEST_F(EvaluateCacheTest, MaterialIdentifierBeyondSignedRange) {
    Position pos = fen("qqqqqqk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1");
    Evaluate e;
    int score = e.evaluatePosition(pos);
    EXPECT_LT(score, 0);
    EXPECT_EQ(score, evaluate(mirrored(pos)));
    if constexpr (!release101) {
        EXPECT_LT(pos.materialId, 0);
        EXPECT_EQ(e.materialEntry->id, pos.materialId);
    }
}

// Each record sits at the slot its key names: the material identifier mixed
// with its upper half (wrapping, for identifiers past 2^31 as well), the low
// 16 bits of the pawn key, the low 15 bits of the kings-and-pawns key.
TEST_F(EvaluateCacheTest, RecordsSitAtTheirKeysSlots) {
    struct Case {
        const char* fen;
        int materialId;
        int materialSlot;
    };
    const Case cases[] = {
        {startFEN, 501030365, 9676},
        {"qqqqqqk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", -1973281315, 15987},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1, 1},
        {"4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1", 65545, 7748},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        Evaluate e;
        e.evaluatePosition(pos);
        EXPECT_EQ(e.pawnEntry, &Evaluate::pawnHashTable[pos.pawnHashKey & 0xffff]) << c.fen;
        if constexpr (!release101) {
            ASSERT_EQ(pos.materialId, c.materialId) << c.fen;
            EXPECT_EQ(e.materialEntry, &Evaluate::materialHashTable[c.materialSlot]) << c.fen;
        }
    }
    // King safety is computed only with enough material on the board.
    Position pos = fen(startFEN);
    Evaluate e;
    e.evaluatePosition(pos);
    U64 key = Position::pieceSquareKeys[Piece::WHITE_KING][pos.whiteKingSquare] ^
              Position::pieceSquareKeys[Piece::BLACK_KING][pos.blackKingSquare] ^ pos.pawnHashKey;
    EXPECT_EQ(Evaluate::kingSafetyHashTable[key & 0x7fff].key, key);
}
