// Analysis behind the evaluation's three endgame tables.
//
// King and pawn against king follows a deliberately simplified rule set, so
// that the table is exactly what those rules give: with White to move a pawn
// that can step onto an empty 8th-rank square that Black's king does not touch
// (or that White's king defends) wins, even where the new queen would
// stalemate; with Black to move, taking an undefended pawn draws, no legal
// move draws unless Black is in check (then it is lost); otherwise a position
// is won for White to move when a king move or pawn advance reaches a won
// position, and lost for Black to move when every legal king move does. The
// fixpoint of these rules is found by repeated sweeps.
//
// The two rook tables come from real bitbases: for every placement of the
// pieces and either side to move we compute whether White wins with best play
// (checkmate, or reaching a won sub-endgame, in any number of moves; the
// fifty-move rule is ignored). A position is stored per placement of all
// pieces but Black's king, as a 64-bit set over the Black king's squares,
// so one sweep handles 64 positions at once. The solver is the usual least
// fixpoint: White to move wins when some legal move reaches a won position;
// Black to move loses when it is checkmated, or has a legal move and every
// legal move reaches a won position. Positions with Black to move whose
// squares are illegal (White's king attacked) are stored as not won, and
// positions with White to move whose squares are illegal (Black's king
// attacked, or the Black king on an occupied square) as won, so that moves
// into them need no separate test; stalemate is checked explicitly.
// Captures and promotions lead into smaller bitbases that are solved the same
// way first (king and rook against king and queen, rook, bishop or knight;
// king, queen and rook against king and rook; and so on down to bare kings).
// Black may promote to any piece; White is only given the queen promotion,
// which can only make a win go unnoticed, never invent one. A position with a
// pawn is solved slice by slice, pawn squares nearest to promotion first,
// since a pawn move never returns to an earlier slice.
//
// The evaluation's tables leave the rooks out of their index, so each of
// their bits stands for all rook placements: a bit is set when White wins in
// more than half of the legal positions over those placements (the wK, bK,
// pawn and side to move fixed). For king and rook against king and pawn the
// rook belongs to White and the pawn to Black; for king, rook and pawn
// against king and rook White has the pawn. Placements the evaluation never
// looks up (a mirrored half, overlapping pieces, no legal rook placement) are
// stored as 0.

#include "endgameAnalysis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace endgameAnalysis {
namespace {

using Mask = uint64_t;

constexpr Mask bit(int sq) { return Mask(1) << sq; }
constexpr int rankOf(int sq) { return sq >> 3; }
constexpr int fileOf(int sq) { return sq & 7; }
constexpr Mask allSquares = ~Mask(0);

int popLowest(Mask& m) {
    int sq = std::countr_zero(m);
    m &= m - 1;
    return sq;
}

// Directions 0..3 are orthogonal, 4..7 diagonal.
constexpr int dirFile[8] = {0, 0, 1, -1, 1, -1, 1, -1};
constexpr int dirRank[8] = {1, -1, 0, 0, 1, 1, -1, -1};

struct Geometry {
    Mask king[64]{};
    Mask knight[64]{};
    Mask between[64][64]{};  // squares strictly between two squares of one line
    int8_t ray[64][8][7]{};  // squares along a direction, nearest first
    int8_t rayLength[64][8]{};
    Mask kingSource[8]{};    // squares from which a step in the direction stays on the board
    int kingDelta[8]{};

