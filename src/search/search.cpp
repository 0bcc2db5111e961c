// The Search object, its reports and the recursive alpha-beta search.

#include "search.h"

#include "bitBoard.h"
#include "release.h"
#include "util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A window without a mate score inside or at its edges.
bool isNormalWindow(int alpha, int beta) { return beta <= 16000 && alpha >= -16000; }

// The side to move has pawns and something besides pawns and king: the
// positions in which null move and late-move pruning are trusted.
bool hasPiecesAndPawns(const Position& pos) {
    int material = pos.whiteToMove ? pos.whiteMaterial : pos.blackMaterial;
    int pawns = pos.whiteToMove ? pos.whitePawnMaterial : pos.blackPawnMaterial;
    return material > pawns && pawns > 0;
}

// nodes per second for a report; 0 when no time has passed.
int nodesPerSecond(std::uint64_t nodes, int timeMs) {
    if (timeMs <= 0)
        return 0;
    double nps = static_cast<double>(nodes) / (timeMs / 1000.0);
    return nps >= INT_MAX ? INT_MAX : static_cast<int>(nps);
}

} // namespace

bool Search::isPassedPawnAdvance(const Position& pos, const Move& m) {
    int p = pos.board[m.from];
    if (p == Piece::WHITE_PAWN)
        return m.to >= 40 &&
               (BitBoard::whitePawnBlockerMasks[m.to] & pos.pieceBitboards[Piece::BLACK_PAWN]) == 0;
    if (p == Piece::BLACK_PAWN)
        return m.to <= 23 &&
               (BitBoard::blackPawnBlockerMasks[m.to] & pos.pieceBitboards[Piece::WHITE_PAWN]) == 0;
    return false;
}

Search::Search(const Position& pos, const std::vector<std::uint64_t>& keys, int keyCount,
               TranspositionTable& tt, HistoryTable& ht)
    : position(pos), historyTable(&ht), keyHistory(keys), keyHistoryLength(keyCount),
      firstSearchKey(keyCount), transTable(&tt), lastStatsMillis(nowMillis()) {
    for (auto& k : killerMoves)
        k[0] = k[1] = 0;
    // The path appends one key per ply; owners leave room for that, but a
    // short list must not make the search write past its end.
    std::size_t needed = static_cast<std::size_t>(std::max(keyCount, 0)) + maxPly;
    if (keyHistory.size() < needed)
        keyHistory.resize(needed, 0);
}

void Search::setTimeLimits(int minTime, int maxTime) {
    minTimeLimit.store(minTime);
    maxTimeLimit.store(maxTime);
    // A short or stopped search must notice its limit soon.
    checkInterval.store(maxTime >= 0 && maxTime < 1000 ? 1000 : 10000);
}

void Search::setStrength(int s, std::uint64_t seed) {
    strength = std::clamp(s, 0, 1000);
    randomSeed = seed;
    weakPlay = strength < 1000;
}

void Search::resetNodeStats() {
    mainNodes = 0;
    quiescenceNodes = 0;
    std::fill(std::begin(nodesByPly), std::end(nodesByPly), 0);
    std::fill(std::begin(nodesByDepth), std::end(nodesByDepth), 0);
}

void Search::publishPV(int depth, int score, bool upperBound, bool lowerBound, const Move& first) {
    bool isMate = false;
    if (score > 16000) {
        score = (32000 - score) / 2;
        isMate = true;
    } else if (score < -16000) {
        score = -((score + 31999) / 2);
        isMate = true;
    }
    int time = static_cast<int>(nowMillis() - startMillis);
    int nps = nodesPerSecond(totalNodes, time);
    // The line is read even without a listener: its probes refresh the entries'
    // generation, and the table must end up the same either way.
    std::vector<Move> pv;
    transTable->pvMoves(position, first, pv);
    if (listener)
        listener->reportPV(depth, score, time, totalNodes, nps, isMate, upperBound, lowerBound, pv);
}

