// Evaluation speed: static evaluations per second over the positions one and
// two plies below each benchmark position, visited in generation order. The
// evaluation caches stay warm from round to round, as they do in a search.
// Usage: eval_bench [rounds]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchPositions.h"
#include "evaluate.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

MoveGen::MoveList legalMoves(Position& pos) {
    MoveGen::MoveList moves;
    MoveGen::pseudoLegalMoves(pos, moves);
    MoveGen::keepLegal(pos, moves);
    return moves;
}

// Every position one and two plies below the benchmark positions, collected
// once so that the timed loop does nothing but evaluate.
std::vector<Position> collectPositions() {
    std::vector<Position> positions;
    for (const char* fen : BenchPositions::fens) {
        Position pos = TextIO::fromFEN(fen);
        positions.push_back(pos);
        MoveGen::MoveList moves = legalMoves(pos);
        for (int i = 0; i < moves.count; i++) {
            UndoInfo u;
            pos.makeMove(moves.moves[i], u);
            positions.push_back(pos);
            MoveGen::MoveList replies = legalMoves(pos);
            for (int j = 0; j < replies.count; j++) {
                UndoInfo u2;
                pos.makeMove(replies.moves[j], u2);
                positions.push_back(pos);
                pos.unmakeMove(replies.moves[j], u2);
            }
            pos.unmakeMove(moves.moves[i], u);
        }
    }
    return positions;
}

} // namespace

int main(int argc, char** argv) {
    initBoardTables();
    Evaluate::initTables();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::vector<Position> positions = collectPositions();

    Evaluate eval;
    std::int64_t checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; r++)
        for (const Position& pos : positions)
            checksum += eval.evaluatePosition(pos);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double calls = static_cast<double>(rounds) * static_cast<double>(positions.size());

    // The checksum ties the result to the evaluation it measured.
    std::printf("eval positions %zu rounds %d checksum %lld\n", positions.size(), rounds,
                static_cast<long long>(checksum));
    std::printf("eval %.0f calls in %.3f s, %.3f Mcalls/s\n", calls, seconds, calls / seconds / 1e6);
    return 0;
}
