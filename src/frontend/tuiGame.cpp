/*
 * Plays a chess game on the console, one round per command: it shows the last move, the
 * evaluation, the board and any game state text, then asks the player to move for a line and
 * passes it on for execution. A command is offered to the base class first and to the console's
 * own set after that. Two of the console's commands leave the usual round: one hands the process
 * to the UCI loop, the other searches a file of test positions with the computer player and keeps
 * a running count of those solved.
 */
#include "tuiGame.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

#include "chessParseError.h"
#include "evaluate.h"
#include "textio.h"
#include "uciLoop.h"
#include "util.h"

TUIGame::TUIGame(std::shared_ptr<Player> white, std::shared_ptr<Player> black)
    : Game(std::move(white), std::move(black)) {}

std::string TUIGame::evalText(int sideToMoveScore, bool whiteToMove) {
    // The sign is applied to the integer, so a zero score never reads "-0.00".
    const int whiteScore = sideToMoveScore * (whiteToMove ? 1 : -1);
    std::ostringstream s;
    // Dividing by 100.0 keeps the hundredths: a score of 35 with Black to move has become -35 here
    // and prints as "-0.35".
    s << std::fixed << std::setprecision(2) << whiteScore / 100.0;
    return s.str();
}

void TUIGame::play() {
    handleCommand("new");
    std::vector<Position> history;
    while (true) {
        if (currentMove > 0) {
            // The move is taken back on a copy, because its text, its number and the side that
            // played it all belong to the position before it; pos itself must stay as it is.
            Position before(pos);
            const Move& m = moveList[currentMove - 1];
            before.unmakeMove(m, uiInfoList[currentMove - 1]);
            std::cout << "Last move: " << before.fullMoveNumber << (before.whiteToMove ? "." : "...")
                      << " " << TextIO::moveString(before, m, false)
                      << (lastMoveOfferedDraw() ? " (offer draw)" : "") << std::endl;
        }
        Evaluate eval;
        std::cout << "Eval: " << evalText(eval.evaluatePosition(pos), pos.whiteToMove)
                  << std::endl;
        std::cout << TextIO::boardString(pos) << std::flush;
        // Asked once: every call generates the legal moves again.
        const int state = getGameState();
        const std::string stateText = gameStateText(state);
        if (!stateText.empty())
            std::cout << stateText << std::endl;
        // This precedes the choice of toMove, so that the player asked below is the one it leaves
        // to move.
        if (state != GAME_ALIVE)
            ensureHumanToMove();

        // Looked up anew each round, since a command may have changed the side to move or swapped
        // the players.
        Player& toMove = pos.whiteToMove ? *whitePlayer : *blackPlayer;
        recentPositions(history);
        const std::string cmd = toMove.nextCommand(pos, lastMoveOfferedDraw(), history);
        if (cmd == "quit")
            return;
        if (!processInput(cmd))
            std::cout << "Invalid move: " << cmd << std::endl;
    }
}

// True means the command was recognised, not that it succeeded: a test suite with an unreadable
// time still returns true.
bool TUIGame::handleCommand(const std::string& cmd) {
    if (Game::handleCommand(cmd))
        return true;
    // The blank belongs to the prefix, so a bare "testsuite" is not recognised.
    if (hasPrefix(cmd, "testsuite ")) {
        runTestSuite(cmd.substr(cmd.find(' ') + 1));
        return true;
    }
    if (cmd == "uci") {
        // The console does not come back: the UCI loop takes over the process.
        whitePlayer.reset();
        blackPlayer.reset();
        UciLoop::run(true);
        // Returning instead would lead back into play(), which would go on to use the players
        // released above.
        std::exit(0);
    }
    if (cmd == "help") {
        showHelp();
        return true;
    }
    return false;
}

