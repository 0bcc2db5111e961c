#pragma once

// The transposition table: search results remembered by position.
//
// A fixed table of 2^n sixteen-byte entries, grouped in two-entry buckets
// (slot i = key & mask and its partner i ^ 1). An 8-bit generation counter,
// advanced by the owner before every search, lets the current search's entries
// displace older ones. Mate scores are kept relative to the stored node so that
// an entry means the same thing whatever the root.

#include "move.h"
#include "position.h"

#include <cstdint>
#include <string>
#include <vector>

// Bound types of a stored score; ENTRY_EMPTY marks a slot without data.
inline constexpr int BOUND_EXACT = 0;
inline constexpr int BOUND_LOWER = 1;
inline constexpr int BOUND_UPPER = 2;
inline constexpr int ENTRY_EMPTY = 3;

// A static evaluation that was not computed (table entries, the search's cache).
inline constexpr int EVAL_NOT_COMPUTED = -32767;

class TranspositionTable {
public:
    // One stored result. Plain data; its size is part of the table's memory
    // contract (the Hash option converts megabytes to entries at 16 bytes each).
    struct Entry {
        std::uint32_t key;        // upper 32 bits of the table key
        std::uint16_t move;       // packed best move, 0 when none is known
        std::int16_t score;       // node-relative for mate scores
        std::uint16_t depth;      // remaining depth in 1/8 plies
        std::uint8_t generation;  // table generation when last stored or found
        std::uint8_t type;        // BOUND_EXACT, BOUND_LOWER, BOUND_UPPER or ENTRY_EMPTY
        std::int16_t evalScore;   // static evaluation or EVAL_NOT_COMPUTED
        std::uint16_t padding;    // keeps the entry at 16 bytes; always 0

        // The stored move as a Move with score 0 (the empty move when none).
        Move getMove() const;
        void setMove(const Move& m);

        // The stored score as seen from a node at the given ply.
        int getScore(int ply) const;
        // Stores score s of a node at the given ply in node-relative form.
        void setScore(int s, int ply);
    };

    // An empty table of 2^log2Size entries.
    explicit TranspositionTable(unsigned int log2Size);

    // Makes the table exactly 2^log2Size entries long (log2Size 1..63), keeping
    // the leading entries and marking every entry empty. Throws std::bad_alloc,
    // leaving the table as it was, when the size cannot be allocated or cannot
    // even be expressed on this platform.
    void resize(unsigned int log2Size);

    // Marks every entry empty; keys, moves and the generation stay.
    void clear();

    // Called by the owner before each search; wraps from 255 to 0.
    void nextGeneration() { generation = static_cast<std::uint8_t>(generation + 1); }

    // On a match copies the entry to result and refreshes its generation;
    // otherwise sets only result.type to ENTRY_EMPTY.
    void probe(std::uint64_t key, Entry& result);

    // Stores a search result; move.score carries the score, depth is in 1/8
    // plies (negative depths are stored as 0).
    void store(std::uint64_t key, const Move& move, int type, int ply, int depth, int evalScore);

    // Appends to pv the line that starts with first and follows the stored
    // moves, up to and including a move that reaches a repeated position.
    void pvMoves(const Position& pos, const Move& first, std::vector<Move>& pv);

    // The stored line from pos in SAN, each move marked with its entry's bound
    // ("<" upper, ">" lower), e.g. "e4 >e5 Nf3 <Nc6".
    std::string principalVariationText(const Position& pos);

    // Prints fill and depth statistics to standard output.
    void printStatistics() const;

    std::uint64_t size() const { return table.size(); }
    int getGeneration() const { return generation; }

private:
    std::vector<Entry> table;
    std::uint64_t mask = 0;
    std::uint8_t generation = 0;
};

static_assert(sizeof(TranspositionTable::Entry) == 16, "a table entry must take 16 bytes");
