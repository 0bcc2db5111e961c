#include "players.h"

#include <iostream>

#include "history.h"
#include "moveGen.h"
#include "textio.h"

namespace {

// A search of pos behind the keyCount game keys, with the legal root moves
// in its ordering. The search borrows the history table, so both travel
// together; the table is heap-held so that moving the pair keeps it in place.
struct RootSearch {
    std::unique_ptr<HistoryTable> ht;
    std::unique_ptr<Search> sc;
    MoveGen::MoveList moves;
};

RootSearch startRootSearch(Position& pos, const std::vector<std::uint64_t>& keys, int keyCount,
                           TranspositionTable& tt) {
    tt.nextGeneration();
    RootSearch root;
    root.ht = std::make_unique<HistoryTable>(); // starts cleared
    root.sc = std::make_unique<Search>(pos, keys, keyCount, tt, *root.ht);
    root.moves = MoveGen::legalMoves(pos);
    root.sc->scoreMoves(root.moves, 0, 0);
    return root;
}

}

// ------------------------------------------------------------------ human

std::string HumanPlayer::nextCommand(const Position& pos, bool, const std::vector<Position>&) {
    std::cout << "Enter move (" << (pos.whiteToMove ? "white" : "black") << "):" << std::flush;
    std::string line;
    std::getline(std::cin, line);
    // A last line without a line end sets the end state too and so ends the
    // game like the end of input does.
    if (!std::cin.good())
        return "quit";
    if (line.empty())
        return lastCmd;
    lastCmd = line;
    return line;
}

// --------------------------------------------------------------- computer

ComputerPlayer::ComputerPlayer() : tt(15), book(verbose) {}

void ComputerPlayer::setTimeLimits(int minTimeLimit, int maxTimeLimit) {
    minTimeMillis = minTimeLimit;
    maxTimeMillis = maxTimeLimit;
    if (currentSearch != nullptr)
        currentSearch->setTimeLimits(minTimeLimit, maxTimeLimit);
}

std::string ComputerPlayer::nextCommand(const Position& posIn, bool,
                                        const std::vector<Position>& history) {
    // The search appends the keys of the positions it passes behind the game's.
    const int n = static_cast<int>(history.size());
    std::vector<std::uint64_t> keys(history.size() + 200, 0);
    for (int i = 0; i < n; i++)
        keys[i] = history[i].hashKey;

    Position pos(posIn);
    RootSearch root = startRootSearch(pos, keys, n, tt);
    const MoveGen::MoveList& moves = root.moves;
    if (moves.count == 0)
        return "swap";

    if (bookEnabled) {
        Move bookMove;
        book.getBookMove(pos, bookMove);
        if (!bookMove.isEmpty()) {
            std::cout << "Book moves: " << book.bookMovesText(pos) << std::endl;
            return TextIO::moveString(pos, bookMove, false);
        }
    }

    currentSearch = root.sc.get();
    root.sc->attachListener(listener);
    std::string answer;
    if (moves.count == 1 && drawClaim(pos, keys, n, moves.moves[0]).empty()) {
        // The only move, already known to give no claim, is played unsearched.
        answer = TextIO::moveString(pos, moves.moves[0], false);
    } else {
        root.sc->setTimeLimits(minTimeMillis, maxTimeMillis);
        const Move best = root.sc->findBestMove(moves, maxDepth, maxNodes, verbose);
        answer = TextIO::moveString(pos, best, false);
        // Only a side without an advantage settles for a draw.
        if (best.score <= 0) {
            const std::string claim = drawClaim(pos, keys, n, best);
            if (!claim.empty())
                answer = claim;
        }
    }
    currentSearch = nullptr;
    return answer;
}

std::string ComputerPlayer::drawClaim(Position& pos, std::vector<std::uint64_t>& keys, int n,
                                      const Move& m) {
    if (pos.halfMoveClock >= 100)
        return "draw 50";
    if (Search::isRepetition(pos, keys, n, n))
        return "draw rep";

    const std::string san = TextIO::moveString(pos, m, false);
    if (keys.size() < static_cast<std::size_t>(n) + 1)
        keys.resize(n + 1, 0);
    keys[n] = pos.hashKey;
    UndoInfo ui;
    pos.makeMove(m, ui);
    std::string claim;
    if (pos.halfMoveClock >= 100)
        claim = "draw 50 " + san;
    else if (Search::isRepetition(pos, keys, n + 1, n + 1))
        claim = "draw rep " + san;
    pos.unmakeMove(m, ui);
    return claim;
}

Move ComputerPlayer::analysePosition(Position& pos, int timeMillis, std::string& pvText) {
    const std::vector<std::uint64_t> keys(200, 0);
    RootSearch root = startRootSearch(pos, keys, 0, tt);
    pvText.clear();
    if (root.moves.count == 0)
        return Move();

    root.sc->setTimeLimits(timeMillis, timeMillis);
    const Move best = root.sc->findBestMove(root.moves, -1, -1, false);

    pvText = TextIO::moveString(pos, best, false);
    pvText += ' ';
    UndoInfo ui;
    pos.makeMove(best, ui);
    pvText += tt.principalVariationText(pos);
    pos.unmakeMove(best, ui);
    return best;
}
