// Move ordering: capture scores with exchange correction, killers of this ply
// and two plies up, history scores, the hash move first, and selection.

#include "search.h"

#include "moveGen.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// White: Ke1 Qd2 Nc4 e4 b7. Black: Ke8 Ra8 Rb6 d5 g5 h6.
// exd5 wins a pawn, Nxb6 takes a dearer piece, Qxg5 loses the queen for a
// pawn, bxa8 promotes with capture, b8 promotes onto a square the rook holds.
const char* const fixtureFEN = "r3k3/1P6/1r5p/3p2p1/2N1P3/8/3Q4/4K3 w - - 0 1";

struct OrderingFixture : ::testing::Test {
    Position pos = TextIO::fromFEN(fixtureFEN);
    TranspositionTable tt{10};
    HistoryTable ht;
    Search search{pos, std::vector<std::uint64_t>(200, 0), 0, tt, ht};
    MoveGen::MoveList moves;

    OrderingFixture() { MoveGen::pseudoLegalMoves(pos, moves); }

    int scoreAt(int ply, const std::string& uci) {
        MoveGen::MoveList scored = moves;
        search.scoreMoves(scored, ply, 0);
        for (int i = 0; i < scored.count; i++)
            if (TextIO::uciMoveString(scored.moves[i]) == uci)
                return scored.moves[i].score;
        ADD_FAILURE() << "no move " << uci;
        return 0;
    }

    static int packed(const Move& m) { return m.from + 64 * m.to + 4096 * m.promotion; }
    Move move(const std::string& uci) {
        for (int i = 0; i < moves.count; i++)
            if (TextIO::uciMoveString(moves.moves[i]) == uci)
                return moves.moves[i];
        ADD_FAILURE() << "no move " << uci;
        return Move();
    }
};

TEST_F(OrderingFixture, CapturesAndPromotions) {
    struct Case {
        const char* move;
        int score;
    } cases[] = {
        {"e4d5", 100 * (8 * 1 - 1 + 100)},  // equal pawns, exchange wins: + 100
        {"c4b6", 100 * (8 * 3 - 2 + 100)},  // knight takes rook: no exchange check
        {"d2g5", 100 * (8 * 1 - 4 - 50)},   // queen for a pawn: losing
        {"b7a8q", 100 * (8 * 3 - 1 + 100)}, // capturing promotion
        {"b7a8n", 100 * (8 * 3 - 1 + 100)},
        {"b7b8q", -5100},                   // promotion that loses the pawn
        {"e1f1", 0},                        // quiet, empty history
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreAt(3, c.move), c.score) << c.move;
}

TEST_F(OrderingFixture, KillersOfThisPlyAndTwoPliesUp) {
    const int kf1 = packed(move("e1f1"));
    const int kd1 = packed(move("e1d1"));
    search.storeKiller(kf1, 3);
    search.storeKiller(kd1, 3);
    search.storeKiller(kd1, 3); // already the newer killer: nothing shifts
    EXPECT_EQ(search.killer(3, 0), kd1);
    EXPECT_EQ(search.killer(3, 1), kf1);

    EXPECT_EQ(scoreAt(3, "e1d1"), 54);
    EXPECT_EQ(scoreAt(3, "e1f1"), 53);
    EXPECT_EQ(scoreAt(5, "e1d1"), 52);
    EXPECT_EQ(scoreAt(5, "e1f1"), 51);
    EXPECT_EQ(scoreAt(4, "e1d1"), 0);
    EXPECT_EQ(scoreAt(1, "e1d1"), 0);

    // At the top of the table only the killers two plies up count; beyond it none.
    search.storeKiller(kf1, Search::maxPly - 2);
    search.storeKiller(kd1, Search::maxPly); // outside the table: ignored
    EXPECT_EQ(scoreAt(Search::maxPly, "e1f1"), 52);
    EXPECT_EQ(scoreAt(Search::maxPly + 1, "e1f1"), 0);
    EXPECT_EQ(scoreAt(Search::maxPly + 2, "e1f1"), 0);
    EXPECT_EQ(scoreAt(Search::maxPly + 2, "e1d1"), 0);
}

TEST_F(OrderingFixture, CapturesTakeKillerBonusesByFullKey) {
    search.storeKiller(packed(move("c4b6")), 2);
    search.storeKiller(packed(move("b7a8q")), 2);
    EXPECT_EQ(scoreAt(2, "c4b6"), 12200 + 53);
    EXPECT_EQ(scoreAt(2, "b7a8q"), 12300 + 54);
    EXPECT_EQ(scoreAt(2, "b7a8n"), 12300); // another promotion piece: no killer
}

TEST_F(OrderingFixture, HistoryScoresQuietMoves) {
    ht.recordGood(Piece::WHITE_KING, 5, 24);
    ht.recordBad(Piece::WHITE_KING, 3, 24);
    EXPECT_EQ(scoreAt(7, "e1f1"), 49);
    EXPECT_EQ(scoreAt(7, "e1d1"), 0);
    // Only the first entries keep their scores when scoring starts later.
    MoveGen::MoveList scored = moves;
    for (int i = 0; i < scored.count; i++)
        scored.moves[i].score = -777;
    search.scoreMoves(scored, 7, 2);
    EXPECT_EQ(scored.moves[0].score, -777);
    EXPECT_EQ(scored.moves[1].score, -777);
    for (int i = 2; i < scored.count; i++)
        EXPECT_NE(scored.moves[i].score, -777);
}

TEST_F(OrderingFixture, HashMoveGoesFirst) {
    MoveGen::MoveList list = moves;
    for (int i = 0; i < list.count; i++)
        list.moves[i].score = i;
    const Move first = list.moves[0];
    const Move third = list.moves[3];

    MoveGen::MoveList unchanged = list;
    EXPECT_FALSE(search.hashMoveFirst(unchanged, Move(0, 63, 0)));
    for (int i = 0; i < list.count; i++) {
        EXPECT_EQ(unchanged.moves[i], list.moves[i]);
        EXPECT_EQ(unchanged.moves[i].score, list.moves[i].score);
    }

    EXPECT_TRUE(search.hashMoveFirst(list, third));
    EXPECT_EQ(list.moves[0], third);
    EXPECT_EQ(list.moves[0].score, 10000);
    EXPECT_EQ(list.moves[3], first); // the former first takes its place, with its score
    EXPECT_EQ(list.moves[3].score, 0);
    EXPECT_EQ(list.moves[1].score, 1);

    EXPECT_TRUE(search.hashMoveFirst(list, third));
    EXPECT_EQ(list.moves[0], third);
    EXPECT_EQ(list.moves[3], first);
}

TEST(PickNextMove, HighestFirstEarliestAmongEquals) {
    MoveGen::MoveList list;
    const int scores[] = {5, 7, 3, 7, 9, 9};
    for (int i = 0; i < 6; i++) {
        list.addMove(i, i + 8, 0);
        list.moves[i].score = scores[i];
    }
    // Expected order of from-squares after selecting at every position: the
    // swaps make it differ from a stable sort (3 comes before 1).
    const int expected[] = {4, 5, 3, 1, 0, 2};
    for (int i = 0; i < 6; i++) {
        Search::pickNextMove(list, i);
        EXPECT_EQ(list.moves[i].from, expected[i]) << "position " << i;
    }
    // A selection at the best already in place changes nothing.
    Search::pickNextMove(list, 5);
    EXPECT_EQ(list.moves[5].from, 2);
}

} // namespace
