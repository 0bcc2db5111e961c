#pragma once

// The engine's side of the UCI protocol: reads the interface's commands a
// line at a time, keeps the position of the last "position" command and hands
// everything about searching to the EngineControl, made on first need.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "move.h"
#include "position.h"

class EngineControl;

// The arguments of one "go" command; 0 (false, empty) means not given.
struct GoParams {
    std::vector<Move> searchMoves;
    int wTime = 0;
    int bTime = 0;
    int wInc = 0;
    int bInc = 0;
    int movesToGo = 0;
    int depth = 0;
    int nodes = 0;
    int mate = 0;
    int moveTime = 0;
    bool infinite = false;
};

class UciLoop {
public:
    UciLoop();
    ~UciLoop();
    UciLoop(const UciLoop&) = delete;
    UciLoop& operator=(const UciLoop&) = delete;

    // Runs a loop on standard input and output until "quit" or end of input;
    // with autoStart the loop first acts as if it had read "uci".
    static void run(bool autoStart);

    void mainLoop(std::istream& is, std::ostream& os, bool autoStart);
    // Executes one command line; malformed FEN text abandons the command.
    void handleCommand(const std::string& line, std::ostream& os);
    // The words of line; a blank line gives one empty word.
    static void tokenize(const std::string& line, std::vector<std::string>& words);
    void ensureEngine(std::ostream& os);

    // The arguments of a "go" command line split into words; ponder tells
    // whether the word "ponder" was among them.
    static GoParams parseGo(const std::vector<std::string>& words, bool& ponder);

    const Position& basePosition() const { return position; }
    const std::vector<Move>& gameMoves() const { return moves; }
    const std::shared_ptr<EngineControl>& engineControl() const { return engine; }
    bool quitRequested() const { return quit; }

private:
    void writeUciAnswer(std::ostream& os);
    void writeLine(std::ostream& os, const char* line);
    void setOption(const std::vector<std::string>& words);
    void setPosition(const std::vector<std::string>& words);

    Position position;
    std::vector<Move> moves;
    std::shared_ptr<EngineControl> engine;
    bool quit = false;
};
