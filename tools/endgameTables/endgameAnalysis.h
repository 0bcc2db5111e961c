#pragma once

// Builds the three endgame tables that the evaluation reads, in exactly the
// layout the evaluation indexes them by. The method is described at the top
// of endgameAnalysis.cpp. Each call starts from nothing and is deterministic.

#include <cstdint>
#include <vector>

namespace endgameAnalysis {

// King and pawn against king, by the simplified promotion rules (24576 bytes).
std::vector<uint8_t> buildKpkTable();

// King and rook against king and pawn (24576 bytes).
std::vector<uint8_t> buildKrkpTable(int threads);

// King, rook and pawn against king and rook (3072 masks of Black king squares).
// Needs some hundreds of megabytes and a few minutes.
std::vector<uint64_t> buildKrpkrTable(int threads);

} // namespace endgameAnalysis
