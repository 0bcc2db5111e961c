// Test-suite files: the console's "testsuite" runner reads a file of lines
// "FEN bm MOVES;" and searches each position. Whatever the file holds, the run
// must end with a result or one of its error lines, never with a crash, a hang
// or an exception that escapes. Each search is given 0 ms, so it stops at its
// first time check.

#include <cstdint>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "players.h"
#include "tuiGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    // One game for the whole process: the runner changes only the computer
    // player's transposition table, which it empties before every position.
    static TUIGame game(std::make_shared<HumanPlayer>(), std::make_shared<ComputerPlayer>());
    Fuzz::writeScratchFile(data, size);
    game.runTestSuite(Fuzz::scratchFile() + " 0");
    return 0;
}
