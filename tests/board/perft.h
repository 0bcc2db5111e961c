#pragma once

// Perft: the number of legal move paths of a given length. Every node
// generates its legal moves (pseudo-legal moves filtered by keepLegal); the
// last ply is counted without making its moves. Shared by the perft tests and
// the perft benchmark, so that the benchmark times the code the tests check.

#include <cstdint>

#include "moveGen.h"
#include "position.h"

inline std::uint64_t perft(Position& pos, int depth) {
    MoveGen::MoveList moves;
    MoveGen::pseudoLegalMoves(pos, moves);
    MoveGen::keepLegal(pos, moves);
    if (depth <= 1)
        return depth == 1 ? moves.count : 1;
    std::uint64_t nodes = 0;
    for (int i = 0; i < moves.count; i++) {
        UndoInfo u;
        pos.makeMove(moves.moves[i], u);
        nodes += perft(pos, depth - 1);
        pos.unmakeMove(moves.moves[i], u);
    }
    return nodes;
}
