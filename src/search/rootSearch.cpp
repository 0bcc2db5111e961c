// The root search: iterative deepening with aspiration windows over the
// legal root moves, with the weak-play subset, the verbose trace and the stop
// rules.

#include "search.h"

#include "release.h"
#include "textio.h"
#include "util.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace {

// Aspiration window around the previous score and the first widening step of
// a re-search; the older release used slightly wider ones. Near mate scores
// the windows are wide.
constexpr int aspirationDelta = release101 ? 20 : 15;
constexpr int researchDelta = release101 ? 40 : 30;
constexpr int mateAspirationDelta = 1000;
constexpr int mateResearchDelta = 2000;

// Elapsed milliseconds compared with a limit as unsigned numbers, so that a
// limit of -1 (none) never ends anything.
bool limitReached(int limit, std::int64_t elapsed) {
    // A limit of -1 becomes 2^64 - 1, which no elapsed time reaches, while a limit of 0 is reached
    // at once.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(limit)) <=
           static_cast<std::uint64_t>(elapsed);
}

} // namespace

// Searches one root move and returns its score from the root side's view. The window is negated
// and swapped for the opponent, and nodes is added to, not set, so re-searches of a move
// accumulate. If StopSearch passes through, the move stays made and findBestMove restores the
// position.
int Search::searchRootMove(const Move& m, int alpha, int beta, int depth, int reduction, bool gc,
                           std::uint64_t& nodes) {
    mainNodes = 0;
    quiescenceNodes = 0;
    // The key must be read before makeMove, so that the history receives the root position and not
    // the one after the move.
    keyHistory[keyHistoryLength++] = position.hashKey;
    UndoInfo ui;
    position.makeMove(m, ui);
    plyInfo[0].currentMove = m;
    plyInfo[0].reduction = reduction;
    int s = -alphaBeta(-beta, -alpha, 1, depth - reduction, -1, gc);
    // A reduced search may reject a move but not raise alpha: with depth 24 and reduction 8 the
    // move is first searched at 16, and a score above alpha is replaced by that of a search at 24.
    if (s > alpha && reduction > 0) {
        plyInfo[0].reduction = 0;
        s = -alphaBeta(-beta, -alpha, 1, depth, -1, gc);
    }
    keyHistoryLength--;
    nodes += mainNodes + quiescenceNodes;
    position.unmakeMove(m, ui);
    return s;
}

// Call this with the move unmade, since its text is built from the current position. The two node
// counts cover the latest searchRootMove call only, because each call zeroes them.
void Search::printRootMoveLine(const Move& m, int score, const std::string& tail) {
    std::ostringstream os;
    os << std::left << std::setw(6) << TextIO::moveString(position, m, false) << std::right << ' '
       << std::setw(6) << score << ' ' << std::setw(6) << mainNodes << ' ' << std::setw(6)
       << quiescenceNodes << tail;
    std::cout << os.str() << std::endl;
}