    Geometry() {
        for (int sq = 0; sq < 64; ++sq) {
            for (int d = 0; d < 8; ++d) {
                int f = fileOf(sq) + dirFile[d], r = rankOf(sq) + dirRank[d];
                Mask passed = 0;
                while (f >= 0 && f < 8 && r >= 0 && r < 8) {
                    int to = r * 8 + f;
                    ray[sq][d][rayLength[sq][d]++] = int8_t(to);
                    between[sq][to] = passed;
                    passed |= bit(to);
                    f += dirFile[d];
                    r += dirRank[d];
                }
                if (rayLength[sq][d] > 0) {
                    king[sq] |= bit(ray[sq][d][0]);
                    kingSource[d] |= bit(sq);
                }
            }
            static constexpr int jumpFile[8] = {1, 2, 2, 1, -1, -2, -2, -1};
            static constexpr int jumpRank[8] = {2, 1, -1, -2, -2, -1, 1, 2};
            for (int j = 0; j < 8; ++j) {
                int f = fileOf(sq) + jumpFile[j], r = rankOf(sq) + jumpRank[j];
                if (f >= 0 && f < 8 && r >= 0 && r < 8)
                    knight[sq] |= bit(r * 8 + f);
            }
        }
        for (int d = 0; d < 8; ++d)
            kingDelta[d] = dirRank[d] * 8 + dirFile[d];
    }
};

const Geometry geo;

Mask whitePawnAttacks(int sq) {
    return (fileOf(sq) > 0 ? bit(sq + 7) : 0) | (fileOf(sq) < 7 ? bit(sq + 9) : 0);
}

Mask blackPawnAttacks(int sq) {
    return (fileOf(sq) > 0 ? bit(sq - 9) : 0) | (fileOf(sq) < 7 ? bit(sq - 7) : 0);
}

// ---------------------------------------------------------------------------
// King and pawn against king by the simplified rules.

std::vector<uint8_t> buildKpk() {
    // won[((stm * 64 + wK) * 64 + bK) * 64 + wP], stm 1 = Black to move
    std::vector<uint8_t> won(2 * 64 * 64 * 64, 0);
    auto at = [](int stm, int wk, int bk, int wp) { return ((stm * 64 + wk) * 64 + bk) * 64 + wp; };
    auto legal = [](int stm, int wk, int bk, int wp) {
        if (wk == bk || wk == wp || bk == wp || (geo.king[wk] & bit(bk)))
            return false;
        return stm == 1 || !(whitePawnAttacks(wp) & bit(bk));
    };
    auto whiteWins = [&](int wk, int bk, int wp) {
        int ahead = wp + 8;
        bool aheadFree = ahead != wk && ahead != bk;
        if (rankOf(wp) == 6 && aheadFree &&
            (!(geo.king[bk] & bit(ahead)) || (geo.king[wk] & bit(ahead))))
            return true;
        for (Mask m = geo.king[wk] & ~geo.king[bk] & ~bit(wp); m;)
            if (won[at(1, popLowest(m), bk, wp)])
                return true;
        if (rankOf(wp) < 6 && aheadFree) {
            if (won[at(1, wk, bk, ahead)])
                return true;
            int twoAhead = wp + 16;
            if (rankOf(wp) == 1 && twoAhead != wk && twoAhead != bk && won[at(1, wk, bk, twoAhead)])
                return true;
        }
        return false;
    };
    auto blackLoses = [&](int wk, int bk, int wp) {
        if ((geo.king[bk] & bit(wp)) && !(geo.king[wk] & bit(wp)))
            return false;
        Mask moves = geo.king[bk] & ~geo.king[wk] & ~whitePawnAttacks(wp) & ~bit(wp);
        if (!moves)
            return (whitePawnAttacks(wp) & bit(bk)) != 0;
        while (moves)
            if (!won[at(0, wk, popLowest(moves), wp)])
                return false;
        return true;
    };

    for (bool changed = true; changed;) {
        changed = false;
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (int wp = 8; wp < 56; ++wp) {
                    if (legal(0, wk, bk, wp) && !won[at(0, wk, bk, wp)] && whiteWins(wk, bk, wp)) {
                        won[at(0, wk, bk, wp)] = 1;
                        changed = true;
                    }
                    if (legal(1, wk, bk, wp) && !won[at(1, wk, bk, wp)] && blackLoses(wk, bk, wp)) {
                        won[at(1, wk, bk, wp)] = 1;
                        changed = true;
                    }
                }
    }

    std::vector<uint8_t> table(24576, 0);
    for (int stm = 0; stm < 2; ++stm)
        for (int wk = 0; wk < 64; ++wk) {
            if (fileOf(wk) > 3)
                continue;
            for (int bk = 0; bk < 64; ++bk)
                for (int wp = 8; wp < 56; ++wp) {
                    if (!won[at(stm, wk, bk, wp)])
                        continue;
                    int i = (((stm * 8 + rankOf(wk)) * 4 + fileOf(wk)) * 64 + bk) * 48 + (wp - 8);
                    table[i / 8] |= uint8_t(1 << (i % 8));
                }
        }
    return table;
}

// ---------------------------------------------------------------------------
// Bitbases of "White wins", indexed by the squares of every piece but Black's
// king (six bits each, White's king first), each entry a set of Black king
// squares.

enum Type : int8_t { King, Queen, Rook, Bishop, Knight, Pawn };

struct Piece {
    bool white;
    Type type;
};

constexpr int maxSlots = 5;

Mask pieceAttacks(Piece p, int sq, Mask occ) {
    int first = 0, last = 8;
    switch (p.type) {
    case King: return geo.king[sq];
    case Knight: return geo.knight[sq];
    case Pawn: return p.white ? whitePawnAttacks(sq) : blackPawnAttacks(sq);
    case Rook: last = 4; break;
    case Bishop: first = 4; break;
    case Queen: break;
    }
    Mask a = 0;
    for (int d = first; d < last; ++d)
        for (int i = 0; i < geo.rayLength[sq][d]; ++i) {
            int to = geo.ray[sq][d][i];
            a |= bit(to);
            if (occ & bit(to))
                break;
        }
    return a;
}

bool slides(Type t, int d) {
    return t == Queen || (t == Rook && d < 4) || (t == Bishop && d >= 4);
}

struct Table;

// Where a capture or promotion leads: the smaller table, and for each of its
// slots the slot of this table that its square comes from.
struct Link {
    const Table* table = nullptr;
    int8_t from[maxSlots]{};
};

struct Table {
    std::string name;
    Piece piece[maxSlots]{};  // slot 0 is White's king; a pawn is always last
    int slots = 1;
    int pawnSlot = -1;
    std::vector<Mask> win[2];  // [0] White to move, [1] Black to move
    Link link[maxSlots][6];    // [captured slot or 0][1 + promotion type or 0]
};

// The squares of one table entry.
struct Placement {
    int sq[maxSlots]{};
    Mask occ = 0, whiteOcc = 0, blackOcc = 0;  // Black's king not included
};

bool decode(const Table& t, uint32_t index, Placement& p) {
    p.occ = p.whiteOcc = p.blackOcc = 0;
    for (int k = 0; k < t.slots; ++k) {
        int sq = (index >> (6 * k)) & 63;
        if (p.occ & bit(sq))
            return false;
        p.sq[k] = sq;
        p.occ |= bit(sq);
        (t.piece[k].white ? p.whiteOcc : p.blackOcc) |= bit(sq);
    }
    return t.pawnSlot < 0 || (rankOf(p.sq[t.pawnSlot]) > 0 && rankOf(p.sq[t.pawnSlot]) < 7);
}

Mask whiteAttacks(const Table& t, const Placement& p, Mask occ, int skipSlot) {
    Mask a = 0;
    for (int k = 0; k < t.slots; ++k)
        if (t.piece[k].white && k != skipSlot)
            a |= pieceAttacks(t.piece[k], p.sq[k], occ);
    return a;
}

// Black king squares on which the entry is a legal position with Black to
// move: free squares away from White's king, where no Black piece attacks it.
Mask blackToMoveLegal(const Table& t, const Placement& p) {
    int wk = p.sq[0];
    Mask legal = ~p.occ & ~geo.king[wk];
    for (int k = 1; k < t.slots; ++k) {
        if (t.piece[k].white || !(pieceAttacks(t.piece[k], p.sq[k], p.occ) & bit(wk)))
            continue;
        bool slider = t.piece[k].type == Queen || t.piece[k].type == Rook || t.piece[k].type == Bishop;
        legal &= slider ? geo.between[p.sq[k]][wk] : 0;
    }
    return legal;
}

// The entry of the linked table after the piece in slot `mover` went to `to`
// (or, with mover < 0, with nothing moved).
Mask linked(const Link& l, const Placement& p, int mover, int to, int stm) {
    int sq[maxSlots];
    std::copy(p.sq, p.sq + maxSlots, sq);
    if (mover >= 0)
        sq[mover] = to;
    uint32_t index = 0;
    for (int k = 0; k < l.table->slots; ++k)
        index |= uint32_t(sq[l.from[k]]) << (6 * k);
    return l.table->win[stm][index];
}

int slotAt(const Table& t, const Placement& p, int sq) {
    for (int k = 0; k < t.slots; ++k)
        if (p.sq[k] == sq)
            return k;
    return -1;
}

// White to move: the squares of Black's king on which White wins, plus the
// illegal ones.
Mask whiteToMove(const Table& t, uint32_t index, const Placement& p) {
    const Mask* next = t.win[1].data();
    Mask v = p.occ | whiteAttacks(t, p, p.occ, -1);
    for (int k = 0; k < t.slots; ++k) {
        const Piece pc = t.piece[k];
        if (!pc.white)
            continue;
        int from = p.sq[k];
        uint32_t base = index - (uint32_t(from) << (6 * k));
        auto moveTo = [&](int to) { return next[base | (uint32_t(to) << (6 * k))]; };
        auto capture = [&](int to, int promotion) {
            return linked(t.link[slotAt(t, p, to)][promotion], p, k, to, 1);
        };
        if (pc.type == King || pc.type == Knight) {
            Mask targets = (pc.type == King ? geo.king[from] : geo.knight[from]) & ~p.whiteOcc;
            while (targets) {
                int to = popLowest(targets);
                v |= (p.blackOcc & bit(to)) ? capture(to, 0) : moveTo(to);
            }
        } else if (pc.type == Pawn) {
            int ahead = from + 8;
            if (!(p.occ & bit(ahead))) {
                if (rankOf(ahead) == 7)
                    v |= linked(t.link[0][1 + Queen], p, k, ahead, 1);
                else
                    v |= moveTo(ahead);
                if (rankOf(from) == 1 && !(p.occ & bit(from + 16)))
                    v |= moveTo(from + 16) & ~bit(ahead);
            }
            for (Mask m = whitePawnAttacks(from) & p.blackOcc; m;) {
                int to = popLowest(m);
                v |= capture(to, rankOf(to) == 7 ? 1 + Queen : 0);
            }
        } else {
            for (int d = 0; d < 8; ++d) {
                if (!slides(pc.type, d))
                    continue;
                Mask block = 0;  // Black's king on one of these squares stops the move
                for (int i = 0; i < geo.rayLength[from][d]; ++i) {
                    int to = geo.ray[from][d][i];
                    if (p.whiteOcc & bit(to))
                        break;
                    if (p.blackOcc & bit(to)) {
                        v |= capture(to, 0) & ~block;
                        break;
                    }
                    v |= moveTo(to) & ~block;
                    block |= bit(to);
                }
            }
        }
    }
    return v;
}

// Black to move with its king on `bk`, not in check (attacks `att`): whether
// it has any legal move.
bool blackHasMove(const Table& t, const Placement& p, int bk, Mask att) {
    if (geo.king[bk] & ~att & ~p.blackOcc)
        return true;
    Mask occ = p.occ | bit(bk);
    auto safeAfter = [&](int from, int to) {
        int captured = (p.whiteOcc & bit(to)) ? slotAt(t, p, to) : -1;
        Mask after = (occ & ~bit(from)) | bit(to);
        return !(whiteAttacks(t, p, after, captured) & bit(bk));
    };
    for (int k = 1; k < t.slots; ++k) {
        const Piece pc = t.piece[k];
        if (pc.white)
            continue;
        int from = p.sq[k];
        Mask targets;
        if (pc.type == Pawn) {
            targets = blackPawnAttacks(from) & p.whiteOcc;
            if (!(occ & bit(from - 8))) {
                targets |= bit(from - 8);
                if (rankOf(from) == 6 && !(occ & bit(from - 16)))
                    targets |= bit(from - 16);
            }
        } else {
            targets = pieceAttacks(pc, from, occ) & ~p.blackOcc & ~bit(bk);
        }
        targets &= ~bit(p.sq[0]);
        while (targets)
            if (safeAfter(from, popLowest(targets)))
                return true;
    }
    return false;
}

// Black to move: the legal squares of Black's king on which White wins.
Mask blackToMove(const Table& t, uint32_t index, const Placement& p, Mask legal) {
    const Mask* next = t.win[0].data();
    int wk = p.sq[0];
    Mask v = allSquares;

    Mask kingTargets = next[index];
    for (int d = 0; d < 8; ++d) {
        int delta = geo.kingDelta[d];
        Mask shifted = delta > 0 ? kingTargets >> delta : kingTargets << -delta;
        v &= shifted | ~geo.kingSource[d];
    }
    for (int k = 1; k < t.slots; ++k)
        if (t.piece[k].white && !((linked(t.link[k][0], p, -1, 0, 0) >> p.sq[k]) & 1))
            v &= ~geo.king[p.sq[k]];

    for (int k = 1; k < t.slots && v; ++k) {
        const Piece pc = t.piece[k];
        if (pc.white)
            continue;
        int from = p.sq[k];
        uint32_t base = index - (uint32_t(from) << (6 * k));
        auto moveTo = [&](int to) { return next[base | (uint32_t(to) << (6 * k))]; };
        auto capture = [&](int to, int promotion) {
            return linked(t.link[slotAt(t, p, to)][promotion], p, k, to, 0);
        };
        // Black chooses its promotion piece.
        auto promote = [&](int to, bool captures) {
            Mask all = allSquares;
            for (int type = Queen; type <= Knight; ++type)
                all &= captures ? capture(to, 1 + type) : linked(t.link[0][1 + type], p, k, to, 0);
            return all;
        };
        if (pc.type == Knight) {
            for (Mask m = geo.knight[from] & ~p.blackOcc & ~bit(wk); m;) {
                int to = popLowest(m);
                v &= (p.whiteOcc & bit(to)) ? capture(to, 0) : moveTo(to);
            }
        } else if (pc.type == Pawn) {
            int ahead = from - 8;
            if (!(p.occ & bit(ahead))) {
                v &= rankOf(ahead) == 0 ? promote(ahead, false) : moveTo(ahead);
                if (rankOf(from) == 6 && !(p.occ & bit(from - 16)))
                    v &= moveTo(from - 16) | bit(ahead);
            }
            for (Mask m = blackPawnAttacks(from) & p.whiteOcc & ~bit(wk); m;) {
                int to = popLowest(m);
                v &= rankOf(to) == 0 ? promote(to, true) : capture(to, 0);
            }
        } else {
            for (int d = 0; d < 8; ++d) {
                if (!slides(pc.type, d))
                    continue;
                Mask block = 0;
                for (int i = 0; i < geo.rayLength[from][d]; ++i) {
                    int to = geo.ray[from][d][i];
                    if ((p.blackOcc & bit(to)) || to == wk)
                        break;
                    if (p.whiteOcc & bit(to)) {
                        v &= capture(to, 0) | block;
                        break;
                    }
                    v &= moveTo(to) | block;
                    block |= bit(to);
                }
            }
        }
    }
    return v & legal;
}

class Solver {
public:
    explicit Solver(int threads) : threads(std::max(1, threads)) {}

