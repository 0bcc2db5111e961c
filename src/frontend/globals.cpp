#include "globals.h"

#include <iostream>

#include "bitBoard.h"
#include "book.h"
#include "evaluate.h"
#include "position.h"
#include "release.h"

std::string programName;
std::string startPositionFEN;

// The program's start-up, in its fixed order. Later steps read earlier ones:
// the evaluation tables use the bitboard tables, and a Position's key needs
// the hash keys, so nothing here may be reordered.
void initGlobals() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static std::ios_base::Init streams;     // 1. the standard streams
    BitBoard::staticInitialize();           // 2. attack and magic tables
    Book::staticInitialize();               // 3, 4. empty book, clock-seeded generator
    initProgramName();                      // 5.
    Evaluate::initTables();                 // 6. white piece-square tables, caches
    Position::initHashKeys();               // 7.
    startPositionFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"; // 8.
}

void initProgramName() {
    std::string name = release101 ? "Vornik 1.01 ZQ" : "Vornik 1.02 ZQ";
    name += sizeof(void*) == 8 ? " 64-bit" : " 32-bit";
    programName = name;
}
