#pragma once

// The text console of the console game: the loop that shows the game and asks
// the player to move for a command, and the console's own commands "help",
// "uci" and "testsuite" (which measures the computer player on a file of
// positions with expected best moves).

#include <memory>
#include <string>

#include "game.h"
#include "players.h"

class TUIGame : public Game {
public:
    TUIGame(std::shared_ptr<Player> whitePlayer, std::shared_ptr<Player> blackPlayer);

    // Runs until the player to move answers "quit".
    void play();

    bool handleCommand(const std::string& cmd) override;

    static void showHelp();

    // args: a file name, a blank and the search time per position in ms.
    // Reports every outcome on standard output; changes only the computer
    // player's transposition table.
    void runTestSuite(const std::string& args);

    // The evaluation line's number: White's view in pawns, two decimals.
    static std::string evalText(int sideToMoveScore, bool whiteToMove);
};