    // The solved table for a set of pieces beside the two kings; a table with
    // a pawn may be limited to the pawn files below `pawnFiles`.
    const Table& table(std::vector<Piece> pieces, int pawnFiles = 8) {
        std::stable_sort(pieces.begin(), pieces.end(), pieceOrder);
        std::string name = "K";
        for (Piece pc : pieces)
            name += (pc.white ? "QRBNP" : "qrbnp")[pc.type - 1];
        name += '/';
        name += std::to_string(pawnFiles);
        auto found = tables.find(name);
        if (found != tables.end())
            return *found->second;
        auto t = std::make_unique<Table>();
        t->name = name;
        t->piece[0] = {true, King};
        t->slots = int(pieces.size()) + 1;
        for (size_t i = 0; i < pieces.size(); ++i) {
            t->piece[i + 1] = pieces[i];
            if (pieces[i].type == Pawn)
                t->pawnSlot = int(i) + 1;
        }
        makeLinks(*t);
        solve(*t, pawnFiles);
        return *tables.emplace(name, std::move(t)).first->second;
    }

private:
    std::map<std::string, std::unique_ptr<Table>> tables;
    int threads;

    // Pawns last, so that a pawn slice is one contiguous range of entries.
    static bool pieceOrder(Piece a, Piece b) {
        auto key = [](Piece p) { return (p.type == Pawn) * 4 + !p.white * 2; };
        return key(a) != key(b) ? key(a) < key(b) : a.type < b.type;
    }

