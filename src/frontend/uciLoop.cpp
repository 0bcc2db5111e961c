#include "uciLoop.h"

#include <iostream>
#include <mutex>

#include "chessParseError.h"
#include "engineControl.h"
#include "globals.h"
#include "moveGen.h"
#include "textio.h"
#include "util.h"

namespace {

// Words from..to-1 joined with single blanks, each lower-cased when asked.
std::string joinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to,
                      bool lower) {
    std::string ret;
    for (std::size_t i = from; i < to; i++) {
        if (i > from)
            ret += ' ';
        ret += lower ? lowerCase(words[i]) : words[i];
    }
    return ret;
}

} // namespace

UciLoop::UciLoop() : position(TextIO::fromFEN(startPositionFEN)) {}

// The engine's destructor needs no running search; the loop has halted it
// before it ends, and this makes sure of it on every way out.
UciLoop::~UciLoop() {
    if (engine)
        engine->haltSearch();
}

void UciLoop::run(bool autoStart) {
    UciLoop loop;
    loop.mainLoop(std::cin, std::cout, autoStart);
}

// A last line without a line end is not executed: the interface that sent it
// has gone, and half a command is no command.
void UciLoop::mainLoop(std::istream& is, std::ostream& os, bool autoStart) {
    if (autoStart)
        handleCommand("uci", os);
    std::string line;
    while (true) {
        std::getline(is, line);
        if (!is.good()) {
            if (engine)
                engine->haltSearch();
            return;
        }
        handleCommand(line, os);
        if (quit)
            return;
    }
}

void UciLoop::tokenize(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    splitWords(trimSpace(line), words);
    if (words.empty())
        words.emplace_back();
}

void UciLoop::ensureEngine(std::ostream& os) {
    if (!engine)
        engine = std::make_shared<EngineControl>(os);
}

void UciLoop::handleCommand(const std::string& line, std::ostream& os) {
    std::vector<std::string> words;
    tokenize(line, words);
    const std::string& cmd = words[0];
    try {
        if (cmd == "uci") {
            writeUciAnswer(os);
        } else if (cmd == "isready") {
            ensureEngine(os);
            writeLine(os, "readyok");
        } else if (cmd == "setoption") {
            ensureEngine(os);
            setOption(words);
        } else if (cmd == "ucinewgame") {
            if (engine)
                engine->resetGame();
        } else if (cmd == "position") {
            setPosition(words);
        } else if (cmd == "go") {
            ensureEngine(os);
            bool ponder = false;
            GoParams params = parseGo(words, ponder);
            if (ponder)
                engine->beginPonder(position, moves, params);
            else
                engine->beginSearch(position, moves, params);
        } else if (cmd == "stop") {
            if (engine)
                engine->haltSearch();
        } else if (cmd == "ponderhit") {
            if (engine)
                engine->onPonderHit();
        } else if (cmd == "quit") {
            if (engine)
                engine->haltSearch();
            quit = true;
        }
    } catch (const ChessParseError&) {
        // A malformed command is dropped without a word; what it had not yet
        // changed stays as it was.
    }
}

// While an engine exists its search thread may write too, so the answer is
// written under the engine's output lock, all lines at once.
void UciLoop::writeUciAnswer(std::ostream& os) {
    std::unique_lock<std::mutex> guard;
    if (engine)
        guard = engine->lockOutput();
    os << "id name " << programName << std::endl;
    os << "id author Quillmark" << std::endl;
    EngineControl::writeOptions(os);
    os << "uciok" << std::endl;
}

void UciLoop::writeLine(std::ostream& os, const char* line) {
    std::unique_lock<std::mutex> guard;
    if (engine)
        guard = engine->lockOutput();
    os << line << std::endl;
}

// "setoption name N... [value V...]": both sides lower-cased word by word;
// the separator is the exact word "value".
void UciLoop::setOption(const std::vector<std::string>& words) {
    if (words.size() < 2 || words[1] != "name")
        return;
    std::size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt] != "value")
        valueAt++;
    const std::string name = trimSpace(joinWords(words, 2, valueAt, true));
    std::string value;
    if (valueAt < words.size())
        value = trimSpace(joinWords(words, valueAt + 1, words.size(), true));
    engine->applyOption(name, value);
}

// "position startpos|fen F... [moves M...]". The position changes only once
// the FEN has been read. Each move is accepted only when it is legal where it
// is played: making any other move would corrupt the position (a king
// "castling" onto an empty corner, a piece taken from an empty square), so the
// list ends at the first illegal move as it ends at the first malformed one.
void UciLoop::setPosition(const std::vector<std::string>& words) {
    if (words.size() < 2)
        return;
    std::string fen;
    std::size_t next = 2;
    if (words[1] == "startpos") {
        fen = startPositionFEN;
    } else if (words[1] == "fen") {
        while (next < words.size() && words[next] != "moves")
            next++;
        fen = trimSpace(joinWords(words, 2, next, false));
    }
    if (fen.empty())
        return;
    Position pos = TextIO::fromFEN(fen);
    position = pos;
    moves.clear();
    if (next >= words.size() || words[next] != "moves")
        return;
    for (std::size_t i = next + 1; i < words.size(); i++) {
        const Move m = MoveGen::legalMoveMatching(pos, TextIO::parseUCIMove(words[i]));
        if (m.isEmpty())
            break;
        moves.push_back(m);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
}

// A value keyword takes the next word whatever it is; "searchmoves" takes
// words while they read as moves and leaves the first other one to be looked
// at as a keyword.
GoParams UciLoop::parseGo(const std::vector<std::string>& words, bool& ponder) {
    GoParams params;
    ponder = false;
    std::size_t i = 1;
    while (i < words.size()) {
        const std::string& w = words[i++];
        int* field = nullptr;
        if (w == "searchmoves") {
            while (i < words.size()) {
                const Move m = TextIO::parseUCIMove(words[i]);
                if (m.isEmpty())
                    break;
                params.searchMoves.push_back(m);
                i++;
            }
        } else if (w == "ponder") {
            ponder = true;
        } else if (w == "infinite") {
            params.infinite = true;
        } else if (w == "wtime") {
            field = &params.wTime;
        } else if (w == "btime") {
            field = &params.bTime;
        } else if (w == "winc") {
            field = &params.wInc;
        } else if (w == "binc") {
            field = &params.bInc;
        } else if (w == "movestogo") {
            field = &params.movesToGo;
        } else if (w == "depth") {
            field = &params.depth;
        } else if (w == "nodes") {
            field = &params.nodes;
        } else if (w == "mate") {
            field = &params.mate;
        } else if (w == "movetime") {
            field = &params.moveTime;
        }
        if (field && i < words.size()) {
            int v = 0;
            stringToInt(words[i++], v);
            *field = v;
        }
    }
    return params;
}
