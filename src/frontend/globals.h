#pragma once

#include <string>

// Program-wide strings set once by initGlobals and read-only afterwards.
extern std::string programName;      // "Vornik 1.02 ZQ 64-bit" and the like
extern std::string startPositionFEN; // the initial chess position

// Builds every start-up table and string in the program's fixed order. main
// runs it first, before choosing a mode; tests that need the whole program's
// tables run it too.
void initGlobals();

// Builds programName from the release and the target's pointer width.
void initProgramName();