    void makeLinks(Table& t) {
        bool whitePawn = t.pawnSlot > 0 && t.piece[t.pawnSlot].white;
        for (int captured = 0; captured < t.slots; ++captured)
            for (int promotion = 0; promotion < 6; ++promotion) {
                if (captured == 0 && promotion == 0)
                    continue;
                if (promotion > 0 && (t.pawnSlot < 0 || captured == t.pawnSlot || promotion < 1 + Queen ||
                                      (whitePawn && promotion != 1 + Queen)))
                    continue;
                std::vector<std::pair<Piece, int>> rest;
                for (int k = 1; k < t.slots; ++k) {
                    if (k == captured)
                        continue;
                    Piece pc = t.piece[k];
                    if (k == t.pawnSlot && promotion > 0)
                        pc.type = Type(promotion - 1);
                    rest.emplace_back(pc, k);
                }
                std::stable_sort(rest.begin(), rest.end(),
                                 [](const auto& a, const auto& b) { return pieceOrder(a.first, b.first); });
                std::vector<Piece> pieces;
                Link& l = t.link[captured][promotion];
                l.from[0] = 0;
                for (size_t i = 0; i < rest.size(); ++i) {
                    pieces.push_back(rest[i].first);
                    l.from[i + 1] = int8_t(rest[i].second);
                }
                l.table = &table(pieces);
            }
    }

