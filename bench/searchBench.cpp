// Search speed: fixed-depth searches of ten fixed positions, each with a
// fresh transposition table of the UCI default size and a fresh history
// table. The node total is also a signature of the search's behaviour: the
// same on every build, changed only by a change of behaviour.
// Usage: search_bench [depth]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "evaluate.h"
#include "history.h"
#include "moveGen.h"
#include "position.h"
#include "search.h"
#include "textio.h"
#include "transpositionTable.h"

namespace {

// Openings, middle games with both kings under attack, and endgames that
// reach the special endgame rules. Changing the set changes every result.
const char* const fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1P2PNP1/PBPNQPBP/R4RK1 w - - 0 12",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/8/2KP4/8/8/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 b - - 0 40",
};

} // namespace

int main(int argc, char** argv) {
    initBoardTables();
    Evaluate::initTables();
    const int depth = argc > 1 ? std::atoi(argv[1]) : 10;

    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const char* fen : fens) {
        const Position root = TextIO::fromFEN(fen);
        TranspositionTable tt(20); // 2^20 entries of 16 bytes: the default 16 MB
        HistoryTable ht;
        std::vector<std::uint64_t> keys(200, 0);
        Search search(root, keys, 0, tt, ht);

        Position pos = root;
        const MoveGen::MoveList moves = MoveGen::legalMoves(pos);

        tt.nextGeneration();
        const auto start = std::chrono::steady_clock::now();
        const Move best = search.findBestMove(moves, depth, -1, false);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalSeconds += seconds;
        totalNodes += search.getTotalNodes();
        std::printf("search %-6s %6d %12llu nodes %.3f s  %s\n",
                    TextIO::uciMoveString(best).c_str(), best.score,
                    static_cast<unsigned long long>(search.getTotalNodes()), seconds, fen);
    }
    std::printf("search depth %d: %llu nodes in %.3f s, %.3f Mnodes/s\n", depth,
                static_cast<unsigned long long>(totalNodes), totalSeconds,
                totalNodes / totalSeconds / 1e6);
    return 0;
}