// Deepens one ply at a time, with depths counted in eighths of a ply. The order of rootMoves
// carries knowledge between iterations: the best move stands in front and gets the wide window,
// the others only have to prove that they do not beat it. An empty root list returns a default
// Move.
Move Search::findBestMove(const MoveGen::MoveList& rootMoveList, int maxDepth, std::int64_t maxNodesLimit,
                          bool verbose) {
    startMillis = nowMillis();
    totalNodes = 0;
    if (rootMoveList.count == 0)
        return Move();

    // Weak play searches a random subset of the root moves, decided once; one
    // move is always kept.
    std::vector<RootMove> rootMoves;
    {
        const std::uint64_t n = static_cast<std::uint64_t>(rootMoveList.count);
        std::uint64_t a = randomSeed ^ position.hashKey;
        const std::uint64_t alwaysKept = a % n;
        // The chance of keeping a move grows with the square of strength: 50 gives 0.25 and 99
        // gives 0.9801. From 100 on it is 1.0, above every draw, so all moves stay. The same seed
        // and position give the same subset.
        const double keepProb = strength <= 99 ? strength * strength * 0.0001 : 1.0;
        for (std::uint64_t i = 0; i < n; i++) {
            a = a * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
            bool keep = i == alwaysKept;
            if (!keep && keepProb > static_cast<double>((a & 0x7fffffffffffffffULL) % 1000000000ULL) / 1e9)
                keep = true;
            if (keep)
                rootMoves.push_back(RootMove{rootMoveList.moves[i], 0});
        }
    }

    const Position rootCopy = position;
    // The unsigned cast turns a negative maxDepth into a huge number, which selects the cap of 100
    // plies. A maxDepth of 10 gives 80; 0 still runs the first iteration, because the cap is
    // tested after it.
    const int depthCap = static_cast<unsigned>(maxDepth) < 101 ? 8 * maxDepth : 8 * 100;
    maxNodes = maxNodesLimit;
    collectNodeStats = verbose;
    for (PlyInfo& p : plyInfo)
        p.nullMoveAllowed = true;
    historyTable->age();

    // A fallback in case the search is stopped during the first iteration, which picks its best
    // move only after its loop. The list cannot be empty here, as one move was always kept.
    Move bestMove = rootMoves[0].move;
    int d = 8;
    bool firstIteration = true;
    int previousScore = 0;

    try {
        for (;;) {
            resetNodeStats();
            if (listener)
                listener->reportDepth(d / 8);

            const bool nearMate = previousScore < -16000 || previousScore > 16000;
            const int aspiration = nearMate ? mateAspirationDelta : aspirationDelta;
            const int research = nearMate ? mateResearchDelta : researchDelta;
            int alpha = firstIteration ? -32000 : std::max(previousScore - aspiration, -32000);
            int bestScore = -32000;
            bool extendTime = false;
            std::size_t searched = 0;

            for (std::size_t j = 0; j < rootMoves.size(); j++) {
                useMaxTime = j > 0;
                if (listener && nowMillis() - startMillis > 999)
                    listener->reportCurrMove(rootMoves[j].move, static_cast<int>(j) + 1);

                // In the first iteration alpha is not raised, so every move gets the full window
                // and a score fit for sorting. Later, with a previous score of 30 and a delta of
                // 15, the first move gets 15..45; if it scores 32, the next gets 32..33, which
                // only tells whether it is better.
                int beta;
                if (firstIteration)
                    beta = 32000;
                else if (j == 0)
                    beta = std::min(previousScore + aspiration, 32000);
                else
                    beta = alpha + 1;

                const Move m = rootMoves[j].move;
                const bool gc = MoveGen::givesCheck(position, m);
                int r = 0;
                // One ply less for late quiet moves, from the third iteration (d = 24) and the
                // fourth move on. Captures, promotions, checks and passed pawn advances keep full
                // depth.
                if (d > 23 && position.board[m.to] == Piece::EMPTY && m.promotion == Piece::EMPTY && !gc &&
                    j > 2 && !isPassedPawnAdvance(position, m))
                    r = 8;

                std::uint64_t nodes = 0;
                int s = searchRootMove(m, alpha, beta, d - 8, r, gc, nodes);

                Move result = m;
                result.score = s;
                rootMoves[j].move.score = s;
                // The bound is judged against the window just searched, before any widening below
                // changes alpha or s. With a window of one point the result is never exact.
                int type = s <= alpha ? BOUND_UPPER : (s >= beta ? BOUND_LOWER : BOUND_EXACT);
                transTable->store(position.tableKey(), result, type, 0, d, EVAL_NOT_COMPUTED);

                if (s >= beta) {
                    // Fail high: this move is best even if its re-search is cut off.
                    int delta = research;
                    int b2;
                    do {
                        bestMove = m;
                        bestMove.score = s;
                        if (j > 0)
                            extendTime = true;
                        if (verbose)
                            printRootMoveLine(m, s, " >=");
                        publishPV(d / 8, s, false, true, m);
                        b2 = std::min(s + delta, 32000);
                        // The window climbs from the score already reached: with delta 30, s = 40
                        // searches 40..70, and a result of 90 leads to 90..135. The maximum keeps
                        // s at 40 if the re-search comes back lower, which also ends the loop.
                        s = std::max(s, searchRootMove(m, s, b2, d - 8, 0, gc, nodes));
                        delta = delta * 3 / 2;
                    } while (s >= b2);
                } else if (j == 0 && s <= alpha) {
                    // Fail low of the expected best move: widen downward and
                    // allow the time to the maximum.
                    int delta = research;
                    do {
                        useMaxTime = true;
                        if (verbose)
                            printRootMoveLine(m, s, " <=");
                        publishPV(d / 8, s, true, false, m);
                        alpha = std::max(s - delta, -32000);
                        // The failed score becomes the new upper limit: with delta 30, s = 10
                        // searches -20..10, and a result of -25 leads to -70..-25. Lowering alpha
                        // first is what lets the loop end.
                        s = searchRootMove(m, alpha, s, d - 8, 0, gc, nodes);
                        delta = delta * 3 / 2;
                    } while (s <= alpha);
                    extendTime = true;
                }

                const bool raised = s > alpha;
                if (verbose) {
                    std::string tail = raised ? " * " : " ";
                    if (j == 0 || raised) {
                        UndoInfo ui;
                        position.makeMove(m, ui);
                        // The line is read after the move is made, so it starts with the reply.
                        // The move's own text is added once it is unmade.
                        std::string pv = transTable->principalVariationText(position);
                        position.unmakeMove(m, ui);
                        tail += TextIO::moveString(position, m, false) + " " + pv;
                    }
                    printRootMoveLine(m, s, tail);
                }
                if (!firstIteration && (j == 0 || raised))
                    publishPV(d / 8, s, false, false, m);

                rootMoves[j].nodes += nodes;
                rootMoves[j].move.score = s;
                bestScore = std::max(bestScore, s);
                searched = j + 1;

                if (!firstIteration && (j == 0 || raised)) {
                    // Rotating rather than swapping keeps the order of the others: with j = 2, A B
                    // C D becomes C A B D. Moves after j stay in place, so the loop neither skips
                    // nor repeats one.
                    std::rotate(rootMoves.begin(), rootMoves.begin() + j, rootMoves.begin() + j + 1);
                    bestMove = rootMoves[0].move;
                    alpha = s;
                }
                // The limits are loaded again after each move, so a change made during the search
                // takes effect here. A fail low of the first move or a fail high of a later one
                // switches to the maximum for the rest of this iteration.
                int limit = extendTime ? maxTimeLimit.load() : minTimeLimit.load();
                if (limitReached(limit, nowMillis() - startMillis))
                    break;
            }

            if (firstIteration) {
                // Only the searched moves have scores; moves the time cut off
                // keep their places behind them.
                auto byScore = [](const RootMove& x, const RootMove& y) { return x.move.score > y.move.score; };
                std::stable_sort(rootMoves.begin(), rootMoves.begin() + searched, byScore);
                bestMove = rootMoves[0].move;
                publishPV(1, bestMove.score, false, false, bestMove);
            }

            if (verbose)
                printIterationStats(d);

            const std::int64_t elapsed = nowMillis() - startMillis;
            // Between iterations the minimum time decides even if extendTime was set, so no deeper
            // iteration starts once it has passed. A negative maximum turns this test off.
            if (maxTimeLimit.load() >= 0 && elapsed >= minTimeLimit.load())
                break;
            if (d >= depthCap)
                break;
            if (maxNodes >= 0 && totalNodes >= static_cast<std::uint64_t>(maxNodes))
                break;
            // The nearer the score is to 32000, the sooner this stops: 31995 leaves 5 plies, so
            // the search ends once d reaches 40. The absolute value covers being mated as well.
            if (d >= 8 * (32000 - std::abs(bestScore)))
                break; // a mate found within the searched depth

            // Moves that took more nodes, summed over all iterations so far, are tried earlier.
            // The best move in front is left out of the sort, and after the first iteration the
            // order by score is kept.
            if (!firstIteration)
                std::stable_sort(rootMoves.begin() + 1, rootMoves.end(),
                                 [](const RootMove& x, const RootMove& y) { return x.nodes > y.nodes; });
            d += 8;
            previousScore = bestScore;
            firstIteration = false;
        }
    } catch (const StopSearch&) {
        // The exception can leave moves made on the board, so the whole position is copied back.
        // bestMove still holds the last move that finished in front or failed high.
        position = rootCopy;
    }
    publishStats();
    return bestMove;
}

void Search::printIterationStats(int d) {
    for (int k = 0; k < 20; k++) {
        std::ostringstream os;
        os << std::setw(2) << k << ' ' << std::setw(7) << nodesByPly[k] << ' ' << std::setw(7)
           << nodesByDepth[k];
        std::cout << os.str() << std::endl;
    }
    // Time and node total both run from the start of findBestMove, so the rate is an average over
    // all iterations. It is printed as 0 when no time has passed, to avoid dividing by zero.
    double seconds = (nowMillis() - startMillis) * 0.001;
    std::ostringstream os;
    os << std::fixed << std::setprecision(3) << "Time: " << seconds << std::setprecision(2)
       << " depth:" << d / 8.0 << " nps:"
       << (seconds > 0 ? static_cast<std::int64_t>(totalNodes / seconds) : 0);
    std::cout << os.str() << std::endl;
}
