#pragma once

// One search over one root position.
//
// The owner builds a Search from the root position, the hash keys of the game
// positions before it and a transposition table and history table that stay
// the owner's, sets limits, strength and listener, and calls findBestMove once.
// Below the root, alphaBeta is a fail-soft negamax search with null windows,
// null move, futility and late-move pruning and late-move reductions; at its
// horizon quiescenceSearch resolves captures (and, on its first ply, checks).
//
// Depths are in eighths of a ply (one ply = 8) except in the quiescence search,
// which counts whole plies downward from 0. Scores are centipawns from the side
// to move's view; a side checkmated at distance ply from the root scores
// ply - 31999, and anything beyond +-16000 is a mate score.

#include "evaluate.h"
#include "history.h"
#include "move.h"
#include "moveGen.h"
#include "position.h"
#include "transpositionTable.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Capture-ordering rank by piece code: empty 0, king 5, queen 4, rook 3,
// bishop 2, knight 2, pawn 1, the same for both colours.
inline constexpr int mvvLvaRank[13] = {0, 5, 4, 3, 2, 2, 1, 5, 4, 3, 2, 2, 1};

class Search {
public:
    // Entries of the per-ply records and killer table; no search path reaches
    // this ply (a node at ply maxPly - 1 is always a leaf).
    static constexpr int maxPly = 200;

    // Per-ply state of the recursive search.
    struct PlyInfo {
        bool nullMoveAllowed = true;  // false directly below a null move
        Move bestMove;                // best move found at this ply; below a null move, the threat
        Move currentMove;             // the move being searched from this ply
        int reduction = 0;            // reduction (1/8 plies) of currentMove, 0 when not reduced
    };

    // Progress reports of a running search; called on the search's thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void reportDepth(int depth) = 0;
        virtual void reportCurrMove(const Move& m, int moveNr) = 0;
        virtual void reportPV(int depth, int score, int time, std::uint64_t nodes, int nps,
                              bool isMate, bool upperBound, bool lowerBound,
                              const std::vector<Move>& pv) = 0;
        virtual void reportStats(std::uint64_t nodes, int nps, int time) = 0;
    };

    // Thrown by the time and node check to unwind a search; findBestMove
    // catches it, so it never leaves a Search.
    class StopSearch : public std::exception {};

    // A root move with the nodes spent on it over all iterations.
    struct RootMove {
        Move move;
        std::uint64_t nodes = 0;
    };

    // keys holds the hash keys of the positions before the root, oldest first;
    // its first keyCount entries are valid. The tables are borrowed.
    Search(const Position& pos, const std::vector<std::uint64_t>& keys, int keyCount,
           TranspositionTable& tt, HistoryTable& ht);

    void attachListener(std::shared_ptr<Listener> l) { listener = std::move(l); }

    // Minimum and maximum thinking time in ms, -1 for none. Safe to call from
    // another thread while the search runs: it takes effect at the next time check.
    void setTimeLimits(int minTime, int maxTime);

    // Strength 0..1000 (clamped); below 1000 moves are discarded at random,
    // deterministically for a given seed.
    void setStrength(int strength, std::uint64_t randomSeed);

    // Iterative deepening over the legal root moves; maxDepth in plies and
    // maxNodes, -1 for none. Returns the best move with its score, or the empty
    // move when there are no root moves.
    Move findBestMove(const MoveGen::MoveList& rootMoves, int maxDepth, std::int64_t maxNodes,
                      bool verbose);

    // Recursive search at ply >= 1 with depth in 1/8 plies; fail-soft.
    // Throws StopSearch when a limit is reached.
    int alphaBeta(int alpha, int beta, int ply, int depth, int recaptureSquare, bool inCheck);

    // Captures (and checks at depth 0) from the current position; depth counts
    // whole plies down from 0. Makes no time check and never throws.
    int quiescenceSearch(int alpha, int beta, int ply, int depth, bool inCheck);

    // Material won by the side to move when both sides keep recapturing on
    // m.to with their least valuable piece; 9900 for a king capture.
    int staticExchange(const Move& m);

    // Whether pos counts as repeated: found once on the search path (at or
    // after firstSearchIndex) or twice among the game positions before it.
    static bool isRepetition(const Position& pos, const std::vector<std::uint64_t>& keys,
                             int length, int firstSearchIndex);

    // Writes ordering scores into moves[first..count-1] for the current position.
    void scoreMoves(MoveGen::MoveList& moves, int ply, int first);
    // Puts the hash move first with score 10000; false when it is not in the list.
    bool hashMoveFirst(MoveGen::MoveList& moves, const Move& hashMove);
    // Swaps the highest-scored move of moves[i..] (earliest among equals) to i.
    // Inline: both searches select with it at every node.
    static void pickNextMove(MoveGen::MoveList& moves, int i) {
        int best = i;
        for (int j = i + 1; j < moves.count; j++)
            if (moves.moves[j].score > moves.moves[best].score)
                best = j;
        if (best != i)
            std::swap(moves.moves[i], moves.moves[best]);
    }
    // Records a beta cut-off move (packed from + 64 to + 4096 promotion) as killer.
    void storeKiller(int packedMove, int ply);

    // True when weak play throws away the result of m, searched at ply from pos.
    bool skipMoveForWeakPlay(const Position& pos, const Move& m, int ply) const;

    // One principal-variation report, the score given in search units.
    void publishPV(int depth, int score, bool upperBound, bool lowerBound, const Move& first);
    // One node-statistics report.
    void publishStats();

    // Zeroes the per-iteration node counters and histograms.
    void resetNodeStats();

    // Read access for owners and tests; the cached evaluation can be primed
    // for a direct call of quiescenceSearch at depth 0.
    const Position& getPosition() const { return position; }
    std::uint64_t getTotalNodes() const { return totalNodes; }
    int getCheckInterval() const { return checkInterval.load(std::memory_order_relaxed); }
    int getMinTimeLimit() const { return minTimeLimit.load(std::memory_order_relaxed); }
    int getMaxTimeLimit() const { return maxTimeLimit.load(std::memory_order_relaxed); }
    int getStrength() const { return strength; }
    bool isWeakPlay() const { return weakPlay; }
    int killer(int ply, int slot) const { return killerMoves[ply][slot]; }
    const PlyInfo& plyRecord(int ply) const { return plyInfo[ply]; }
    void setCachedStaticEval(int eval) { cachedStaticEval = eval; }