void Search::publishStats() {
    std::int64_t now = nowMillis();
    int time = static_cast<int>(now - startMillis);
    int nps = nodesPerSecond(totalNodes, time);
    if (listener)
        listener->reportStats(totalNodes, nps, time);
    lastStatsMillis = now;
}

bool Search::isRepetition(const Position& pos, const std::vector<std::uint64_t>& keys, int length,
                          int firstSearchIndex) {
    int count = 0;
    for (int j = length - 4; j >= 0; j -= 2) {
        if (keys[j] == pos.hashKey) {
            count++;
            if (j >= firstSearchIndex) {
                count++;
                break;
            }
        }
    }
    return count >= 2;
}

bool Search::skipMoveForWeakPlay(const Position& pos, const Move& m, int ply) const {
    std::uint64_t h = randomSeed ^ pos.hashKey ^ Position::pieceSquareKeys[Piece::EMPTY][m.from] ^
                      Position::pieceSquareKeys[Piece::EMPTY][m.to];
    h &= 0x7fffffffffffffffULL;
    double u = static_cast<double>(h % 1000000000ULL) / 1e9;

    int mat = pos.whiteMaterial + pos.blackMaterial;
    int f = mat > 4976 ? 100 : (mat < 0 ? 30 : 30 + mat * 70 / 4976);
    double x = (ply * f) * 0.01 + (17 - strength * 0.05) / 3;
    double p = 1 / (1 + std::exp(x));

    // Captures, moves near the root and moving the same piece again are easy
    // to see, so they are kept more often.
    bool easy = pos.board[m.to] != Piece::EMPTY || ply < 2 || m.from == plyInfo[ply - 2].currentMove.to;
    if (easy)
        p = 1 - (1 - p) * (1 - p);
    return u > p;
}

void Search::storeNoMove(std::uint64_t key, int score, int type, int ply, int depth, int evalScore) {
    emptyMove.score = score;
    transTable->store(key, emptyMove, type, ply, depth, evalScore);
}

