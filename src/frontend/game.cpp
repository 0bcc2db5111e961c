/*
 * Keeps one chess game: it turns typed text into commands or moves and judges when the game is
 * over. Input goes to the command handler first; what that does not take is parsed as a move while
 * the game is alive. The moves, their undo records and their draw-offer flags lie in three lists
 * that run in step, and currentMove counts the entries now played; those beyond it are undone
 * moves kept for "redo". Earlier positions are not stored but rebuilt by walking a copy back
 * through the undo records.
 */
#include "game.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "bitBoard.h"
#include "chessParseError.h"
#include "globals.h"
#include "moveGen.h"
#include "textio.h"
#include "util.h"

namespace {

// The argument of a prefix command: the text after its first blank, or the
// whole text when it holds none.
std::string argumentOf(const std::string& cmd) {
    const std::size_t blank = cmd.find(' ');
    // Cutting at the first blank alone keeps later ones: "draw rep Nf3" gives "rep Nf3", and a FEN
    // keeps its fields.
    return blank == std::string::npos ? cmd : cmd.substr(blank + 1);
}

// The number argument of cmd ("time", "perft") into value. A text that is no
// number is reported, and the command then counts as not handled.
bool numberArgument(const std::string& cmd, int& value) {
    const std::string arg = argumentOf(cmd);
    if (stringToInt(arg, value))
        return true;
    std::cout << "Can not parse number: " << arg << std::endl;
    return false;
}

// The identity a repetition is judged by: placement, side to move, castle
// rights and en-passant square; clocks and keys do not count.
bool samePosition(const Position& a, const Position& b) {
    return std::equal(std::begin(a.board), std::end(a.board), std::begin(b.board)) &&
           a.whiteToMove == b.whiteToMove && a.castleRights == b.castleRights &&
           a.epSquare == b.epSquare;
}

// One move-list line: number right-aligned in 3, white and black moves
// left-aligned in 10 (longer texts are not cut).
void appendMoveLine(std::string& out, int moveNumber, const std::string& w, const std::string& b) {
    std::ostringstream line;
    line << std::setw(3) << moveNumber << ".  " << std::left << std::setw(10) << w << ' '
         << std::setw(10) << b << '\n';
    out += line.str();
}

}

// Both players must be non-null, since "new" calls them at once.
Game::Game(std::shared_ptr<Player> white, std::shared_ptr<Player> black)
    : whitePlayer(std::move(white)), blackPlayer(std::move(black)) {
    // A derived class is not built yet, so this is this class's own "new".
    handleCommand("new");
}

// The return value tells processInput whether the text is used up: true also covers commands that
// could do nothing, such as "undo" at the start, while false lets the text be tried as a move.
bool Game::handleCommand(const std::string& cmd) {
    if (cmd == "new") {
        moveList.clear();
        uiInfoList.clear();
        drawOfferList.clear();
        currentMove = 0;
        pendingDrawOffer = false;
        resignState = GAME_ALIVE;
        drawState = GAME_ALIVE;
        pos = TextIO::fromFEN(startPositionFEN);
        whitePlayer->clearHashTable();
        blackPlayer->clearHashTable();
        ensureHumanToMove();
        return true;
    }
    if (cmd == "undo") {
        if (currentMove > 0) {
            // The lists are not shortened here, so "redo" can find the move again. After one undo
            // in a ten-move game currentMove is 9 and the lists still hold 10 entries.
            currentMove--;
            pos.unmakeMove(moveList[currentMove], uiInfoList[currentMove]);
            pendingDrawOffer = false;
            resignState = GAME_ALIVE;
            drawState = GAME_ALIVE;
            // The same player stays the one to move.
            return handleCommand("swap");
        }
        std::cout << "Nothing to undo" << std::endl;
        return true;
    }
    if (cmd == "redo") {
        if (currentMove < static_cast<int>(moveList.size())) {
            // Making the move fills its undo record again, ready for another "undo".
            pos.makeMove(moveList[currentMove], uiInfoList[currentMove]);
            currentMove++;
            pendingDrawOffer = false;
            return handleCommand("swap");
        }
        std::cout << "Nothing to redo" << std::endl;
        return true;
    }
    if (cmd == "swap" || cmd == "go") {
        // The position stays as it is and the players trade colours, so the side to move passes to
        // the other player.
        std::swap(whitePlayer, blackPlayer);
        return true;
    }
    if (cmd == "list") {
        printMoveList();
        return true;
    }
    if (hasPrefix(cmd, "setpos ")) {
        const std::string fen = argumentOf(cmd);
        Position newPos;
        try {
            // Parsed into a local before anything is reset, so a bad FEN leaves the running game
            // untouched.
            newPos = TextIO::fromFEN(fen);
        } catch (const ChessParseError& e) {
            std::cout << "Invalid FEN: " << fen << " (" << e.what() << ")" << std::endl;
            return true;
        }
        handleCommand("new");
        // Must follow "new", which puts the start position into pos. The colours are then settled
        // once more, because Black may be to move here.
        pos = newPos;
        ensureHumanToMove();
        return true;
    }
    if (cmd == "getpos") {
        std::cout << TextIO::toFEN(pos) << std::endl;
        return true;
    }
    if (hasPrefix(cmd, "draw ")) {
        // A finished game takes no claim or offer, so its result cannot be replaced; the command
        // still counts as handled.
        if (getGameState() == GAME_ALIVE)
            return handleDrawCommand(argumentOf(cmd));
        return true;
    }
    if (cmd == "resign") {
        // The side to move is the one that resigns.
        if (getGameState() == GAME_ALIVE)
            resignState = pos.whiteToMove ? WHITE_RESIGNS : BLACK_RESIGNS;
        return true;
    }
    if (hasPrefix(cmd, "book"))
        return handleBookCommand(argumentOf(cmd));
    if (hasPrefix(cmd, "time")) {
        int t = 0;
        if (!numberArgument(cmd, t))
            return false;
        whitePlayer->setTimeLimits(t, t);
        blackPlayer->setTimeLimits(t, t);
        return true;
    }
    if (hasPrefix(cmd, "perft ")) {
        int depth = 0;
        if (!numberArgument(cmd, depth))
            return false;
        const std::int64_t t0 = nowMillis();
        // Works on the game's own position, which is back in its old state afterwards because
        // perft unmakes each move it makes.
        const std::uint64_t nodes = perft(pos, depth);
        const std::int64_t t1 = nowMillis();
        std::ostringstream line;
        line << "perft(" << depth << ") = " << nodes << ", t=" << std::fixed
             << std::setprecision(3) << (t1 - t0) * 0.001 << "s";
        std::cout << line.str() << std::endl;
        return true;
    }
    return false;
}

