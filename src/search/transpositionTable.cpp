#include "transpositionTable.h"

#include "moveGen.h"
#include "release.h"
#include "textio.h"

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <limits>
#include <new>

namespace {

// Scores beyond this are mate scores, stored relative to the storing node.
constexpr int mateStoreLimit = 31000;

// Depth histogram of printStatistics covers depths 0..159.
constexpr int statisticsDepths = 160;

bool contains(const std::vector<std::uint64_t>& keys, std::uint64_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

Move TranspositionTable::Entry::getMove() const {
    Move m;
    m.from = move & 63;
    m.to = (move >> 6) & 63;
    m.promotion = (move >> 12) & 15;
    m.score = 0;
    return m;
}

void TranspositionTable::Entry::setMove(const Move& m) {
    move = static_cast<std::uint16_t>(m.from | (m.to << 6) | (m.promotion << 12));
}

int TranspositionTable::Entry::getScore(int ply) const {
    int s = score;
    if (s > mateStoreLimit)
        s -= ply;
    else if (s < -mateStoreLimit)
        s += ply;
    return s;
}

void TranspositionTable::Entry::setScore(int s, int ply) {
    if (s > mateStoreLimit)
        s += ply;
    else if (s < -mateStoreLimit)
        s -= ply;
    score = static_cast<std::int16_t>(s);
}

TranspositionTable::TranspositionTable(unsigned int log2Size) {
    resize(log2Size);
}

// The entry count is computed in 64 bits: on a 32-bit build a table that cannot
// even be addressed must fail like any other allocation, so that the caller's
// retry with half the size runs, instead of silently wrapping to a small table
// with a mask that does not match it.
void TranspositionTable::resize(unsigned int log2Size) {
    if (log2Size >= 64)
        throw std::bad_alloc();
    const std::uint64_t entries = std::uint64_t(1) << log2Size;
    const std::uint64_t limit = std::min<std::uint64_t>(std::vector<Entry>().max_size(),
                                                        std::numeric_limits<std::size_t>::max() / sizeof(Entry));
    if (entries > limit)
        throw std::bad_alloc();

    // Same size: empty the entries where they are rather than holding two
    // tables at once.
    if (entries == table.size()) {
        clear();
        return;
    }

    // New entries start zeroed (generation 0) so that replacement is the same
    // on every run; the old leading entries are kept.
    std::vector<Entry> newTable(static_cast<std::size_t>(entries), Entry{});
    std::copy_n(table.begin(), std::min<std::size_t>(table.size(), newTable.size()), newTable.begin());
    for (Entry& e : newTable)
        e.type = ENTRY_EMPTY;
    table.swap(newTable);
    mask = entries - 1;
}

void TranspositionTable::clear() {
    for (Entry& e : table)
        e.type = ENTRY_EMPTY;
}

void TranspositionTable::probe(std::uint64_t key, Entry& result) {
    const std::size_t idx = static_cast<std::size_t>(key & mask);
    const std::uint32_t h = static_cast<std::uint32_t>(key >> 32);
    Entry* e = &table[idx];
    if (e->key != h) {
        e = &table[idx ^ 1];
        if (e->key != h) {
            result.type = ENTRY_EMPTY;
            return;
        }
    }
    result = *e;
    e->generation = generation;
}

// A matching entry is kept only when it is deeper, of the same type and at least
// as informative; otherwise the new result goes in, keeping the old move if the
// new result has none. A foreign bucket slot gives way first if it is from an
// older generation, then if it is not exact, then if it is shallower.
void TranspositionTable::store(std::uint64_t key, const Move& move, int type, int ply, int depth,
                               int evalScore) {
    const int d = std::max(depth, 0);
    const std::size_t idx = static_cast<std::size_t>(key & mask);
    const std::uint32_t h = static_cast<std::uint32_t>(key >> 32);
    Entry* e0 = &table[idx];
    Entry* e1 = &table[idx ^ 1];
    const bool hasMove = move.from != move.to;

    Entry* target = nullptr;
    if (e0->key == h)
        target = e0;
    else if (e1->key == h)
        target = e1;

    if (target) {
        if (target->depth > d && target->type == type) {
            if (type == BOUND_EXACT)
                return;
            if (type == BOUND_LOWER && target->getScore(ply) >= move.score)
                return;
            if (type == BOUND_UPPER && move.score >= target->getScore(ply))
                return;
        }
        if (hasMove)
            target->setMove(move);
    } else {
        const bool current0 = e0->generation == generation;
        const bool current1 = e1->generation == generation;
        const bool exact0 = e0->type == BOUND_EXACT;
        const bool exact1 = e1->type == BOUND_EXACT;
        if (current0 != current1)
            target = current0 ? e1 : e0;
        else if (exact0 != exact1)
            target = exact0 ? e1 : e0;
        else
            target = e0->depth < e1->depth ? e0 : e1;
        target->setMove(move);
    }
    target->key = h;
    target->setScore(move.score, ply);
    target->depth = static_cast<std::uint16_t>(d);
    target->generation = generation;
    target->type = static_cast<std::uint8_t>(type);
    target->evalScore = static_cast<std::int16_t>(evalScore);
}

void TranspositionTable::pvMoves(const Position& rootPos, const Move& first, std::vector<Move>& pv) {
    Position pos(rootPos);
    std::vector<std::uint64_t> keys;
    Move m = first;
    while (true) {
        pv.push_back(m);
        UndoInfo ui;
        pos.makeMove(m, ui);
        if (contains(keys, pos.hashKey))
            break;
        keys.push_back(pos.hashKey);
        Entry ent;
        probe(pos.tableKey(), ent);
        if (ent.type == ENTRY_EMPTY)
            break;
        m = MoveGen::legalMoveMatching(pos, ent.getMove());
        if (m.isEmpty())
            break;
    }
}

std::string TranspositionTable::principalVariationText(const Position& rootPos) {
    std::string text;
    Position pos(rootPos);
    std::vector<std::uint64_t> keys;
    bool repeated = false;
    Entry ent;
    probe(pos.tableKey(), ent);
    while (ent.type != ENTRY_EMPTY) {
        const Move m = MoveGen::legalMoveMatching(pos, ent.getMove());
        if (m.isEmpty())
            break;
        if (repeated)
            break;
        if (!text.empty())
            text += ' ';
        if (ent.type == BOUND_UPPER)
            text += '<';
        else if (ent.type == BOUND_LOWER)
            text += '>';
        text += TextIO::moveString(pos, m, false);
        UndoInfo ui;
        pos.makeMove(m, ui);
        if (contains(keys, pos.hashKey))
            repeated = true;
        keys.push_back(pos.hashKey);
        probe(pos.tableKey(), ent);
    }
    return text;
}

void TranspositionTable::printStatistics() const {
    // The older release has no statistics print.
    if constexpr (release101)
        return;

    std::uint64_t unused = 0;
    std::uint64_t thisGen = 0;
    std::vector<std::uint64_t> depthCount(statisticsDepths, 0);
    for (const Entry& e : table) {
        if (e.type == ENTRY_EMPTY) {
            unused++;
            continue;
        }
        if (e.generation == generation)
            thisGen++;
        if (e.depth < statisticsDepths)
            depthCount[e.depth]++;
    }
    const double factor = 100.0 / static_cast<double>(table.size());
    std::ostream& out = std::cout;
    const std::ios::fmtflags oldFlags = out.flags();
    const std::streamsize oldPrecision = out.precision();
    out << std::fixed << std::setprecision(2);
    out << "Hash stats: size:" << table.size() << " unused:" << unused << " (" << unused * factor << "%)"
        << " thisGen:" << thisGen << " (" << thisGen * factor << "%)" << std::endl;
    for (int d = 0; d < statisticsDepths; d++) {
        if (depthCount[d] == 0)
            continue;
        out << std::setw(4) << d << ' ' << std::setw(8) << depthCount[d] << ' ' << std::setw(6)
            << depthCount[d] * factor << std::endl;
    }
    out.flags(oldFlags);
    out.precision(oldPrecision);
}