int Search::alphaBeta(int alpha, int beta, int ply, int depth, int recaptureSquare, bool inCheck) {
    // A. Time and node limits, read only every checkInterval moves.
    if (nodesUntilCheck <= 0) {
        nodesUntilCheck = checkInterval.load();
        std::int64_t now = nowMillis();
        int limit = useMaxTime ? maxTimeLimit.load() : minTimeLimit.load();
        if (limit >= 0 && now - startMillis >= limit)
            throw StopSearch();
        if (maxNodes >= 0 && totalNodes >= static_cast<std::uint64_t>(maxNodes))
            throw StopSearch();
        if (now - lastStatsMillis >= 1000)
            publishStats();
    }

    // B. Node histograms for the verbose trace (depth may be -7..-1, giving 0).
    if (collectNodeStats) {
        if (ply < 20)
            nodesByPly[ply]++;
        if (depth < 160 && depth > -8)
            nodesByDepth[depth / 8]++;
    }

    // C. Fifty-move rule.
    const std::uint64_t key = position.tableKey();
    if (position.halfMoveClock >= 100) {
        if (inCheck && MoveGen::legalMoves(position).count == 0)
            return ply - 31999;
        return 0;
    }

    // D. Repetition: once on the search path, or twice before the root.
    {
        int gameMatches = 0;
        for (int j = keyHistoryLength - 4; j >= 0; j -= 2) {
            if (keyHistory[j] == position.hashKey) {
                if (j >= firstSearchKey)
                    return 0;
                if (++gameMatches >= 2)
                    return 0;
            }
        }
    }

    const bool nullWindow = beta == alpha + 1;
    const bool normalWindow = isNormalWindow(alpha, beta);

    // E. Transposition table.
    TranspositionTable::Entry ent;
    transTable->probe(key, ent);
    Move hashMove;
    int evalScore = EVAL_NOT_COMPUTED;
    if (ent.type != ENTRY_EMPTY) {
        int score = ent.getScore(ply);
        evalScore = ent.evalScore;
        hashMove = ent.getMove();
        bool deepEnough = ent.depth >= depth || ent.depth >= 8 * (32000 - std::abs(score));
        bool boundFits = ent.type == BOUND_EXACT || (ent.type == BOUND_LOWER && score >= beta) ||
                         (ent.type == BOUND_UPPER && score <= alpha);
        if (nullWindow && deepEnough && boundFits) {
            if (score >= beta && !hashMove.isEmpty() && position.board[hashMove.to] == Piece::EMPTY &&
                ply < maxPly)
                storeKiller(hashMove.from + 64 * hashMove.to + 4096 * hashMove.promotion, ply);
            plyInfo[ply].bestMove = hashMove;
            return score;
        }
    }

    // F. Horizon. A node at the last ply the per-ply records hold is a leaf
    // too, whatever depth extensions left it: nothing below may index ply + 1.
    // Such a forced leaf is not stored, as its result is shallower than its depth.
    const int ext = inCheck ? 8 : 0;
    const bool horizon = depth + ext <= 0;
    if (horizon || ply >= maxPly - 1) {
        cachedStaticEval = evalScore;
        plyInfo[ply].bestMove = Move();
        int s = quiescenceSearch(alpha, beta, ply, 0, inCheck);
        if (horizon) {
            int type = s <= alpha ? BOUND_UPPER : (s >= beta ? BOUND_LOWER : BOUND_EXACT);
            Move best = plyInfo[ply].bestMove;
            best.score = s;
            transTable->store(key, best, type, ply, depth, cachedStaticEval);
        }
        return s;
    }

    auto evaluate = [&]() {
        if (evalScore == EVAL_NOT_COMPUTED)
            evalScore = evaluator.evaluatePosition(position);
    };

    // G. Razoring: far below beta near the horizon, ask the quiescence search
    // whether anything can make up the difference.
    if (normalWindow && depth <= 31 && nullWindow) {
        evaluate();
        int margin;
        if constexpr (release101)
            margin = 250; // the older release uses one margin at every depth
        else
            margin = depth <= 8 ? 125 : 250;
        if (evalScore < beta - margin) {
            cachedStaticEval = evalScore;
            int s = quiescenceSearch(alpha - margin, beta - margin, ply, 0, inCheck);
            if (s <= alpha - margin) {
                storeNoMove(key, s, BOUND_UPPER, ply, depth, cachedStaticEval);
                return s;
            }
        }
    }

    // H. Reverse futility pruning: far above beta near the horizon.
    const bool piecesAndPawns = hasPiecesAndPawns(position);
    if (!inCheck && depth <= 39 && normalWindow && piecesAndPawns) {
        int margin = depth <= 8 ? 204 : depth <= 16 ? 420 : depth <= 24 ? 533 : 788;
        evaluate();
        if (evalScore - margin >= beta) {
            storeNoMove(key, evalScore - margin, BOUND_LOWER, ply, depth, evalScore);
            return evalScore - margin;
        }
    }

    plyInfo[ply].currentMove = Move();

    // I. Null move.
    if (depth > 23 && !inCheck && plyInfo[ply].nullMoveAllowed && beta >= -16000 && beta <= 16000 &&
        piecesAndPawns) {
        evaluate();
        if (evalScore >= beta) {
            const int R = depth > 48 ? 32 : 24;
            const int savedEp = position.epSquare;
            position.setWhiteToMove(!position.whiteToMove);
            position.setEpSquare(-1);
            plyInfo[ply + 1].nullMoveAllowed = false;
            plyInfo[ply + 1].bestMove = Move();
            int s = -alphaBeta(-beta, -beta + 1, ply + 1, depth - R, -1, false);
            plyInfo[ply + 1].nullMoveAllowed = true;
            position.setEpSquare(savedEp);
            position.setWhiteToMove(!position.whiteToMove);
            if (s >= beta) {
                int r = s <= 16000 ? s : beta;
                storeNoMove(key, r, BOUND_LOWER, ply, depth, evalScore);
                return r;
            }
            // Threat test: when the reduced move that led here is what makes
            // the threat possible (or blocks it), let the parent search it again
            // at full depth.
            if (depth <= 39) {
                const Move& p = plyInfo[ply - 1].currentMove;
                const Move& t = plyInfo[ply + 1].bestMove;
                if (plyInfo[ply - 1].reduction > 0 && p.from != p.to && t.from != t.to &&
                    (t.from == p.to || t.to == p.from ||
                     (BitBoard::squaresBetween[t.from][t.to] & (1ULL << p.from)) != 0))
                    return alpha;
            }
        }
    }

    // Futility set-up, with the alpha the node had on entry.
    bool futilityPrune = false;
    int futilityScore = 0;
    if (!inCheck && normalWindow && depth <= 39) {
        evaluate();
        int margin = depth <= 8 ? 61 : depth <= 16 ? 144 : depth <= 24 ? 268 : 334;
        futilityScore = evalScore + margin;
        futilityPrune = alpha >= futilityScore;
    }

    // J. Internal iterative deepening: find a move to search first.
    if (depth > 32 && hashMove.isEmpty()) {
        int d = -1;
        if (!nullWindow)
            d = depth - 16;
        else if (depth > 64)
            d = (3 * depth) / 8;
        if (d >= 0) {
            alphaBeta(alpha, beta, ply, d, -1, inCheck);
            transTable->probe(key, ent);
            if (ent.type != ENTRY_EMPTY)
                hashMove = ent.getMove();
        }
    }

    // K. Moves.
    MoveGen::MoveList moves;
    if (inCheck)
        MoveGen::checkEvasions(position, moves);
    else
        MoveGen::pseudoLegalMoves(position, moves);
    bool hashMoveFront = !hashMove.isEmpty() && hashMoveFirst(moves, hashMove);
    if (!hashMoveFront)
        scoreMoves(moves, ply, 0);

    NodeFrame node{alpha,          beta,          ply,         depth,         recaptureSquare, inCheck,
                   key,            evalScore,     normalWindow, piecesAndPawns, futilityPrune,
                   futilityScore};
    return searchMoves(moves, hashMoveFront, node);
}