// Commands are tried before the state of the game is looked at, so "undo" or "new" still work once
// it is over. False means that the text was neither a command nor a playable move, or that a move
// came after the end.
bool Game::processInput(const std::string& str) {
    if (handleCommand(str))
        return true;
    if (getGameState() != GAME_ALIVE)
        return false;

    const Move m = TextIO::parseMove(pos, str);
    if (m.isEmpty())
        return false;

    UndoInfo ui;
    pos.makeMove(m, ui);
    TextIO::fixEnPassant(pos);
    // A new move after an undo starts another line, so the undone tail goes first. With 10 entries
    // and currentMove at 8, the lists shrink to 8 and then grow to 9.
    if (currentMove < static_cast<int>(moveList.size())) {
        moveList.resize(currentMove);
        uiInfoList.resize(currentMove);
        drawOfferList.resize(currentMove);
    }
    moveList.push_back(m);
    uiInfoList.push_back(ui);
    // The offer is stored with the move that carries it and the pending flag is cleared, so the
    // next move does not repeat it.
    drawOfferList.push_back(pendingDrawOffer);
    currentMove++;
    pendingDrawOffer = false;
    return true;
}

// A claim may name a move that the player intends. A claim that holds ends the game without
// playing that move; otherwise it becomes a draw offer.
bool Game::handleDrawCommand(const std::string& drawCmd) {
    if (hasPrefix(drawCmd, "rep") || hasPrefix(drawCmd, "50")) {
        const bool repetition = hasPrefix(drawCmd, "rep");
        Move m;
        std::string ms;
        const std::size_t blank = drawCmd.find(' ');
        if (blank != std::string::npos) {
            ms = drawCmd.substr(blank + 1);
            // Text that gives no move leaves m empty, and the claim is then judged on the current
            // position.
            if (!ms.empty())
                m = TextIO::parseMove(pos, ms);
        }

        bool valid;
        if (repetition) {
            valid = repetitionClaimValid(m);
        } else {
            Position after(pos);
            UndoInfo ui;
            if (!m.isEmpty())
                after.makeMove(m, ui);
            // The limit is 100 half moves, fifty by each side. A clock of 99 fails by itself, but
            // holds with a named move that raises it to 100.
            valid = after.halfMoveClock > 99;
        }

        if (valid) {
            drawState = repetition ? DRAW_BY_REPETITION : DRAW_BY_50_MOVE_RULE;
            // The text is made from the position before the move and stored for the result
            // message; it is emptied when no move was named, so no older one shows up.
            drawStateMoveStr = m.isEmpty() ? std::string() : TextIO::moveString(pos, m, false);
        } else {
            // A claim that does not hold is an offer, carried by the named move.
            pendingDrawOffer = true;
            if (!m.isEmpty())
                processInput(ms);
        }
        return true;
    }
    if (hasPrefix(drawCmd, "offer ")) {
        // Set before the move is played, because processInput copies the flag into that move's
        // entry. Without a playable move the offer waits for the next one.
        pendingDrawOffer = true;
        const std::string ms = argumentOf(drawCmd);
        if (!TextIO::parseMove(pos, ms).isEmpty())
            processInput(ms);
        return true;
    }
    if (drawCmd == "accept") {
        if (lastMoveOfferedDraw())
            drawState = DRAW_BY_AGREEMENT;
        return true;
    }
    return false;
}

