#include "engineControl.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "book.h"
#include "globals.h"
#include "parameters.h"
#include "release.h"
#include "textio.h"
#include "util.h"

// ------------------------------------------------------------------ listener

void EngineControl::SearchListener::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> guard(outputMutex);
    out << line << std::endl;
}

void EngineControl::SearchListener::reportDepth(int depth) {
    writeLine("info depth " + std::to_string(depth));
}

void EngineControl::SearchListener::reportCurrMove(const Move& m, int moveNr) {
    writeLine("info currmove " + TextIO::uciMoveString(m) + " currmovenumber " +
              std::to_string(moveNr));
}

void EngineControl::SearchListener::reportPV(int depth, int score, int time, std::uint64_t nodes,
                                             int nps, bool isMate, bool upperBound,
                                             bool lowerBound, const std::vector<Move>& pv) {
    std::string line = "info depth " + std::to_string(depth) + " score " +
                       (isMate ? "mate " : "cp ") + std::to_string(score);
    if (upperBound)
        line += " upperbound";
    else if (lowerBound)
        line += " lowerbound";
    line += " time " + std::to_string(time) + " nodes " + std::to_string(nodes) + " nps " +
            std::to_string(nps) + " pv";
    for (const Move& m : pv) {
        line += ' ';
        line += TextIO::uciMoveString(m);
    }
    writeLine(line);
}

void EngineControl::SearchListener::reportStats(std::uint64_t nodes, int nps, int time) {
    writeLine("info nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " +
              std::to_string(time));
}

// ------------------------------------------------------------------- options

void EngineControl::writeOptions(std::ostream& os) {
    // The older release offered at most 4 GB of table.
    os << "option name Hash type spin default 16 min 1 max " << (release101 ? 4096 : 524288)
       << std::endl;
    os << "option name OwnBook type check default false" << std::endl;
    os << "option name Ponder type check default true" << std::endl;
    os << "option name UCI_AnalyseMode type check default false" << std::endl;
    os << "option name UCI_EngineAbout type string default " << programName
       << " by Quillmark, see https://vornik-chess.example/" << std::endl;
    os << "option name Strength type spin default 1000 min 0 max 1000" << std::endl;

    Parameters& params = Parameters::shared();
    std::vector<std::string> names;
    params.visibleNames(names);
    for (const std::string& key : names) {
        std::shared_ptr<Parameters::ParamBase> p = params.lookup(key);
        switch (p->type) {
        case Parameters::CHECK: {
            auto& c = static_cast<const Parameters::CheckParam&>(*p);
            os << "option name " << c.name << " type check default "
               << (c.defaultValue ? "true" : "false") << std::endl;
            break;
        }
        case Parameters::SPIN: {
            auto& s = static_cast<const Parameters::SpinParam&>(*p);
            os << "option name " << s.name << " type spin default " << s.defaultValue << " min "
               << s.minValue << " max " << s.maxValue << std::endl;
            break;
        }
        case Parameters::COMBO: {
            auto& c = static_cast<const Parameters::ComboParam&>(*p);
            os << "option name " << c.name << " type combo default " << c.defaultValue;
            for (const std::string& v : c.allowedValues)
                os << " var " << v;
            os << std::endl;
            break;
        }
        case Parameters::BUTTON:
            os << "option name " << p->name << " type button" << std::endl;
            break;
        case Parameters::STRING: {
            auto& s = static_cast<const Parameters::StringParam&>(*p);
            os << "option name " << s.name << " type string default " << s.defaultValue
               << std::endl;
            break;
        }
        }
    }
}

// No value is checked against the range its option line announces: the table
// sizing copes with any size, and the strength is clamped when a search starts.
void EngineControl::applyOption(const std::string& name, const std::string& value) {
    if (name == "hash") {
        stringToInt(value, hashMB);
        resizeHashTable();
    } else if (name == "ownbook") {
        useBook = lowerCase(value) == "true";
    } else if (name == "ponder") {
        ponderAllowed = lowerCase(value) == "true";
    } else if (name == "uci_analysemode") {
        analysisMode = lowerCase(value) == "true";
    } else if (name == "strength") {
        stringToInt(value, playStrength);
    } else {
        Parameters::shared().setByName(name, value);
    }
}

