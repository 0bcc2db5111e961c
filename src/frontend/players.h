#pragma once

// The two sides of a console game. The game asks the player to move for its
// next command and treats the answer like typed input: a command or a move.
// A human types it; the computer answers with a book move, its only legal
// move or the result of a search on the main thread, possibly as a draw claim.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book.h"
#include "move.h"
#include "position.h"
#include "search.h"
#include "transpositionTable.h"

class Player {
public:
    virtual ~Player() = default;

    // The command or move text for pos. drawOffer tells whether the last move
    // carried a draw offer; history holds the positions since the last capture
    // or pawn move, oldest first, without pos itself.
    virtual std::string nextCommand(const Position& pos, bool drawOffer,
                                    const std::vector<Position>& history) = 0;
    virtual bool isHuman() const = 0;
    virtual void setBookEnabled(bool bookOn) = 0;
    // Minimum and maximum thinking time in milliseconds.
    virtual void setTimeLimits(int minTimeLimit, int maxTimeLimit) = 0;
    virtual void clearHashTable() = 0;
};

// Reads its commands from standard input after a prompt on standard output.
class HumanPlayer : public Player {
public:
    std::string nextCommand(const Position& pos, bool drawOffer,
                            const std::vector<Position>& history) override;
    bool isHuman() const override { return true; }
    void setBookEnabled(bool) override {}
    void setTimeLimits(int, int) override {}
    void clearHashTable() override {}

    std::string lastCmd; // the last non-empty line read
};

class ComputerPlayer : public Player {
public:
    ComputerPlayer();

    std::string nextCommand(const Position& pos, bool drawOffer,
                            const std::vector<Position>& history) override;
    bool isHuman() const override { return false; }
    void setBookEnabled(bool bookOn) override { bookEnabled = bookOn; }
    void setTimeLimits(int minTimeLimit, int maxTimeLimit) override;
    void clearHashTable() override { tt.clear(); }

    // Searches pos for timeMillis (as both minimum and maximum) without book,
    // listener or draw claim. Returns the chosen move with its score and sets
    // pvText to its SAN text followed by the stored line after it. A position
    // without a legal move gives the empty move and an empty text.
    Move analysePosition(Position& pos, int timeMillis, std::string& pvText);

    // "draw 50" or "draw rep" when pos itself may be claimed; else "draw 50 "
    // or "draw rep " and the SAN text of m when the position after m may be;
    // else the empty text. keys holds the n hash keys of the positions before
    // pos; entry n is overwritten. pos is changed and restored.
    static std::string drawClaim(Position& pos, std::vector<std::uint64_t>& keys, int n,
                                 const Move& m);

    int minTimeMillis = 10000;
    int maxTimeMillis = 10000;
    int maxDepth = 100;
    int maxNodes = -1;
    TranspositionTable tt;
    // Declared before the book, which is made with it: the book's first build
    // writes its summary line only when verbose.
    bool verbose = true;
    Book book;
    bool bookEnabled = true;
    Search* currentSearch = nullptr; // the running search, only inside nextCommand
    std::shared_ptr<Search::Listener> listener;
};