bool Game::handleBookCommand(const std::string& bookCmd) {
    if (bookCmd == "off" || bookCmd == "on") {
        const bool on = bookCmd == "on";
        whitePlayer->setBookEnabled(on);
        blackPlayer->setBookEnabled(on);
        return true;
    }
    return false;
}

// The position to be repeated goes in first: the one after m, or the current one when m is empty.
// The earlier positions follow, back to the start of the game.
bool Game::repetitionClaimValid(const Move& m) const {
    std::vector<Position> positions;
    Position p(pos);
    if (!m.isEmpty()) {
        Position after(pos);
        UndoInfo ui;
        after.makeMove(m, ui);
        positions.push_back(after);
    }
    positions.push_back(p);
    for (int i = currentMove - 1; i >= 0; i--) {
        p.unmakeMove(moveList[i], uiInfoList[i]);
        positions.push_back(p);
    }
    const Position& ref = positions.front();
    const auto count = std::count_if(positions.begin(), positions.end(),
                                     [&ref](const Position& q) { return samePosition(ref, q); });
    // The reference counts itself, so three occurrences are needed. After Nf3 Nf6 Ng1 Ng8 Nf3 Nf6
    // Ng1, a claim naming Ng8 finds the start position after 0, 4 and 8 half moves: the count is 3
    // and the claim holds.
    return count > 2;
}

// The order decides which result wins: mate and stalemate come first, then lack of material, and
// only then a stored resignation or draw.
int Game::getGameState() {
    const MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    if (moves.count == 0) {
        if (MoveGen::sideToMoveInCheck(pos))
            return pos.whiteToMove ? BLACK_MATES : WHITE_MATES;
        return pos.whiteToMove ? WHITE_STALEMATED : BLACK_STALEMATED;
    }
    if (noMatingMaterial())
        return DRAW_NO_MATING_MATERIAL;
    if (resignState != GAME_ALIVE)
        return resignState;
    return drawState;
}

std::string Game::getGameStateString() {
    return gameStateText(getGameState());
}

std::string Game::gameStateText(int state) const {
    switch (state) {
    case WHITE_MATES:
        return "Game over, white mates!";
    case BLACK_MATES:
        return "Game over, black mates!";
    case WHITE_STALEMATED:
    case BLACK_STALEMATED:
        return "Game over, draw by stalemate!";
    case DRAW_BY_REPETITION: {
        std::string s = "Game over, draw by repetition!";
        if (!drawStateMoveStr.empty())
            s += " [" + drawStateMoveStr + "]";
        return s;
    }
    case DRAW_BY_50_MOVE_RULE: {
        std::string s = "Game over, draw by 50 move rule!";
        if (!drawStateMoveStr.empty())
            s += " [" + drawStateMoveStr + "]";
        return s;
    }
    case DRAW_NO_MATING_MATERIAL:
        return "Game over, draw by impossibility of mate!";
    case DRAW_BY_AGREEMENT:
        return "Game over, draw by agreement!";
    case WHITE_RESIGNS:
        return "Game over, white resigns!";
    case BLACK_RESIGNS:
        return "Game over, black resigns!";
    // A game still alive has no closing text.
    default:
        return "";
    }
}

std::string Game::resultString() {
    switch (getGameState()) {
    case WHITE_MATES:
    case BLACK_RESIGNS:
        return "1-0";
    case BLACK_MATES:
    case WHITE_RESIGNS:
        return "0-1";
    case WHITE_STALEMATED:
    case BLACK_STALEMATED:
    case DRAW_BY_REPETITION:
    case DRAW_BY_50_MOVE_RULE:
    case DRAW_NO_MATING_MATERIAL:
    case DRAW_BY_AGREEMENT:
        return "1/2-1/2";
    default:
        return "*";
    }
}

Position Game::firstPosition() const {
    Position p(pos);
    for (int i = currentMove - 1; i >= 0; i--)
        p.unmakeMove(moveList[i], uiInfoList[i]);
    return p;
}

