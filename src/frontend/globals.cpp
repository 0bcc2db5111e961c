#include "globals.h"

// The start-up routine that fills programName belongs with main; the literals
// here are the values both strings start from.
std::string programName;
std::string startPositionFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
