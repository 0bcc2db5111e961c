#pragma once

// One game of the console mode: the position, the two players, the moves
// played (with what is needed to take them back and play them again), the draw
// offers made with them and any claimed, agreed or resigned result. It reads
// the game's own console commands and typed moves, decides the state of the
// game and writes the texts the user sees: game-over line, result, move list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "move.h"
#include "players.h"
#include "position.h"

class Game {
public:
    enum GameState {
        GAME_ALIVE = 0,
        WHITE_MATES = 1,              // Black to move is checkmated
        BLACK_MATES = 2,              // White to move is checkmated
        WHITE_STALEMATED = 3,
        BLACK_STALEMATED = 4,
        DRAW_BY_REPETITION = 5,       // claimed
        DRAW_BY_50_MOVE_RULE = 6,     // claimed
        DRAW_NO_MATING_MATERIAL = 7,
        DRAW_BY_AGREEMENT = 8,
        WHITE_RESIGNS = 9,
        BLACK_RESIGNS = 10,
    };

    // A new game in the start position.
    Game(std::shared_ptr<Player> whitePlayer, std::shared_ptr<Player> blackPlayer);
    virtual ~Game() = default;

    // True when cmd was one of the game's commands and has been handled; false
    // when it is none, and the caller then reads it as a move.
    virtual bool handleCommand(const std::string& cmd);

    // A command or a move. False when it is neither, or a move while the game
    // is over.
    bool processInput(const std::string& str);

    // The text after "draw " and after "book"; false when it is no such command.
    bool handleDrawCommand(const std::string& drawCmd);
    bool handleBookCommand(const std::string& bookCmd);

    // Computed afresh from the position and the stored results: mate and
    // stalemate come first, then missing mating material, then a resignation,
    // then a claimed or agreed draw.
    int getGameState();
    std::string getGameStateString();
    // "1-0", "0-1", "1/2-1/2" or "*".
    std::string resultString();

    // One line per full move ("%3d.  %-10s %-10s"), then the result unless the
    // game goes on.
    std::string moveListString();
    // Writes the move list without a flush.
    void printMoveList();

    bool lastMoveOfferedDraw() const;
    // The positions since the last capture or pawn move (or since the game's
    // first position), oldest first, without the current one.
    void recentPositions(std::vector<Position>& posList) const;
    // Exchanges the players when the side to move has no human player.
    void ensureHumanToMove();
    bool noMatingMaterial() const;
    // Leaf nodes of the legal move tree to depth; a depth below 1 counts as 0.
    static std::uint64_t perft(Position& pos, int depth);
    // The last played move, or the empty move.
    Move lastMove() const;
    // The first position's FEN, the SAN text of every stored move (undone ones
    // included) each after a blank, and the number of moves that can be redone.
    void historyText(std::vector<std::string>& out) const;

    Position pos;
    std::shared_ptr<Player> whitePlayer;
    std::shared_ptr<Player> blackPlayer;
    // Entries beyond currentMove were taken back and can be played again.
    std::vector<Move> moveList;
    std::vector<UndoInfo> uiInfoList;
    std::vector<bool> drawOfferList;
    int currentMove = 0;
    std::string drawStateMoveStr; // SAN of the move named in an accepted claim
    int resignState = GAME_ALIVE;
    bool pendingDrawOffer = false; // carried by the next move played
    int drawState = GAME_ALIVE;

protected:
    // The game-over line for a getGameState() result; empty for GAME_ALIVE and
    // for any value outside the codes.
    std::string gameStateText(int state) const;

private:
    // The game's first position: pos with every played move taken back.
    Position firstPosition() const;
    // Whether the claimed position stands for at least the third time in the game.
    bool repetitionClaimValid(const Move& m) const;
};