int Search::searchMoves(MoveGen::MoveList& moves, bool hashMoveFront, const NodeFrame& node) {
    int alpha = node.alpha;
    const int beta = node.beta;
    const int ply = node.ply;
    const int depth = node.depth;
    const bool inCheck = node.inCheck;

    const int matedScore = ply - 31999;
    int bestScore = matedScore;
    int b = beta;
    bool haveLegal = false;
    int bestIndex = -1;
    int reducedCount = 0;
    bool scored = !hashMoveFront;

    for (int i = 0; i < moves.count; i++) {
        // Order: the hash move goes first unselected; the rest are scored
        // only when it did not cut off.
        if (i > 0 || !hashMoveFront) {
            if (!scored) {
                scoreMoves(moves, ply, 1);
                scored = true;
            }
            pickNextMove(moves, i);
        }
        Move& m = moves.moves[i];
        const int victim = position.board[m.to];
        const bool isCapture = victim != Piece::EMPTY;

        // Classify, prune, test legality.
        const bool important = m.score > 52 || (isCapture && m.score >= 0) || m.promotion != Piece::EMPTY;
        const bool gc = MoveGen::givesCheck(position, m);
        const bool passedAdvance = !important && isPassedPawnAdvance(position, m);
        bool reducible = false;
        bool futile = false;
        int s = 0;
        if (important) {
            if (!MoveGen::isLegal(position, m, inCheck))
                continue;
        } else {
            if (haveLegal && !gc && !passedAdvance) {
                if (node.normalWindow && bestScore >= -16000 && node.piecesAndPawns) {
                    int limit = depth <= 8 ? 3 : depth <= 16 ? 6 : depth <= 24 ? 12 : depth <= 32 ? 24 : 256;
                    if (i >= limit)
                        continue;
                }
                if (node.futilityPrune) {
                    futile = true;
                    s = node.futilityScore;
                }
            }
            if (!futile) {
                if (!MoveGen::isLegal(position, m, inCheck))
                    continue;
                reducible = true;
            }
        }

        if (!futile) {
            // Extension.
            int e = 0;
            if (inCheck) {
                e = 8;
            } else if (m.to == node.recaptureSquare &&
                       staticExchange(m) >= Position::pieceValue[victim] - 45) {
                e = 8;
            } else if (isCapture) {
                const bool white = position.whiteToMove;
                int ownMat = white ? position.whiteMaterial : position.blackMaterial;
                int ownPawns = white ? position.whitePawnMaterial : position.blackPawnMaterial;
                int oppMat = white ? position.blackMaterial : position.whiteMaterial;
                int oppPawns = white ? position.blackPawnMaterial : position.whitePawnMaterial;
                // Taking the last piece into a pawn ending.
                if (position.whitePawnMaterial + position.blackPawnMaterial > 92 && ownMat == ownPawns &&
                    oppMat - oppPawns == Position::pieceValue[victim])
                    e = 8;
            }

            // Reduction of late ordinary moves.
            int r = 0;
            if (depth > 23 && reducible && e == 0 && !gc && !passedAdvance) {
                reducedCount++;
                r = (reducedCount <= 3 || depth <= 24 || isCapture) ? 8 : 16;
            }

            // Child depth and recapture square (after an even exchange).
            const int d = depth - 8 + e - r;
            int childRecapture = -1;
            if (isCapture && (gc || depth + e > 8) &&
                std::abs(Position::pieceValue[victim] - Position::pieceValue[position.board[m.from]]) <= 45 &&
                std::abs(staticExchange(m)) <= 45)
                childRecapture = m.to;

            // Search, and search again where a null window or a reduction
            // proved too optimistic.
            keyHistory[keyHistoryLength++] = position.hashKey;
            UndoInfo ui;
            position.makeMove(m, ui);
            nodesUntilCheck--;
            plyInfo[ply].currentMove = m;
            mainNodes++;
            totalNodes++;
            plyInfo[ply].reduction = r;
            s = -alphaBeta(-b, -alpha, ply + 1, d, childRecapture, gc);
            if (s > alpha && r > 0) {
                plyInfo[ply].reduction = 0;
                s = -alphaBeta(-beta, -alpha, ply + 1, d + r, childRecapture, gc);
            } else if (s > alpha && s < beta && b != beta) {
                plyInfo[ply].reduction = 0;
                s = -alphaBeta(-beta, -alpha, ply + 1, d, childRecapture, gc);
            }
            keyHistoryLength--;
            position.unmakeMove(m, ui);
        }

        // Weak play throws away some results, never the first legal move's.
        if (weakPlay && haveLegal && skipMoveForWeakPlay(position, m, ply))
            s = matedScore;

        // Window, best move, cut-off.
        m.score = s;
        if (s != matedScore)
            haveLegal = true;
        if (s > alpha) {
            alpha = s;
            plyInfo[ply].bestMove = m;
            bestIndex = i;
            if (alpha >= beta) {
                if (position.board[m.to] == Piece::EMPTY) {
                    storeKiller(m.from + 64 * m.to + 4096 * m.promotion, ply);
                    historyTable->recordGood(position.board[m.from], m.to, depth);
                    for (int j = 0; j < i; j++) {
                        const Move& o = moves.moves[j];
                        if (position.board[o.to] == Piece::EMPTY)
                            historyTable->recordBad(position.board[o.from], o.to, depth);
                    }
                }
                transTable->store(node.key, m, BOUND_LOWER, ply, depth, node.evalScore);
                return s;
            }
        }
        bestScore = std::max(bestScore, s);
        b = alpha + 1;
    }

    if (!haveLegal) {
        // Checkmate or stalemate.
        if (inCheck) {
            storeNoMove(node.key, matedScore, BOUND_UPPER, ply, depth, node.evalScore);
            return matedScore;
        }
        storeNoMove(node.key, 0, BOUND_EXACT, ply, depth, node.evalScore);
        return 0;
    }
    if (bestIndex >= 0) {
        transTable->store(node.key, moves.moves[bestIndex], BOUND_EXACT, ply, depth, node.evalScore);
        return bestScore;
    }
    storeNoMove(node.key, bestScore, BOUND_UPPER, ply, depth, node.evalScore);
    return bestScore;
}
