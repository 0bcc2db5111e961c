#pragma once

// Positions from deterministic random games: a spread of openings, middle
// games and endings for tests and benchmarks that want many ordinary
// positions. The same seed gives the same positions on every build.

#include <random>
#include <vector>

#include "moveGen.h"
#include "position.h"
#include "textio.h"

// Every position of games random games from the start position, each ending
// after maxPlies moves or at mate or stalemate.
inline std::vector<Position> randomGamePositions(int games, int maxPlies, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Position> out;
    for (int g = 0; g < games; g++) {
        Position pos = TextIO::fromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        for (int ply = 0; ply < maxPlies; ply++) {
            out.push_back(pos);
            MoveGen::MoveList list;
            if (MoveGen::sideToMoveInCheck(pos))
                MoveGen::checkEvasions(pos, list);
            else
                MoveGen::pseudoLegalMoves(pos, list);
            MoveGen::keepLegal(pos, list);
            if (list.count == 0)
                break;
            UndoInfo u;
            pos.makeMove(list.moves[rng() % list.count], u);
        }
    }
    return out;
}