// ---------------------------------------------------------- life and tables

EngineControl::EngineControl(std::ostream& out) : out(out), hashTable(8) {
    history.clear();
    resizeHashTable();
}

// The loop halts every search before it lets go of the engine; the halt here
// only makes sure, and taking the mutex waits out a thread that detached
// itself and is still leaving its final step.
EngineControl::~EngineControl() {
    haltSearch();
    std::lock_guard<std::mutex> guard(controlMutex);
}

bool EngineControl::searchRunning() {
    std::lock_guard<std::mutex> guard(controlMutex);
    return searchThread != nullptr;
}

void EngineControl::resizeHashTable() {
    resizePending = true;
    if (!searchRunning())
        applyPendingChanges();
}

void EngineControl::resetGame() {
    randomSeed = Random().nextU64();
    clearPending = true;
    if (!searchRunning())
        applyPendingChanges();
}

void EngineControl::applyPendingChanges() {
    if (resizePending) {
        resizePending = false;
        sizeHashTable();
    }
    if (clearPending) {
        clearPending = false;
        hashTable.clear();
        // The older release kept no history between searches.
        if constexpr (!release101)
            history.clear();
    }
}

// A size that cannot be had falls back to half of it, and so on; the table
// stays as it was when even the smallest try fails.
void EngineControl::sizeHashTable() {
    const std::uint64_t entries =
        hashMB <= 0 ? 1024 : static_cast<std::uint64_t>(hashMB) * (std::uint64_t(1) << 20) / 16;
    int n = 0;
    while ((entries >> (n + 1)) != 0)
        n++;
    for (; n > 0; n--) {
        try {
            hashTable.resize(static_cast<unsigned>(n));
            return;
        } catch (const std::bad_alloc&) {
        }
    }
}

// ------------------------------------------------------------ starting one

void EngineControl::beginSearch(const Position& pos, const std::vector<Move>& moves,
                                const GoParams& params) {
    haltSearch();
    replayToRoot(pos, moves);
    planTimeLimits(params);
    pondering = false;
    infiniteSearch = maxTimeMs < 0 && depthLimit < 0 && nodeLimit < 0;
    rootMoveFilter = params.searchMoves;
    startThread(minTimeMs, maxTimeMs, depthLimit, nodeLimit);
}

// The planned limits stay in their fields until "ponderhit" applies them.
void EngineControl::beginPonder(const Position& pos, const std::vector<Move>& moves,
                                const GoParams& params) {
    haltSearch();
    replayToRoot(pos, moves);
    planTimeLimits(params);
    rootMoveFilter = params.searchMoves;
    pondering = true;
    infiniteSearch = false;
    startThread(-1, -1, -1, -1);
}