    void solve(Table& t, int pawnFiles) {
        size_t size = size_t(1) << (6 * t.slots);
        t.win[0].assign(size, 0);
        t.win[1].assign(size, 0);
        if (t.pawnSlot < 0) {
            iterate(t, 0, uint32_t(size));
            return;
        }
        uint32_t slice = uint32_t(1) << (6 * (t.slots - 1));
        bool white = t.piece[t.pawnSlot].white;
        for (int step = 0; step < 6; ++step) {
            int rank = white ? 6 - step : 1 + step;
            for (int file = 0; file < pawnFiles; ++file) {
                uint32_t sq = uint32_t(rank * 8 + file);
                iterate(t, sq * slice, (sq + 1) * slice);
            }
        }
    }

    // Sweeps over a range of entries, White to move and then Black to move,
    // until nothing changes. A sweep reads only the other side's entries, so
    // its chunks can run in parallel and the result does not depend on order.
    void iterate(Table& t, uint32_t begin, uint32_t end) {
        for (;;) {
            bool changed = sweep(t, begin, end, 0);
            changed = sweep(t, begin, end, 1) || changed;
            if (!changed)
                return;
        }
    }

    bool sweep(Table& t, uint32_t begin, uint32_t end, int stm) {
        constexpr uint32_t chunk = 4096;
        std::atomic<uint32_t> nextChunk{begin};
        std::atomic<bool> changed{false};
        auto work = [&] {
            bool any = false;
            for (;;) {
                uint32_t first = nextChunk.fetch_add(chunk);
                if (first >= end)
                    break;
                uint32_t last = std::min(end, first + chunk);
                for (uint32_t index = first; index < last; ++index)
                    any = update(t, index, stm) || any;
            }
            if (any)
                changed = true;
        };
        int count = (end - begin) >= 8 * chunk ? threads : 1;
        std::vector<std::thread> helpers;
        for (int i = 1; i < count; ++i)
            helpers.emplace_back(work);
        work();
        for (auto& h : helpers)
            h.join();
        return changed;
    }

