/*
 * Turns opening lines into a table of weighted moves and picks from it. buildBookTable has each
 * line encoded by encodeBookLine into one byte list, replays that list from the initial position
 * and passes the offered moves to countBookMove, which files them under the position key.
 * getBookMove and bookMovesText build the table if needed and look it up by the same key. The
 * table, its count and the generator are shared by all Book objects, and a count of 0 or more
 * blocks a further build, even from another list of lines.
 */
#include "book.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "globals.h"
#include "moveGen.h"
#include "textio.h"

// A book code packs one move of a line into 16 bits: from square (bits 0-5),
// to square (6-11), promotion index (12-14) and the not-offered flag (15). The
// value 0 never names a move and ends a line. The encoded book stores each
// code as two signed bytes, high byte first.

std::map<U64, std::vector<BookEntry>> Book::bookTable;
int Book::bookMoveCount = -1;
Random Book::bookRandom;

namespace {

constexpr int notOfferedFlag = 1 << 15;

// A high byte above 127 is stored as a negative number: code 34572 becomes the bytes -121 and 12.
// The replay must therefore read both bytes as unsigned, giving 135 * 256 + 12 again.
void appendCode(std::vector<std::int8_t>& binBook, int code) {
    binBook.push_back(static_cast<std::int8_t>(code >> 8));
    binBook.push_back(static_cast<std::int8_t>(code & 255));
}

} // namespace

void Book::staticInitialize() {
    bookTable.clear();
    bookMoveCount = -1;
    bookRandom.setSeed(static_cast<std::uint64_t>(nowMillis()));
}

void Book::getBookMove(Position& pos, Move& result) {
    buildBookTable();
    // Cleared first, so that every early return below leaves the empty move.
    result = Move();
    auto it = bookTable.find(pos.hashKey);
    if (it == bookTable.end())
        return;
    const std::vector<BookEntry>& entries = it->second;

    const MoveGen::MoveList legalMoves = MoveGen::legalMoves(pos);

    // A stored move that is illegal here means another position shares this
    // key; then none of its entries can be trusted.
    int sum = 0;
    for (const BookEntry& entry : entries) {
        bool legal = false;
        for (int i = 0; i < legalMoves.count; i++)
            if (legalMoves.moves[i] == entry.move) {
                legal = true;
                break;
            }
        if (!legal)
            return;
        sum += moveWeight(entry.count);
    }
    // nextInt needs a bound of at least 1.
    if (sum <= 0)
        return;

    // The weights are laid end to end and r falls into one of them. Counts 1 and 4 weigh 101 and
    // 283: r from 0 to 100 picks the first move, 101 to 383 the second. As r is below sum, the
    // loop ends with a choice.
    int r = bookRandom.nextInt(sum);
    int total = 0;
    for (const BookEntry& entry : entries) {
        total += moveWeight(entry.count);
        if (r < total) {
            result = entry.move;
            return;
        }
    }
}

std::string Book::bookMovesText(const Position& pos) {
    buildBookTable();
    std::string text;
    auto it = bookTable.find(pos.hashKey);
    if (it == bookTable.end())
        return text;
    for (const BookEntry& entry : it->second) {
        text += TextIO::moveString(pos, entry.move, false);
        text += "(";
        text += intToString(entry.count);
        text += ") ";
    }
    return text;
}

void Book::createBinBook(std::vector<std::int8_t>& binBook) {
    createBinBook(binBook, builtinBookLines.data());
}

void Book::createBinBook(std::vector<std::int8_t>& binBook, const char* const* lines) {
    for (int i = 0; lines[i] != nullptr; i++) {
        // The number reported is the zero-based index in lines; the lines after it are still
        // encoded.
        if (!encodeBookLine(lines[i], binBook))
            std::cout << "Book parse error, line:" << i << std::endl;
    }
}

void Book::buildBookTable() { buildBookTable(builtinBookLines.data()); }

