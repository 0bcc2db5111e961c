// Perft: the number of legal move paths of a given length, compared with the
// published counts of well-known positions. Every node generates its legal
// moves (pseudo-legal moves filtered by keepLegal); the last ply is counted
// without making its moves. Any generator, legality or make/unmake fault in
// these trees changes a count.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "moveGen.h"
#include "perft.h"
#include "position.h"
#include "textio.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

// Depths chosen so that the whole table runs in well under a second natively.
const PerftCase perftCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"rookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"promotionsMirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

class Perft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(Perft, MatchesPublishedCount) {
    const PerftCase& c = GetParam();
    Position pos = TextIO::fromFEN(c.fen);
    const std::string fenBefore = TextIO::toFEN(pos);
    const U64 keyBefore = pos.hashKey;
    EXPECT_EQ(perft(pos, c.depth), c.nodes);
    // Every make was undone exactly.
    EXPECT_EQ(TextIO::toFEN(pos), fenBefore);
    EXPECT_EQ(pos.hashKey, keyBefore);
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, Perft, ::testing::ValuesIn(perftCases),
                         [](const ::testing::TestParamInfo<PerftCase>& info) { return info.param.name; });

// Shallow counts of every position, so that a fault shows at the depth where
// it first appears.
TEST(Perft, ShallowCounts) {
    struct Shallow {
        const char* fen;
        std::uint64_t nodes[3]; // depths 1, 2, 3
    };
    const Shallow cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
    };
    for (const Shallow& c : cases) {
        Position pos = TextIO::fromFEN(c.fen);
        for (int d = 1; d <= 3; d++)
            EXPECT_EQ(perft(pos, d), c.nodes[d - 1]) << c.fen << " depth " << d;
    }
}

} // namespace
