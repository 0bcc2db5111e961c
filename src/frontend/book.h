#pragma once

// The opening book. Its lines are compiled into the program as move text; the
// first book request of the process turns them into a table from position key
// to the moves offered there, and each request then picks one of those moves
// at random, weighted by how many lines play it.
//
// The table and its random generator are process-wide and carry no lock: one
// thread at a time uses the book (the UCI search thread, or the console's main
// thread).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "move.h"
#include "position.h"
#include "release.h"
#include "util.h"

// The number of built-in lines; release 1.01 carried fewer.
inline constexpr int builtinBookLineCount = release101 ? 174 : 187;

// The built-in lines, ended by a null pointer. Each is a sequence of moves in
// standard algebraic notation separated by single blanks, played from the
// initial position; a move written with a trailing "?" is played through but
// not offered.
extern const std::array<const char*, builtinBookLineCount + 1> builtinBookLines;

// One move the book offers in a position and how many lines offer it there.
struct BookEntry {
    Move move;
    int count;
};

class Book {
public:
    explicit Book(bool verbose) : verbose(verbose) {}

    // A weighted random choice among the book moves of pos, or the empty move
    // when the book does not know pos. pos is changed during the call and
    // restored.
    void getBookMove(Position& pos, Move& result);

    // Every book move of pos as "SAN(count) ", in table order; empty when pos
    // is not in the book.
    std::string bookMovesText(const Position& pos);

    // Appends every built-in line, encoded, to binBook; a line that does not
    // parse is reported and skipped.
    static void createBinBook(std::vector<std::int8_t>& binBook);
    // The same for another null-terminated list of lines.
    static void createBinBook(std::vector<std::int8_t>& binBook, const char* const* lines);

    // Builds the table from the built-in lines the first time it is called in
    // the process (or since staticInitialize); later calls return at once.
    void buildBookTable();
    // The same from another null-terminated list of lines.
    void buildBookTable(const char* const* lines);

    // Appends the codes of one line and its end pair to binBook. Returns false
    // at the first word that names no legal move, leaving binBook as it was.
    static bool encodeBookLine(const std::string& line, std::vector<std::int8_t>& binBook);

    // Counts move as offered once more in pos.
    void countBookMove(const Position& pos, const Move& move);

    // The selection weight of a move offered by count lines: count^0.75 x 100
    // + 1, rounded down, so more lines make a move likelier, but less than in
    // proportion.
    int moveWeight(int count) const;

    // Promotion index of a book code (1 queen, 2 rook, 3 bishop, 4 knight, else
    // 0), ignoring the colour; and back, with the colour of the mover.
    static int promotionCode(int piece);
    static int promotionPiece(int code, bool whiteMove);

    // Start-up state: empty table, no entries counted (-1 until a build), and
    // the generator seeded from the clock. Part of the program's start-up.
    static void staticInitialize();

    static std::map<U64, std::vector<BookEntry>> bookTable;
    // -1 until the table is built, afterwards the number of its entries.
    static int bookMoveCount;
    static Random bookRandom;

private:
    bool verbose;
};