void Book::buildBookTable(const char* const* lines) {
    if (bookMoveCount >= 0)
        return;
    const std::int64_t t0 = nowMillis();
    bookTable.clear();
    // This replaces any seed set earlier, so repeatable choices need setSeed after the build.
    bookRandom.setSeed(static_cast<std::uint64_t>(nowMillis()));
    // Must be 0 before the replay, since countBookMove increments it for each new entry.
    bookMoveCount = 0;

    std::vector<std::int8_t> binBook;
    createBinBook(binBook, lines);

    // Every code was parsed as a legal move in the very position it is replayed
    // in, since a failed line leaves no codes behind; no further test is needed.
    const Position startPos = TextIO::fromFEN(startPositionFEN);
    Position pos = startPos;
    for (std::size_t i = 0; i + 1 < binBook.size(); i += 2) {
        const int code = static_cast<std::uint8_t>(binBook[i]) * 256 +
                         static_cast<std::uint8_t>(binBook[i + 1]);
        if (code == 0) {
            pos = startPos;
            continue;
        }
        // The code holds no colour, so the side to move supplies it. The mask 7 keeps the
        // not-offered flag, bit 15, out of the promotion index.
        Move m(code & 63, (code >> 6) & 63, promotionPiece((code >> 12) & 7, pos.whiteToMove), 0);
        // Counted before the move is made, because the key must be that of the position the move
        // is chosen in. A move that is not offered is still played, or the rest of the line would
        // start from the wrong position.
        if ((code & notOfferedFlag) == 0)
            countBookMove(pos, m);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }

    if (verbose) {
        const std::int64_t t1 = nowMillis();
        std::ostringstream os;
        os << std::fixed << std::setprecision(3) << static_cast<double>(t1 - t0) / 1000.0;
        std::cout << "Book moves:" << bookMoveCount << " (parse time:" << os.str() << ")"
                  << std::endl;
    }
}

bool Book::encodeBookLine(const std::string& line, std::vector<std::int8_t>& binBook) {
    const std::size_t start = binBook.size();
    Position pos = TextIO::fromFEN(startPositionFEN);
    std::vector<std::string> words;
    splitWords(line, words);
    for (std::string word : words) {
        int flag = 0;
        if (!word.empty() && word.back() == '?') {
            word.pop_back();
            flag = notOfferedFlag;
        }
        const Move m = TextIO::parseMove(pos, word);
        if (m.isEmpty()) {
            // Drop the codes of this line's earlier moves: replayed without
            // their end pair they would run into the next line.
            binBook.resize(start);
            return false;
        }
        // The fields do not overlap, so adding them equals combining bits: from 12 and to 28 give
        // 12 + 28 * 64 = 1804, and the flag raises that to 34572.
        appendCode(binBook, m.from + m.to * 64 + promotionCode(m.promotion) * 4096 + flag);
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    appendCode(binBook, 0);
    return true;
}

void Book::countBookMove(const Position& pos, const Move& move) {
    std::vector<BookEntry>& entries = bookTable[pos.hashKey];
    // Lines that reach the same key by different move orders share these entries. bookMoveCount
    // grows only for a new entry, not for a repeated one.
    for (BookEntry& entry : entries)
        if (entry.move == move) {
            entry.count++;
            return;
        }
    entries.push_back(BookEntry{Move(move.from, move.to, move.promotion, 0), 1});
    bookMoveCount++;
}

int Book::moveWeight(int count) const {
    // Two square roots give count^0.5 and count^0.25, whose product is count^0.75. For 16 lines
    // that is 4 * 2, a weight of 801, about eight times the 101 of a single line. The added 1
    // keeps the weight positive even for a count of 0.
    const double a = std::sqrt(static_cast<double>(count));
    const double b = std::sqrt(a);
    return static_cast<int>(a * b * 100 + 1);
}

int Book::promotionCode(int piece) {
    switch (piece) {
    case Piece::WHITE_QUEEN:
    case Piece::BLACK_QUEEN:
        return 1;
    case Piece::WHITE_ROOK:
    case Piece::BLACK_ROOK:
        return 2;
    case Piece::WHITE_BISHOP:
    case Piece::BLACK_BISHOP:
        return 3;
    case Piece::WHITE_KNIGHT:
    case Piece::BLACK_KNIGHT:
        return 4;
    default:
        return 0;
    }
}

int Book::promotionPiece(int code, bool whiteMove) {
    switch (code) {
    case 1:
        return whiteMove ? Piece::WHITE_QUEEN : Piece::BLACK_QUEEN;
    case 2:
        return whiteMove ? Piece::WHITE_ROOK : Piece::BLACK_ROOK;
    case 3:
        return whiteMove ? Piece::WHITE_BISHOP : Piece::BLACK_BISHOP;
    case 4:
        return whiteMove ? Piece::WHITE_KNIGHT : Piece::BLACK_KNIGHT;
    default:
        // Code 0 means no promotion; the unused codes 5 to 7 also end here.
        return Piece::EMPTY;
    }
}
