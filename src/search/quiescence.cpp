// Static exchange evaluation and the quiescence search.

#include "search.h"

#include "bitBoard.h"

#include <algorithm>

namespace {

// The least valuable piece of one side that attacks sq through occ: its square
// and value, or value 0 when there is none. Candidates come from occ only and
// sliders are computed from occ, so used pieces drop out and x-rays join in.
struct Attacker {
    int square;
    int value;
};

Attacker leastValuableAttacker(const Position& pos, int sq, bool white, U64 occ) {
    const U64* pb = pos.pieceBitboards;
    const int pawn = white ? Piece::WHITE_PAWN : Piece::BLACK_PAWN;
    const int knight = white ? Piece::WHITE_KNIGHT : Piece::BLACK_KNIGHT;
    const int bishop = white ? Piece::WHITE_BISHOP : Piece::BLACK_BISHOP;
    const int rook = white ? Piece::WHITE_ROOK : Piece::BLACK_ROOK;
    const int queen = white ? Piece::WHITE_QUEEN : Piece::BLACK_QUEEN;
    const int king = white ? Piece::WHITE_KING : Piece::BLACK_KING;

    U64 a = pb[pawn] & (white ? BitBoard::blackPawnAttacks[sq] : BitBoard::whitePawnAttacks[sq]) & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 92};
    a = pb[knight] & BitBoard::knightAttacks[sq] & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 385};
    const U64 diagonal = BitBoard::bishopAttacks(sq, occ);
    a = pb[bishop] & diagonal & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 385};
    const U64 straight = BitBoard::rookAttacks(sq, occ);
    a = pb[rook] & straight & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 593};
    a = pb[queen] & (diagonal | straight) & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 1244};
    a = pb[king] & BitBoard::kingAttacks[sq] & occ;
    if (a)
        return {BitBoard::lowestSquare(a), 9900};
    return {-1, 0};
}

} // namespace

// The exchange is played out on an occupancy set alone: the mover and any
// captured pieces stand on the target square, which no attack set of that
// square contains, so only the vacated squares need to leave the set. This
// gives the same sequence as playing the captures on the board.
int Search::staticExchange(const Move& m) {
    const Position& pos = position;
    const int mover = pos.board[m.from];
    const bool moverWhite = Piece::isWhite(mover);

    U64 occ = pos.occupied();
    int gain[66];
    int n = 0;
    if (m.to == pos.epSquare && (mover == Piece::WHITE_PAWN || mover == Piece::BLACK_PAWN)) {
        gain[n++] = 92;
        int captured = mover == Piece::WHITE_PAWN ? m.to - 8 : m.to + 8;
        occ &= ~(1ULL << captured);
    } else {
        gain[n++] = Position::pieceValue[pos.board[m.to]];
        if (gain[0] == 9900)
            return 9900;
    }
    occ = (occ & ~(1ULL << m.from)) | (1ULL << m.to);

    int onSquare = Position::pieceValue[mover];
    bool white = !moverWhite;
    while (n < 66) {
        Attacker a = leastValuableAttacker(pos, m.to, white, occ);
        if (a.value == 0)
            break;
        gain[n++] = onSquare;
        if (onSquare == 9900)
            break; // a king was just taken: the exchange is over
        occ &= ~(1ULL << a.square);
        onSquare = a.value;
        white = !white;
    }

    // Every capture after the first is made only if it pays for its side.
    int g = 0;
    for (int k = n - 1; k >= 1; k--)
        g = std::max(0, gain[k] - g);
    return gain[0] - g;
}

int Search::quiescenceSearch(int alpha, int beta, int ply, int depth, bool inCheck) {
    // Stand pat (not when in check: every evasion must be looked at).
    int best;
    if (inCheck) {
        best = ply - 31999;
    } else if (depth == 0) {
        if (cachedStaticEval == EVAL_NOT_COMPUTED)
            cachedStaticEval = evaluator.evaluatePosition(position);
        best = cachedStaticEval;
    } else {
        best = evaluator.evaluatePosition(position);
    }
    if (best >= beta)
        return best;
    const int standPat = best;

    // Moves: evasions, or captures with checks on the first ply only.
    const bool checks = depth >= 0;
    MoveGen::MoveList moves;
    if (inCheck)
        MoveGen::checkEvasions(position, moves);
    else if (checks)
        MoveGen::capturesAndChecks(position, moves);
    else
        MoveGen::captures(position, moves);
    if (moves.count == 0)
        return best;

    // Below depth -1 the caller did not test for check; find out lazily.
    bool inCheckKnown = depth >= -1;
    bool sideInCheck = inCheck;

    // MVV/LVA keys.
    for (int i = 0; i < moves.count; i++) {
        Move& m = moves.moves[i];
        m.score = 8 * mvvLvaRank[position.board[m.to]] - mvvLvaRank[position.board[m.from]];
    }
    int a = std::max(alpha, best);

    const bool bothHavePawns = position.whitePawnMaterial > 0 && position.blackPawnMaterial > 0;
    for (int i = 0; i < moves.count; i++) {
        // Selection for the first eight only; the tail is rarely reached.
        if (i <= 7)
            pickNextMove(moves, i);
        const Move& m = moves.moves[i];

        // Filters.
        bool gcKnown = false;
        bool gc = false;
        if (!inCheck) {
            const int victim = position.board[m.to];
            const int mover = position.board[m.from];
            bool quietCheck = false;
            if (victim != Piece::EMPTY) {
                if (Position::pieceValue[mover] > Position::pieceValue[victim] && staticExchange(m) < 0)
                    continue;
            } else if (m.promotion != Piece::EMPTY) {
                if (staticExchange(m) < 0)
                    continue;
            } else {
                if (!checks)
                    continue;
                gc = MoveGen::givesCheck(position, m);
                gcKnown = true;
                if (!gc || staticExchange(m) < 0)
                    continue;
                quietCheck = true;
            }
            if (!quietCheck) {
                // Delta test: even winning the piece cannot reach alpha.
                const int victimValue = Position::pieceValue[victim];
                int fut = standPat + victimValue + Position::pieceValue[m.promotion] + 200;
                if (fut < a && bothHavePawns &&
                    position.whiteMaterial > victimValue + position.whitePawnMaterial &&
                    position.blackMaterial > victimValue + position.blackPawnMaterial) {
                    if (checks) {
                        gc = MoveGen::givesCheck(position, m);
                        gcKnown = true;
                    }
                    if (!(checks && gc)) {
                        best = std::max(best, fut);
                        continue;
                    }
                }
            }
        }

        // Legality.
        if (!inCheckKnown) {
            sideInCheck = MoveGen::sideToMoveInCheck(position);
            inCheckKnown = true;
        }
        if (!MoveGen::isLegal(position, m, sideInCheck))
            continue;

        // Search the move.
        bool childInCheck = false;
        if (checks)
            childInCheck = gcKnown ? gc : MoveGen::givesCheck(position, m);
        UndoInfo ui;
        position.makeMove(m, ui);
        quiescenceNodes++;
        totalNodes++;
        nodesUntilCheck--;
        int score = -quiescenceSearch(-beta, -a, ply + 1, depth - 1, childInCheck);
        position.unmakeMove(m, ui);

        // A better score: the new best, and it raises the window or cuts off.
        if (score > best) {
            if (score > a) {
                if (depth == 0)
                    plyInfo[ply].bestMove = m;
                if (score >= beta)
                    return score;
                a = score;
            }
            best = score;
        }
    }
    return best;
}
