// Perft speed: legal move paths per second from two well-known positions,
// counting the last ply without making its moves (as "go perft" does).
// Usage: perft_bench [startDepth [kiwipeteDepth]]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../tests/board/perft.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

void run(const char* name, const char* fen, int depth) {
    Position pos = TextIO::fromFEN(fen);
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes = perft(pos, depth);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-9s depth %d: %llu nodes in %.3f s, %.1f Mnodes/s\n", name, depth,
                static_cast<unsigned long long>(nodes), seconds, nodes / seconds / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    initBoardTables();
    const int startDepth = argc > 1 ? std::atoi(argv[1]) : 6;
    const int kiwipeteDepth = argc > 2 ? std::atoi(argv[2]) : 5;
    run("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", startDepth);
    run("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", kiwipeteDepth);
    return 0;
}
