// Evaluation speed: static evaluations per second over a fixed set of
// positions (deterministic random games from the start position), once with
// the caches emptied before the pass and then with them warm.
// Usage: evaluate_bench [passes]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/search/randomGames.h"
#include "evaluate.h"
#include "position.h"

namespace {

void run(const char* name, const std::vector<Position>& positions, int passes, bool cold) {
    Evaluate e;
    long long sum = 0;
    double seconds = 0;
    for (int p = 0; p < passes; p++) {
        if (cold)
            Evaluate::initTables();
        const auto start = std::chrono::steady_clock::now();
        for (const Position& pos : positions)
            sum += e.evaluatePosition(pos);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double evals = static_cast<double>(positions.size()) * passes;
    std::printf("%-5s %.0f evaluations in %.3f s, %.2f M/s (checksum %lld)\n", name, evals, seconds,
                evals / seconds / 1e6, sum);
}

} // namespace

int main(int argc, char** argv) {
    initBoardTables();
    Evaluate::initTables();
    const int passes = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::vector<Position> positions = randomGamePositions(200, 200, 2024);
    run("cold", positions, passes, true);
    run("warm", positions, passes, false);
    return 0;
}
