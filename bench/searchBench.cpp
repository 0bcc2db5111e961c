// Search speed: fixed-depth searches of the benchmark positions, each with a
// fresh transposition table of the UCI default size and a fresh history
// table. The node total is also a signature of the search's behaviour: the
// same on every build, changed only by a change of behaviour.
// Usage: search_bench [depth]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchPositions.h"
#include "evaluate.h"
#include "history.h"
#include "moveGen.h"
#include "position.h"
#include "search.h"
#include "textio.h"
#include "transpositionTable.h"

int main(int argc, char** argv) {
    initBoardTables();
    Evaluate::initTables();
    const int depth = argc > 1 ? std::atoi(argv[1]) : 10;

    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const char* fen : BenchPositions::fens) {
        const Position root = TextIO::fromFEN(fen);
        TranspositionTable tt(20); // 2^20 entries of 16 bytes: the default 16 MB
        HistoryTable ht;
        std::vector<std::uint64_t> keys(200, 0);
        Search search(root, keys, 0, tt, ht);

        Position pos = root;
        MoveGen::MoveList moves;
        MoveGen::pseudoLegalMoves(pos, moves);
        MoveGen::keepLegal(pos, moves);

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