std::string Game::moveListString() {
    std::string ret;
    Position p = firstPosition();
    // White's move waits for Black's; a line is written with Black's move,
    // or at the end for a White move still waiting.
    std::string w;
    for (int i = 0; i < currentMove; i++) {
        // The text must be made before the move is applied to p, since it describes a move from
        // that position.
        std::string s = TextIO::moveString(p, moveList[i], false);
        if (drawOfferList[i])
            s += " (d)";
        if (p.whiteToMove) {
            w = s;
        } else {
            // An empty w means that the game began with Black to move; dots then fill White's
            // column.
            appendMoveLine(ret, p.fullMoveNumber, w.empty() ? "..." : w, s);
            w.clear();
        }
        UndoInfo ui;
        p.makeMove(moveList[i], ui);
    }
    if (!w.empty())
        appendMoveLine(ret, p.fullMoveNumber, w, "");
    const std::string result = resultString();
    if (result != "*")
        ret += result + "\n";
    return ret;
}

void Game::printMoveList() {
    std::cout << moveListString();
}

bool Game::lastMoveOfferedDraw() const {
    return currentMove > 0 && drawOfferList[currentMove - 1];
}

// Gives the positions before the current one, oldest first, back to where the half-move clock was
// zero; a capture or pawn move bars anything earlier from recurring. With a clock of 3 and enough
// moves played, three positions come out; with a clock of 0, none.
void Game::recentPositions(std::vector<Position>& posList) const {
    posList.clear();
    Position p(pos);
    for (int i = currentMove - 1; i >= 0 && p.halfMoveClock != 0; i--) {
        p.unmakeMove(moveList[i], uiInfoList[i]);
        posList.push_back(p);
    }
    std::reverse(posList.begin(), posList.end());
}

// Looks only at the player to move, so two computer players trade colours as well.
void Game::ensureHumanToMove() {
    const std::shared_ptr<Player>& toMove = pos.whiteToMove ? whitePlayer : blackPlayer;
    if (!toMove->isHuman())
        std::swap(whitePlayer, blackPlayer);
}

bool Game::noMatingMaterial() const {
    const U64* bb = pos.pieceBitboards;
    if ((bb[Piece::WHITE_QUEEN] | bb[Piece::BLACK_QUEEN] | bb[Piece::WHITE_ROOK] |
         bb[Piece::BLACK_ROOK] | bb[Piece::WHITE_PAWN] | bb[Piece::BLACK_PAWN]) != 0)
        return false;
    const U64 bishops = bb[Piece::WHITE_BISHOP] | bb[Piece::BLACK_BISHOP];
    const U64 knights = bb[Piece::WHITE_KNIGHT] | bb[Piece::BLACK_KNIGHT];
    // Bare kings, or a single bishop or knight on the whole board, cannot mate.
    if (BitBoard::popCount(bishops | knights) <= 1)
        return true;
    // Two or more minor pieces with a knight among them do not count as a dead draw, so two
    // knights against a bare king play on.
    if (knights != 0)
        return false;
    // Only bishops are left, and they cannot mate if they all stand on one square colour,
    // whichever side owns them. One bishop each on opposite colours gives false.
    return (bishops & ~BitBoard::darkSquares) == 0 || (bishops & ~BitBoard::lightSquares) == 0;
}

std::uint64_t Game::perft(Position& pos, int depth) {
    // A negative depth is answered like depth 0 instead of recursing without end.
    if (depth <= 0)
        return 1;
    const MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    // The last level is counted without making its moves. From the start position depth 2 makes 20
    // moves, each adding a count of 20, which gives 400.
    if (depth == 1)
        return static_cast<std::uint64_t>(moves.count);
    std::uint64_t nodes = 0;
    UndoInfo ui;
    for (int i = 0; i < moves.count; i++) {
        pos.makeMove(moves.moves[i], ui);
        nodes += perft(pos, depth - 1);
        pos.unmakeMove(moves.moves[i], ui);
    }
    return nodes;
}

Move Game::lastMove() const {
    return currentMove > 0 ? moveList[currentMove - 1] : Move();
}

// Yields three strings: the FEN of the first position, the moves with a blank before each, and the
// number of undone moves. Unlike moveListString it runs through the whole list: with five moves
// and two undone, five are written and the last string is "2".
void Game::historyText(std::vector<std::string>& out) const {
    out.clear();
    Position p = firstPosition();
    out.push_back(TextIO::toFEN(p));
    std::string moves;
    for (std::size_t i = 0; i < moveList.size(); i++) {
        moves += ' ';
        moves += TextIO::moveString(p, moveList[i], false);
        UndoInfo ui;
        p.makeMove(moveList[i], ui);
    }
    out.push_back(moves);
    out.push_back(intToString(static_cast<int>(moveList.size()) - currentMove));
}