private:
    // What the move loop needs of the node that generated its moves.
    struct NodeFrame {
        int alpha;
        int beta;
        int ply;
        int depth;
        int recaptureSquare;
        bool inCheck;
        std::uint64_t key;
        int evalScore;
        bool normalWindow;
        bool piecesAndPawns;
        bool futilityPrune;
        int futilityScore;
    };

    // Move loop of alphaBeta, from the generated list to the node's result.
    int searchMoves(MoveGen::MoveList& moves, bool hashMoveFront, const NodeFrame& node);
    // One search of a root move at ply 1 (reduced first when reduction > 0),
    // adding the nodes spent to nodes.
    int searchRootMove(const Move& m, int alpha, int beta, int depth, int reduction, bool gc,
                       std::uint64_t& nodes);
    // A table store of a result that has no move.
    void storeNoMove(std::uint64_t key, int score, int type, int ply, int depth, int evalScore);
    // A pawn move to the sixth rank or beyond (seen from its side) with no
    // enemy pawn ahead on its own or a neighbouring file.
    static bool isPassedPawnAdvance(const Position& pos, const Move& m);

    // Verbose trace lines of the root search.
    void printRootMoveLine(const Move& m, int score, const std::string& tail);
    void printIterationStats(int depth);

    Position position;
    Evaluate evaluator;
    int killerMoves[maxPly][2];
    HistoryTable* historyTable;
    std::vector<std::uint64_t> keyHistory;
    int keyHistoryLength;
    int firstSearchKey;
    TranspositionTable* transTable;
    PlyInfo plyInfo[maxPly];
    std::int64_t startMillis = 0;
    // Written by the owner's thread while the search runs, hence atomic; 32 bits
    // (milliseconds and node counts fit) so that no platform needs libatomic.
    std::atomic<int> minTimeLimit{-1};
    std::atomic<int> maxTimeLimit{-1};
    bool useMaxTime = false;
    std::int64_t maxNodes = -1;
    int nodesUntilCheck = 0;
    std::atomic<int> checkInterval{10000};
    int strength = 1000;
    bool weakPlay = false;
    std::uint64_t randomSeed = 0;
    std::uint64_t mainNodes = 0;
    std::uint64_t quiescenceNodes = 0;
    int nodesByPly[20] = {};
    int nodesByDepth[20] = {};
    std::uint64_t totalNodes = 0;
    std::int64_t lastStatsMillis;
    bool collectNodeStats = false;
    int cachedStaticEval = EVAL_NOT_COMPUTED;
    std::shared_ptr<Listener> listener;
    Move emptyMove;
};