void TUIGame::showHelp() {
    static const char* const lines[] = {
        "Enter a move, or one of the following special commands:",
        "  new             - Start a new game",
        "  undo            - Undo last half-move",
        "  redo            - Redo next half-move",
        "  swap            - Swap sides",
        "  go              - Same as swap",
        "  list            - List all moves in current game",
        "  setpos FEN      - Set a position using a FEN string",
        "  getpos          - Print current position in FEN notation",
        "  draw rep [move] - Claim draw by repetition",
        "  draw 50 [move]  - Claim draw by 50-move rule",
        "  draw offer move - Play move and offer draw",
        "  draw accept     - Accept a draw offer",
        "  resign          - Resign the current game",
        "  testsuite filename maxtime",
        "  book on|off     - Turn opening book on/off",
        "  time t          - Set computer thinking time, ms",
        "  perft d         - Run perft test to depth d",
        "  uci             - Switch to uci protocol.",
        "  help            - Show this help",
        "  quit            - Terminate program",
    };
    for (const char* line : lines)
        std::cout << line << std::endl;
}

void TUIGame::runTestSuite(const std::string& args) {
    // The first blank ends the file name, so the name cannot contain one; everything after it must
    // read as the time.
    const std::size_t blank = args.find(' ');
    if (blank == std::string::npos)
        return;
    const std::string fileName = args.substr(0, blank);
    const std::string timeText = args.substr(blank + 1);
    int timeMillis = 0;
    if (!stringToInt(timeText, timeMillis)) {
        std::cout << "Error parsing number: " << timeText << std::endl;
        return;
    }

    int lineNo = 0;
    try {
        // A file that cannot be opened and the end of the file both raise the
        // stream failure; that is how every run ends that is not cut short.
        std::ifstream file;
        // Set before open() so that a failed open throws too. The end-of-file bit is left out: a
        // last line without a line end is still processed, and the read after it throws.
        file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
        file.open(fileName);

        // White's player is taken unless it is human, so with two computer players White's is the
        // one measured.
        std::shared_ptr<Player> player = whitePlayer->isHuman() ? blackPlayer : whitePlayer;
        auto* computer = dynamic_cast<ComputerPlayer*>(player.get());
        if (computer == nullptr) {
            std::cout << "No computer player available" << std::endl;
            return;
        }

        int solved = 0;
        int tried = 0;
        std::string line;
        while (true) {
            std::getline(file, line);
            // Skipped lines count as well, so the number reported matches the line in the file.
            lineNo++;
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t bm = line.find(" bm ");
            const std::size_t end = line.find(';', bm); // also npos when bm is
            if (bm == std::string::npos || end == std::string::npos) {
                std::cout << "Parse error, line:" << lineNo << std::endl;
                return;
            }
            // The 4 is the length of " bm ": from "FEN bm Rd6 Rd7;" this takes "Rd6 Rd7", where
            // either move counts as solving the position.
            const std::string expected = line.substr(bm + 4, end - (bm + 4));
            Position testPos = TextIO::fromFEN(line.substr(0, bm));

            // Without this, entries left from earlier positions could influence the search of this
            // one.
            computer->clearHashTable();
            std::string pv;
            const Move chosen = computer->analysePosition(testPos, timeMillis, pv);

            // Only as many expected moves are read as it takes to find a match.
            std::vector<std::string> words;
            splitWords(expected, words);
            bool correct = false;
            for (const std::string& word : words) {
                const Move m = TextIO::parseMove(testPos, word);
                // One unreadable move ends the whole run, not just this position; the handler
                // below reports its line.
                if (m.isEmpty())
                    throw ChessParseError("Invalid move " + word);
                if (m == chosen) {
                    correct = true;
                    break;
                }
            }
            if (correct)
                solved++;
            tried++;

            const std::string moveText =
                chosen.isEmpty() ? std::string() : TextIO::moveString(testPos, chosen, false);
            std::ostringstream result;
            // The totals are cumulative, so the last row printed holds the result of the suite: 3
            // solved out of 4 tried ends in "3/  4" before the expected moves.
            result << std::setw(3) << lineNo << ' ' << std::setw(6) << moveText << ' '
                   << std::setw(6) << chosen.score << ' ' << (correct ? 1 : 0) << ' '
                   << std::setw(3) << solved << '/' << std::setw(3) << tried << ' ' << expected
                   << " : " << pv;
            std::cout << result.str() << std::endl;
        }
    } catch (const std::ios_base::failure& e) {
        std::cout << "IO error: " << e.what() << std::endl;
    } catch (const ChessParseError& e) {
        std::cout << "Parse error, line " << lineNo << ": " << e.what() << std::endl;
    }
}