    static bool update(Table& t, uint32_t index, int stm) {
        Placement p;
        if (!decode(t, index, p))
            return false;
        Mask old = t.win[stm][index];
        Mask v;
        if (stm == 0) {
            if (old == allSquares)
                return false;
            v = whiteToMove(t, index, p);
        } else {
            Mask legal = blackToMoveLegal(t, p);
            if (old == legal)
                return false;
            v = blackToMove(t, index, p, legal);
            // A position without a legal move is won only when it is mate.
            Mask att = 0;
            for (Mask fresh = v & ~old; fresh;) {
                int bk = popLowest(fresh);
                if (att == 0)
                    att = whiteAttacks(t, p, p.occ, -1);
                if (!(att & bit(bk)) && !blackHasMove(t, p, bk, att))
                    v &= ~bit(bk);
            }
        }
        if (v == old)
            return false;
        t.win[stm][index] = v;
        return true;
    }
};

// Legal positions with the side to move `stm` and the given entry, as a set
// of Black king squares.
Mask legalSquares(const Table& t, uint32_t index, int stm) {
    Placement p;
    if (!decode(t, index, p))
        return 0;
    return stm == 0 ? ~(p.occ | whiteAttacks(t, p, p.occ, -1)) : blackToMoveLegal(t, p);
}

} // namespace