void EngineControl::replayToRoot(Position pos, const std::vector<Move>& moves) {
    gameKeys.assign(moves.size() + 200, 0);
    gameKeyCount = 0;
    for (const Move& m : moves) {
        gameKeys[gameKeyCount++] = pos.hashKey;
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    rootPos = pos;
}

void EngineControl::keepSearchMoves(MoveGen::MoveList& moves, const std::vector<Move>& allowed) {
    int kept = 0;
    for (int i = 0; i < moves.count; i++) {
        for (const Move& a : allowed) {
            if (moves.moves[i] == a) {
                moves.moves[kept++] = moves.moves[i];
                break;
            }
        }
    }
    moves.count = kept;
}

void EngineControl::startThread(int minTimeLimit, int maxTimeLimit, int maxDepth, int maxNodes) {
    if constexpr (release101)
        history.clear(); // the older release gave every search a fresh history

    auto search = std::make_shared<Search>(rootPos, gameKeys, gameKeyCount, hashTable, history);
    runningSearch = search;
    search->attachListener(std::make_shared<SearchListener>(out, outputMutex));
    search->setStrength(playStrength, randomSeed);

    Position pos = rootPos;
    auto rootMoves = std::make_shared<MoveGen::MoveList>(MoveGen::legalMoves(pos));
    if (!rootMoveFilter.empty())
        keepSearchMoves(*rootMoves, rootMoveFilter);

    // With one move or none there is nothing to think about: answer almost at
    // once, but still search a little so that there is a move to ponder on.
    singleLegalMove = false;
    if (rootMoves->count <= 1 && !infiniteSearch) {
        singleLegalMove = true;
        if (!pondering) {
            constexpr bool shortenTime = !release101; // the older release lowered only the depth
            if (shortenTime && maxTimeLimit > 0) {
                maxTimeLimit = std::clamp(maxTimeLimit / 100, 1, 100);
                minTimeLimit = std::clamp(minTimeLimit / 100, 1, 100);
            } else if (maxDepth < 0 || maxDepth > 2) {
                maxDepth = 2;
            }
        }
    }
    search->setTimeLimits(minTimeLimit, maxTimeLimit);
    hashTable.nextGeneration();

    ThreadClosure closure{rootMoves, maxDepth, maxNodes, useBook, analysisMode};
    std::lock_guard<std::mutex> guard(controlMutex);
    detachWhenDone = true;
    searchThread = std::make_shared<std::thread>(&EngineControl::searchThreadBody, this,
                                                 std::move(closure));
}

// ------------------------------------------------------------ the thread

void EngineControl::searchThreadBody(ThreadClosure closure) {
    Move best;
    if (closure.useBook && !closure.analysisMode) {
        Position pos = rootPos;
        Book(false).getBookMove(pos, best);
    }
    if (best.isEmpty())
        best = runningSearch->findBestMove(*closure.rootMoves, closure.maxDepth, closure.maxNodes,
                                           false);
    closure.rootMoves.reset();

    // A ponder or infinite search answers only when told to.
    while (pondering.load() || infiniteSearch.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const Move ponderMove = findPonderMove(rootPos, best);

    std::string line = "bestmove " + TextIO::uciMoveString(best);
    if (!ponderMove.isEmpty())
        line += " ponder " + TextIO::uciMoveString(ponderMove);

    std::lock_guard<std::mutex> guard(controlMutex);
    {
        std::lock_guard<std::mutex> outGuard(outputMutex);
        out << line << std::endl;
    }
    if (detachWhenDone && searchThread)
        searchThread->detach();
    searchThread.reset();
    runningSearch.reset();
}

// The table's move for the position after best, if it is legal there.
Move EngineControl::findPonderMove(Position pos, const Move& best) {
    if (best.isEmpty())
        return Move();
    UndoInfo ui;
    pos.makeMove(best, ui);
    TranspositionTable::Entry entry;
    hashTable.probe(pos.tableKey(), entry);
    const Move ret = entry.type == ENTRY_EMPTY ? Move() : MoveGen::legalMoveMatching(pos, entry.getMove());
    pos.unmakeMove(best, ui);
    return ret;
}

// ------------------------------------------------------- stop and ponderhit

void EngineControl::haltSearch() {
    std::shared_ptr<std::thread> thread;
    {
        std::lock_guard<std::mutex> guard(controlMutex);
        thread = searchThread;
        if (thread) {
            if (runningSearch)
                runningSearch->setTimeLimits(0, 0);
            infiniteSearch = false;
            pondering = false;
            detachWhenDone = false;
        }
    }
    if (thread)
        thread->join();
    thread.reset();
    // No thread holds the tables now: make the changes that waited for it.
    applyPendingChanges();
}

// Infinite is settled before pondering is cleared, so that the waiting thread
// never sees both false on its way from one state to the other.
void EngineControl::onPonderHit() {
    std::shared_ptr<Search> search;
    {
        std::lock_guard<std::mutex> guard(controlMutex);
        search = runningSearch;
    }
    if (search) {
        // The older release never shortened the time for a single move.
        if (singleLegalMove && !release101) {
            minTimeMs = std::min(minTimeMs, 1);
            maxTimeMs = std::min(maxTimeMs, 1);
        }
        search->setTimeLimits(minTimeMs, maxTimeMs);
    }
    infiniteSearch = maxTimeMs < 0 && depthLimit < 0 && nodeLimit < 0;
    pondering = false;
}
