#pragma once

// The UCI engine's controller: it keeps what lives from one search to the next
// (transposition table, history table, option values) and runs each search on
// a thread of its own, so that the command loop stays free to take "stop",
// "ponderhit" and "quit".
//
// Threads and locks. The main thread calls every public operation; at most one
// search thread runs at a time. controlMutex guards the thread handle, the
// detach decision, the main thread's reads of runningSearch and the thread's
// final step (the "bestmove" line and its clean-up). The thread's last step
// needs that mutex, so a stopper joins outside it. outputMutex makes each
// output line whole; it is always taken last and never held while taking
// controlMutex. The tables are never changed while a thread uses them: a
// "ucinewgame" or a new Hash value that arrives during a search is held back
// until the search has been halted, or until the next one starts.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "history.h"
#include "move.h"
#include "moveGen.h"
#include "position.h"
#include "search.h"
#include "transpositionTable.h"
#include "uciLoop.h"

class EngineControl {
public:
    // Writes a running search's progress as "info" lines.
    class SearchListener : public Search::Listener {
    public:
        SearchListener(std::ostream& out, std::mutex& outputMutex)
            : out(out), outputMutex(outputMutex) {}

        void reportDepth(int depth) override;
        void reportCurrMove(const Move& m, int moveNr) override;
        void reportPV(int depth, int score, int time, std::uint64_t nodes, int nps, bool isMate,
                      bool upperBound, bool lowerBound, const std::vector<Move>& pv) override;
        void reportStats(std::uint64_t nodes, int nps, int time) override;

    private:
        void writeLine(const std::string& line);

        std::ostream& out;
        std::mutex& outputMutex;
    };

    // The four limits of a search as planned from a "go" command; -1 = none.
    struct PlannedLimits {
        int minTimeMs = -1;
        int maxTimeMs = -1;
        int depth = -1;
        int nodes = -1;
    };

    explicit EngineControl(std::ostream& out);
    ~EngineControl();
    EngineControl(const EngineControl&) = delete;
    EngineControl& operator=(const EngineControl&) = delete;

    // Halts any running search, sets up the root from the base position and
    // the game moves, plans the limits and starts the search thread.
    void beginSearch(const Position& pos, const std::vector<Move>& moves, const GoParams& params);
    // The same for a ponder search: no limits until "ponderhit".
    void beginPonder(const Position& pos, const std::vector<Move>& moves, const GoParams& params);
    // Stops a running search and waits until its thread has written
    // "bestmove" and ended; then applies held-back table changes.
    void haltSearch();
    // Turns a ponder search into a timed one with the planned limits.
    void onPonderHit();
    // "ucinewgame": a new weak-play seed, empty tables.
    void resetGame();
    // Sizes the transposition table from the Hash option; held back while a
    // search runs.
    void resizeHashTable();

    // The option lines of the "uci" answer; needs no engine.
    static void writeOptions(std::ostream& os);
    // Sets an option; name and value come lower-cased and trimmed.
    void applyOption(const std::string& name, const std::string& value);

    // The limits that params give for the side to move; the clock is read
    // from that side's time and increment.
    static PlannedLimits computeTimeLimits(const GoParams& params, bool whiteToMove,
                                           bool ponderAllowed);
    // Plans the limits of the next search from params and rootPos.
    void planTimeLimits(const GoParams& params);

    // Locks the output so that a caller may write whole lines to the stream
    // this engine writes to.
    std::unique_lock<std::mutex> lockOutput() { return std::unique_lock<std::mutex>(outputMutex); }

    // Read-only views for the command loop's tests and for diagnosis.
    int plannedMinTime() const { return minTimeMs; }
    int plannedMaxTime() const { return maxTimeMs; }
    int plannedDepth() const { return depthLimit; }
    int plannedNodes() const { return nodeLimit; }
    const Position& rootPosition() const { return rootPos; }
    // Whether a search thread runs (it holds the tables until it ends).
    bool searchRunning();
    std::uint64_t hashTableSize() const { return hashTable.size(); }
    int hashSizeMB() const { return hashMB; }
    bool bookEnabled() const { return useBook; }
    bool analyseMode() const { return analysisMode; }
    bool ponderEnabled() const { return ponderAllowed; }
    int strength() const { return playStrength; }

private:
    // What the search thread is handed when it starts.
    struct ThreadClosure {
        std::shared_ptr<MoveGen::MoveList> rootMoves;
        int maxDepth;
        int maxNodes;
        bool useBook;
        bool analysisMode;
    };

    void replayToRoot(Position pos, const std::vector<Move>& moves);
    void startThread(int minTimeLimit, int maxTimeLimit, int maxDepth, int maxNodes);
    void searchThreadBody(ThreadClosure closure);
    Move findPonderMove(Position pos, const Move& best);
    static void keepSearchMoves(MoveGen::MoveList& moves, const std::vector<Move>& allowed);

    // Makes the held-back table changes; only when no thread runs.
    void applyPendingChanges();
    // The sizing itself, with the halving retry.
    void sizeHashTable();

    std::ostream& out;
    std::shared_ptr<std::thread> searchThread;
    std::mutex controlMutex;
    bool detachWhenDone = true;
    std::shared_ptr<Search> runningSearch;
    TranspositionTable hashTable;
    HistoryTable history;
    Position rootPos;
    std::vector<std::uint64_t> gameKeys;
    int gameKeyCount = 0;
    std::atomic<bool> pondering{false};
    bool singleLegalMove = false;
    std::atomic<bool> infiniteSearch{false};
    int minTimeMs = -1;
    int maxTimeMs = -1;
    int depthLimit = -1;
    int nodeLimit = -1;
    std::vector<Move> rootMoveFilter;
    int hashMB = 16;
    bool useBook = false;
    bool analysisMode = false;
    bool ponderAllowed = true;
    int playStrength = 1000;
    std::uint64_t randomSeed = 0;

    // Table changes that arrived while a search ran (main thread only).
    bool resizePending = false;
    bool clearPending = false;
    std::mutex outputMutex;
};
