// Vornik: a UCI chess engine, a console game ("txt") and a search-tree log
// browser ("tree FILE"), chosen by the exact command-line words.
#include <cstring>
#include <memory>

#include "globals.h"
#include "players.h"
#include "treeLogReader.h"
#include "tuiGame.h"
#include "uciLoop.h"

int main(int argc, char* argv[]) {
    initGlobals();
    if (argc == 2 && std::strcmp(argv[1], "txt") == 0) {
        // The console game: a human as White against the computer, whose
        // table is made larger than a computer player's default.
        auto human = std::make_shared<HumanPlayer>();
        auto computer = std::make_shared<ComputerPlayer>();
        computer->tt.resize(21);
        auto game = std::make_unique<TUIGame>(human, computer);
        game->play();
    } else if (argc == 3 && std::strcmp(argv[1], "tree") == 0) {
        TreeLogReader::run(argv[2]);
    } else {
        UciLoop::run(false);
    }
    return 0;
}
