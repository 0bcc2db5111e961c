// Move ordering of the recursive search: killers, history, MVV/LVA captures
// corrected by exchange evaluation, the hash move first, and selection.

#include "search.h"

#include <utility>

// Each ply has two slots, newest first. Only slot 0 is compared, so repeating the newest killer
// changes nothing, while storing the move held in slot 1 swaps the two.
void Search::storeKiller(int packedMove, int ply) {
    if (ply < 0 || ply >= maxPly)
        return;
    int* k = killerMoves[ply];
    if (k[0] != packedMove) {
        k[1] = k[0];
        k[0] = packedMove;
    }
}

void Search::scoreMoves(MoveGen::MoveList& moves, int ply, int first) {
    for (int i = first; i < moves.count; i++) {
        Move& m = moves.moves[i];
        const int victim = position.board[m.to];
        const int attacker = position.board[m.from];
        int base = 0;
        int key;
        if (victim != Piece::EMPTY || m.promotion != Piece::EMPTY) {
            int v = 8 * mvvLvaRank[victim] - mvvLvaRank[attacker];
            if (Position::pieceValue[attacker] < Position::pieceValue[victim]) {
                v += 100; // a cheaper piece takes a dearer one: never worth an exchange check
            } else {
                int x = staticExchange(m);
                v += x > 0 ? 100 : (x == 0 ? 50 : -50);
            }
            base = 100 * v;
            key = m.from + 64 * m.to + 4096 * m.promotion;
        } else {
            key = m.from + 64 * m.to;
        }

        // The killer tiers 51 to 54 stay above the history range 0..49, and base moves in steps of
        // 100, so the bonus only separates moves with equal v: v = 3 with history 20 gives 320.
        // The test ply <= maxPly + 1 keeps ply - 2 inside the killer table.
        int bonus;
        if (ply < maxPly && key == killerMoves[ply][0])
            bonus = 54;
        else if (ply < maxPly && key == killerMoves[ply][1])
            bonus = 53;
        else if (ply >= 2 && ply <= maxPly + 1 && key == killerMoves[ply - 2][0])
            bonus = 52;
        else if (ply >= 2 && ply <= maxPly + 1 && key == killerMoves[ply - 2][1])
            bonus = 51;
        else
            bonus = historyTable->score(attacker, m.to);
        m.score = base + bonus;
    }
}

bool Search::hashMoveFirst(MoveGen::MoveList& moves, const Move& hashMove) {
    for (int i = 0; i < moves.count; i++) {
        Move& m = moves.moves[i];
        if (m == hashMove) {
            m.score = 10000;
            // The displaced move takes slot i, so none is lost, and a scoreMoves call with first =
            // 1 leaves this score alone.
            std::swap(moves.moves[0], moves.moves[i]);
            return true;
        }
    }
    return false;
}