std::vector<uint8_t> buildKpkTable() {
    return buildKpk();
}

std::vector<uint8_t> buildKrkpTable(int threads) {
    Solver solver(threads);
    // slots: White king, White rook, Black pawn
    const Table& t = solver.table({{true, Rook}, {false, Pawn}});
    std::vector<uint8_t> table(24576, 0);
    for (int stm = 0; stm < 2; ++stm)
        for (int bk = 0; bk < 64; ++bk) {
            if (fileOf(bk) > 3)
                continue;
            for (int bp = 8; bp < 56; ++bp)
                for (int wk = 0; wk < 64; ++wk) {
                    int legal = 0, won = 0;
                    for (int wr = 0; wr < 64; ++wr) {
                        uint32_t index = uint32_t(wk | wr << 6 | bp << 12);
                        if (legalSquares(t, index, stm) & bit(bk)) {
                            ++legal;
                            won += int((t.win[stm][index] >> bk) & 1);
                        }
                    }
                    if (2 * won > legal) {
                        int byte = (((stm * 8 + rankOf(bk)) * 4 + fileOf(bk)) * 48 + (bp - 8)) * 8 + rankOf(wk);
                        table[byte] |= uint8_t(1 << fileOf(wk));
                    }
                }
        }
    return table;
}

std::vector<uint64_t> buildKrpkrTable(int threads) {
    Solver solver(threads);
    // slots: White king, White rook, Black rook, White pawn; the evaluation
    // mirrors the pawn onto files a to d, so only those are solved.
    const Table& t = solver.table({{true, Rook}, {false, Rook}, {true, Pawn}}, 4);
    std::vector<uint64_t> table(3072, 0);
    for (int stm = 0; stm < 2; ++stm)
        for (int wp = 8; wp < 56; ++wp) {
            if (fileOf(wp) > 3)
                continue;
            for (int wk = 0; wk < 64; ++wk) {
                int legal[64] = {}, won[64] = {};
                for (int rooks = 0; rooks < 4096; ++rooks) {
                    uint32_t index = uint32_t(wk | rooks << 6 | wp << 18);
                    Mask l = legalSquares(t, index, stm);
                    Mask w = t.win[stm][index] & l;
                    while (l)
                        ++legal[popLowest(l)];
                    while (w)
                        ++won[popLowest(w)];
                }
                Mask mask = 0;
                for (int bk = 0; bk < 64; ++bk)
                    if (2 * won[bk] > legal[bk])
                        mask |= bit(bk);
                table[((stm * 6 + rankOf(wp) - 1) * 4 + fileOf(wp)) * 64 + wk] = mask;
            }
        }
    return table;
}

} // namespace endgameAnalysis
