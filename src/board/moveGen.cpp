#include "moveGen.h"

#include <algorithm>

// Every generator walks its sets lowest square first, pieces of one kind in
// square order and each piece's targets in square order, and produces pawn
// moves set-wise, one group (push, double push, the two capture directions)
// at a time, promoting targets first within a group. Each generator is a
// template on the side to move so that shifts and piece codes are constants.

namespace {

using MoveList = MoveGen::MoveList;

constexpr U64 rank1 = 0x00000000000000FFULL;
constexpr U64 rank2 = rank1 << 8;
constexpr U64 rank3 = rank1 << 16;
constexpr U64 rank6 = rank1 << 40;
constexpr U64 rank7 = rank1 << 48;
constexpr U64 rank8 = rank1 << 56;
constexpr U64 fileA = BitBoard::fileMasks[0];
constexpr U64 fileH = BitBoard::fileMasks[7];

constexpr U64 bit(int sq) { return 1ULL << sq; }

// Shift by a signed pawn step.
constexpr U64 shift(U64 b, int step) { return step > 0 ? b << step : b >> -step; }

constexpr bool isRookStep(int d) { return d == 1 || d == -1 || d == 8 || d == -8; }
constexpr bool isBishopStep(int d) { return d == 7 || d == -7 || d == 9 || d == -9; }

// Piece codes and pawn geometry of one side.
template <bool white>
struct Side {
    static constexpr int king = white ? Piece::WHITE_KING : Piece::BLACK_KING;
    static constexpr int queen = white ? Piece::WHITE_QUEEN : Piece::BLACK_QUEEN;
    static constexpr int rook = white ? Piece::WHITE_ROOK : Piece::BLACK_ROOK;
    static constexpr int bishop = white ? Piece::WHITE_BISHOP : Piece::BLACK_BISHOP;
    static constexpr int knight = white ? Piece::WHITE_KNIGHT : Piece::BLACK_KNIGHT;
    static constexpr int pawn = white ? Piece::WHITE_PAWN : Piece::BLACK_PAWN;
    static constexpr int theirKing = white ? Piece::BLACK_KING : Piece::WHITE_KING;
    static constexpr int theirQueen = white ? Piece::BLACK_QUEEN : Piece::WHITE_QUEEN;
    static constexpr int theirRook = white ? Piece::BLACK_ROOK : Piece::WHITE_ROOK;
    static constexpr int theirBishop = white ? Piece::BLACK_BISHOP : Piece::WHITE_BISHOP;
    static constexpr int theirKnight = white ? Piece::BLACK_KNIGHT : Piece::WHITE_KNIGHT;
    static constexpr int theirPawn = white ? Piece::BLACK_PAWN : Piece::WHITE_PAWN;

    static constexpr int push = white ? 8 : -8;
    static constexpr int captureA = white ? 7 : -9; // toward the a-file
    static constexpr int captureH = white ? 9 : -7; // toward the h-file
    // Single-push targets from which a second step is a double push.
    static constexpr U64 doubleRank = white ? rank3 : rank6;
    static constexpr U64 lastRank = white ? rank8 : rank1;
    static constexpr U64 seventhRank = white ? rank7 : rank2;
    static constexpr int homeSquare = white ? 4 : 60;

    static U64 own(const Position& pos) { return white ? pos.whiteOccupied : pos.blackOccupied; }
    static U64 enemy(const Position& pos) { return white ? pos.blackOccupied : pos.whiteOccupied; }
    static int kingSquare(const Position& pos) { return white ? pos.whiteKingSquare : pos.blackKingSquare; }
    static int theirKingSquare(const Position& pos) {
        return white ? pos.blackKingSquare : pos.whiteKingSquare;
    }
    static U64 pawnsAttackingFrom(int sq) {
        return white ? BitBoard::blackPawnAttacks[sq] : BitBoard::whitePawnAttacks[sq];
    }
    static bool attackedByThem(const Position& pos, int sq, U64 occupied) {
        return white ? MoveGen::attackedByBlack(pos, sq, occupied)
                     : MoveGen::attackedByWhite(pos, sq, occupied);
    }
};

// Whether a piece of the given side attacks sq. Knights, king and pawns
// first: a table lookup each, before the two magic lookups of the sliders.
template <bool white>
bool attackedBy(const Position& pos, int sq, U64 occupied) {
    using S = Side<white>;
    const U64* pb = pos.pieceBitboards;
    if (BitBoard::knightAttacks[sq] & pb[S::knight])
        return true;
    if (BitBoard::kingAttacks[sq] & pb[S::king])
        return true;
    if (S::pawnsAttackingFrom(sq) & pb[S::pawn])
        return true;
    const U64 bishops = pb[S::queen] | pb[S::bishop];
    if (bishops && (BitBoard::bishopAttacks(sq, occupied) & bishops))
        return true;
    const U64 rooks = pb[S::queen] | pb[S::rook];
    return rooks && (BitBoard::rookAttacks(sq, occupied) & rooks);
}

// Writes moves straight into a list's storage; the capacity of the list holds
// the output of any one generator started on an empty list.
template <bool white>
struct Writer {
    using S = Side<white>;

    MoveList& list;
    Move* out;
    U64 theirKing;
    int theirKingSquare;

    Writer(const Position& pos, MoveList& list)
        : list(list), out(list.moves + list.count), theirKing(pos.pieceBitboards[S::theirKing]),
          theirKingSquare(S::theirKingSquare(pos)) {}

    void finish() { list.count = static_cast<int>(out - list.moves); }

    void add(int from, int to, int promotion = Piece::EMPTY) { *out++ = Move(from, to, promotion, 0); }

    // Release 1.01 ended a generator at its first capture of the enemy king,
    // the list then holding that move alone. Returns whether generation ends.
    bool endsAt([[maybe_unused]] U64 targets, [[maybe_unused]] int from, [[maybe_unused]] int promotion) {
        if constexpr (release101) {
            if (targets & theirKing) {
                list.moves[0] = Move(from, theirKingSquare, promotion, 0);
                list.count = 1;
                return true;
            }
        }
        return false;
    }

    // One piece's moves to the squares of targets.
    bool piece(int from, U64 targets) {
        if (endsAt(targets, from, Piece::EMPTY))
            return true;
        for (; targets; targets &= targets - 1)
            add(from, BitBoard::lowestSquare(targets));
        return false;
    }

    // Every piece of the set in square order, each to the squares targetsOf
    // gives for its square.
    template <class Targets>
    bool each(U64 set, Targets targetsOf) {
        for (; set; set &= set - 1) {
            int sq = BitBoard::lowestSquare(set);
            if (piece(sq, targetsOf(sq)))
                return true;
        }
        return false;
    }

    // Queens, then rooks, then bishops, each to the squares it attacks within
    // allowed.
    bool sliders(const U64* pb, U64 occupied, U64 allowed) {
        return each(pb[S::queen], [=](int sq) { return BitBoard::queenAttacks(sq, occupied) & allowed; }) ||
               each(pb[S::rook], [=](int sq) { return BitBoard::rookAttacks(sq, occupied) & allowed; }) ||
               each(pb[S::bishop], [=](int sq) { return BitBoard::bishopAttacks(sq, occupied) & allowed; });
    }

    bool knights(const U64* pb, U64 allowed) {
        return each(pb[S::knight], [=](int sq) { return BitBoard::knightAttacks[sq] & allowed; });
    }

    // One pawn group: pawns reaching targets by step. The promoting targets
    // come first, each with queen and knight, and rook and bishop too when
    // allPromotions is set.
    template <int step, bool allPromotions>
    bool pawnGroup(U64 targets) {
        if (endsAt(targets, theirKingSquare - step, (theirKing & S::lastRank) ? S::queen : Piece::EMPTY))
            return true;
        for (U64 promo = targets & S::lastRank; promo; promo &= promo - 1) {
            int to = BitBoard::lowestSquare(promo);
            add(to - step, to, S::queen);
            add(to - step, to, S::knight);
            if constexpr (allPromotions) {
                add(to - step, to, S::rook);
                add(to - step, to, S::bishop);
            }
        }
        for (U64 rest = targets & ~S::lastRank; rest; rest &= rest - 1) {
            int to = BitBoard::lowestSquare(rest);
            add(to - step, to);
        }
        return false;
    }

    // The single and then the double pushes of movers onto empty squares
    // within allowed. A push never reaches the enemy king, so it never ends
    // generation.
    template <bool allPromotions>
    void pawnPushes(U64 movers, U64 empty, U64 allowed) {
        const U64 single = shift(movers, S::push) & empty;
        pawnGroup<S::push, allPromotions>(single & allowed);
        pawnGroup<2 * S::push, allPromotions>(shift(single & S::doubleRank, S::push) & empty & allowed);
    }

    // The captures of movers onto targets, toward the a-file first.
    template <bool allPromotions>
    bool pawnCaptures(U64 movers, U64 targets) {
        return pawnGroup<S::captureA, allPromotions>(shift(movers, S::captureA) & ~fileH & targets) ||
               pawnGroup<S::captureH, allPromotions>(shift(movers, S::captureH) & ~fileA & targets);
    }
};

// Appends the castling moves that pass their tests, short before long. Only
// the squares the king starts on and passes over are tested for attacks; an
// attacked target square is left to the legality test.
template <bool white>
void castling(const Position& pos, Writer<white>& w, U64 occupied) {
    using S = Side<white>;
    constexpr int k = S::homeSquare;
    if (S::kingSquare(pos) != k)
        return;
    const int rights = pos.castleRights;
    constexpr int shortBit = white ? Position::CASTLE_WHITE_SHORT : Position::CASTLE_BLACK_SHORT;
    constexpr int longBit = white ? Position::CASTLE_WHITE_LONG : Position::CASTLE_BLACK_LONG;
    if ((rights & shortBit) && pos.board[k + 3] == S::rook && !(occupied & (bit(k + 1) | bit(k + 2))) &&
        !S::attackedByThem(pos, k, occupied) && !S::attackedByThem(pos, k + 1, occupied))
        w.add(k, k + 2);
    if ((rights & longBit) && pos.board[k - 4] == S::rook &&
        !(occupied & (bit(k - 1) | bit(k - 2) | bit(k - 3))) && !S::attackedByThem(pos, k, occupied) &&
        !S::attackedByThem(pos, k - 1, occupied))
        w.add(k, k - 2);
}

// The en-passant square as a set, empty when there is none.
U64 epSet(const Position& pos) { return pos.epSquare >= 0 ? bit(pos.epSquare) : 0; }

template <bool white>
bool pseudoLegal(const Position& pos, MoveList& list) {
    using S = Side<white>;
    Writer<white> w(pos, list);
    const U64 own = S::own(pos);
    const U64 occupied = own | S::enemy(pos);
    const U64 notOwn = ~own;
    const U64* pb = pos.pieceBitboards;

    if (w.sliders(pb, occupied, notOwn))
        return true;
    const int k = S::kingSquare(pos);
    if (w.piece(k, BitBoard::kingAttacks[k] & notOwn))
        return true;
    castling<white>(pos, w, occupied);
    if (w.knights(pb, notOwn))
        return true;

    const U64 pawns = pb[S::pawn];
    w.template pawnPushes<true>(pawns, ~occupied, ~0ULL);
    if (w.template pawnCaptures<true>(pawns, S::enemy(pos) | epSet(pos)))
        return true;
    w.finish();
    return false;
}

template <bool white>
bool evasions(const Position& pos, MoveList& list) {
    using S = Side<white>;
    Writer<white> w(pos, list);
    const U64 own = S::own(pos);
    const U64 enemy = S::enemy(pos);
    const U64 occupied = own | enemy;
    const U64 notOwn = ~own;
    const U64* pb = pos.pieceBitboards;
    const int k = S::kingSquare(pos);

    const U64 theirRooks = pb[S::theirQueen] | pb[S::theirRook];
    const U64 theirBishops = pb[S::theirQueen] | pb[S::theirBishop];
    U64 checkers = BitBoard::knightAttacks[k] & pb[S::theirKnight];
    if (theirRooks)
        checkers |= BitBoard::rookAttacks(k, occupied) & theirRooks;
    if (theirBishops)
        checkers |= BitBoard::bishopAttacks(k, occupied) & theirBishops;
    checkers |= (white ? BitBoard::whitePawnAttacks[k] : BitBoard::blackPawnAttacks[k]) & pb[S::theirPawn];

    // With one checker: capture it or block its line. In double check only
    // the king can move; the enemy king's square is kept so that a king
    // capture is never lost.
    U64 evasion = w.theirKing;
    if (checkers && !(checkers & (checkers - 1)))
        evasion |= checkers | BitBoard::squaresBetween[k][BitBoard::lowestSquare(checkers)];
    const U64 toSquares = notOwn & evasion;

    if (w.sliders(pb, occupied, toSquares))
        return true;
    if (w.piece(k, BitBoard::kingAttacks[k] & notOwn))
        return true;
    if (w.knights(pb, toSquares))
        return true;

    const U64 pawns = pb[S::pawn];
    w.template pawnPushes<true>(pawns, ~occupied, evasion);
    // En passant is always offered: the legality test sorts it out.
    if (w.template pawnCaptures<true>(pawns, (enemy & evasion) | epSet(pos)))
        return true;
    w.finish();
    return false;
}

template <bool white>
bool capturesOnly(const Position& pos, MoveList& list) {
    using S = Side<white>;
    Writer<white> w(pos, list);
    const U64 enemy = S::enemy(pos);
    const U64 occupied = S::own(pos) | enemy;
    const U64* pb = pos.pieceBitboards;

    if (w.sliders(pb, occupied, enemy))
        return true;
    // Knights come before the king in this generator.
    if (w.knights(pb, enemy))
        return true;
    const int k = S::kingSquare(pos);
    if (w.piece(k, BitBoard::kingAttacks[k] & enemy))
        return true;

    const U64 pawns = pb[S::pawn];
    w.template pawnGroup<S::push, false>(shift(pawns, S::push) & ~occupied & S::lastRank);
    if (w.template pawnCaptures<false>(pawns, enemy | epSet(pos)))
        return true;
    w.finish();
    return false;
}

template <bool white>
bool capturesChecks(const Position& pos, MoveList& list) {
    using S = Side<white>;
    Writer<white> w(pos, list);
    const U64 own = S::own(pos);
    const U64 enemy = S::enemy(pos);
    const U64 occupied = own | enemy;
    const U64 notOwn = ~own;
    const U64* pb = pos.pieceBitboards;

    // Squares from which each kind of piece would attack the enemy king, and
    // the lines on which a piece of ours may stand in front of a slider of
    // ours aimed at that king. Looking through the first piece on every line
    // at once, a hit marks all four lines of that kind.
    const int kk = w.theirKingSquare;
    const U64 rookLines = BitBoard::rookAttacks(kk, occupied);
    const U64 diagonals = BitBoard::bishopAttacks(kk, occupied);
    const U64 knightChecks = BitBoard::knightAttacks[kk];
    const U64 pawnChecks = S::pawnsAttackingFrom(kk);
    U64 discovery = 0;
    if (BitBoard::rookAttacks(kk, occupied & ~rookLines) & (pb[S::queen] | pb[S::rook]))
        discovery |= rookLines;
    if (BitBoard::bishopAttacks(kk, occupied & ~diagonals) & (pb[S::queen] | pb[S::bishop]))
        discovery |= diagonals;

    // Off every discovery line a piece moves only to captures and checks.
    const auto reach = [&](int sq, U64 attacks, U64 checks) {
        const U64 t = attacks & notOwn;
        return (discovery & bit(sq)) ? t : t & (checks | enemy);
    };
    const auto queens = [&](int sq) {
        return reach(sq, BitBoard::queenAttacks(sq, occupied), rookLines | diagonals);
    };
    const auto rooks = [&](int sq) { return reach(sq, BitBoard::rookAttacks(sq, occupied), rookLines); };
    const auto bishops = [&](int sq) { return reach(sq, BitBoard::bishopAttacks(sq, occupied), diagonals); };
    if (w.each(pb[S::queen], queens) || w.each(pb[S::rook], rooks) || w.each(pb[S::bishop], bishops))
        return true;
    const int k = S::kingSquare(pos);
    if (w.piece(k, reach(k, BitBoard::kingAttacks[k], 0)))
        return true;
    castling<white>(pos, w, occupied);
    if (w.each(pb[S::knight], [&](int sq) { return reach(sq, BitBoard::knightAttacks[sq], knightChecks); }))
        return true;

    const U64 pawns = pb[S::pawn];
    const U64 empty = ~occupied;
    if (w.template pawnCaptures<false>(pawns, enemy | epSet(pos)))
        return true;
    // Pawns about to promote or standing on a discovery line push freely,
    // the others only onto squares from which they attack the king.
    const U64 free = pawns & (S::seventhRank | discovery);
    w.template pawnPushes<false>(free, empty, ~0ULL);
    w.template pawnPushes<false>(pawns & ~free, empty, pawnChecks);
    w.finish();
    return false;
}

using Generator = bool (*)(const Position&, MoveList&);

// Runs the generator of the side to move. A list that is empty on entry
// provably holds the whole output; a list that already holds moves gets the
// new ones generated apart first and only as many appended as still fit, so
// no list is ever written past its end.
void generate(const Position& pos, MoveList& list, Generator forWhite, Generator forBlack) {
    Generator gen = pos.whiteToMove ? forWhite : forBlack;
    if (list.count == 0) {
        gen(pos, list);
        return;
    }
    MoveList fresh;
    if (gen(pos, fresh)) { // ended at a king capture: that move replaces the list
        list.moves[0] = fresh.moves[0];
        list.count = 1;
        return;
    }
    int n = std::min(fresh.count, MoveList::maxMoves - list.count);
    std::copy(fresh.moves, fresh.moves + n, list.moves + list.count);
    list.count += n;
}

} // namespace

void MoveGen::pseudoLegalMoves(const Position& pos, MoveList& list) {
    generate(pos, list, pseudoLegal<true>, pseudoLegal<false>);
}

void MoveGen::checkEvasions(const Position& pos, MoveList& list) {
    generate(pos, list, evasions<true>, evasions<false>);
}

void MoveGen::capturesAndChecks(const Position& pos, MoveList& list) {
    generate(pos, list, capturesChecks<true>, capturesChecks<false>);
}

void MoveGen::captures(const Position& pos, MoveList& list) {
    generate(pos, list, capturesOnly<true>, capturesOnly<false>);
}

bool MoveGen::attackedByBlack(const Position& pos, int sq, U64 occupied) {
    return attackedBy<false>(pos, sq, occupied);
}

bool MoveGen::attackedByWhite(const Position& pos, int sq, U64 occupied) {
    return attackedBy<true>(pos, sq, occupied);
}

// A step may not leave the board nor wrap from one edge file to the other.
int MoveGen::firstPieceOnRay(const Position& pos, int sq, int step) {
    for (;;) {
        int next = sq + step;
        if (next < 0 || next > 63)
            return Piece::EMPTY;
        int fileStep = (next & 7) - (sq & 7);
        if (fileStep > 1 || fileStep < -1)
            return Piece::EMPTY;
        sq = next;
        if (pos.board[sq] != Piece::EMPTY)
            return pos.board[sq];
    }
}

namespace {

// The piece on the first occupied square from sq (exclusive) along d, a step
// toward a square that lies on that ray, so the walk needs no edge test.
int walkToward(const Position& pos, int sq, int d) {
    do
        sq += d;
    while (pos.board[sq] == Piece::EMPTY);
    return pos.board[sq];
}

} // namespace

bool MoveGen::givesCheck(const Position& pos, const Move& m) {
    const bool white = pos.whiteToMove;
    const int kingSq = white ? pos.blackKingSquare : pos.whiteKingSquare;
    const int theirKing = white ? Piece::BLACK_KING : Piece::WHITE_KING;
    const int ourQueen = Piece::makeColor(Piece::WHITE_QUEEN, white);
    const int ourRook = Piece::makeColor(Piece::WHITE_ROOK, white);
    const int ourBishop = Piece::makeColor(Piece::WHITE_BISHOP, white);
    const int from = m.from;
    const int to = m.to;
    const int p = pos.board[from];
    const int type = Piece::makeWhite(m.promotion != Piece::EMPTY ? m.promotion : p);
    const int d1 = BitBoard::direction(to, kingSq);
    const int d2 = BitBoard::direction(from, kingSq);

    // Direct check by the piece on its new square.
    if (isRookStep(d1)) {
        if ((type == Piece::WHITE_QUEEN || type == Piece::WHITE_ROOK) && walkToward(pos, to, d1) == theirKing)
            return true;
    } else if (isBishopStep(d1)) {
        if ((type == Piece::WHITE_QUEEN || type == Piece::WHITE_BISHOP) && walkToward(pos, to, d1) == theirKing)
            return true;
        if (type == Piece::WHITE_PAWN && (white ? d1 > 0 : d1 < 0) && pos.board[to + d1] == theirKing)
            return true;
    } else if (d1 != 0 && type == Piece::WHITE_KNIGHT) {
        return true;
    }

    // Discovered check: the piece leaves a line between a slider of ours and
    // the king.
    if (d2 != d1 && (isRookStep(d2) || isBishopStep(d2)) && walkToward(pos, from, d2) == theirKing) {
        int behind = firstPieceOnRay(pos, from, -d2);
        if (behind == ourQueen || behind == (isRookStep(d2) ? ourRook : ourBishop))
            return true;
    }

    // A promotion moving along its line toward the king: the pawn that still
    // stands on from is no blocker.
    if (m.promotion != Piece::EMPTY && d1 == d2 &&
        ((isRookStep(d1) && (type == Piece::WHITE_QUEEN || type == Piece::WHITE_ROOK)) ||
         (isBishopStep(d1) && (type == Piece::WHITE_QUEEN || type == Piece::WHITE_BISHOP))) &&
        walkToward(pos, from, d1) == theirKing)
        return true;

    // Castling: the rook's new square looks along the rank through the
    // square the king left, and along its file.
    if (p == Piece::makeColor(Piece::WHITE_KING, white)) {
        const int forward = white ? 8 : -8;
        if (to == from + 2)
            return firstPieceOnRay(pos, from, -1) == theirKing ||
                   firstPieceOnRay(pos, from + 1, forward) == theirKing;
        if (to == from - 2)
            return firstPieceOnRay(pos, from, 1) == theirKing ||
                   firstPieceOnRay(pos, from - 1, forward) == theirKing;
        return false;
    }

    // En passant: the captured pawn leaves its square too, which can open a
    // diagonal, or with the capturing pawn the rank.
    if (p == Piece::makeColor(Piece::WHITE_PAWN, white) && pos.board[to] == Piece::EMPTY &&
        (to & 7) != (from & 7)) {
        const int captured = (from & ~7) | (to & 7);
        const int d3 = BitBoard::direction(captured, kingSq);
        if (isBishopStep(d3)) {
            if (walkToward(pos, captured, d3) == theirKing) {
                int behind = firstPieceOnRay(pos, captured, -d3);
                return behind == ourQueen || behind == ourBishop;
            }
        } else if (d3 == 1 || d3 == -1) {
            const int lo = std::min(captured, from);
            const int hi = std::max(captured, from);
            const int front = d3 == 1 ? hi : lo;
            const int back = d3 == 1 ? lo : hi;
            if (walkToward(pos, front, d3) == theirKing) {
                int behind = firstPieceOnRay(pos, back, -d3);
                return behind == ourQueen || behind == ourRook;
            }
        }
    }
    return false;
}

namespace {

// The full test: make the move and see whether the mover's king is attacked.
bool fullTest(Position& pos, const Move& m) {
    const bool white = pos.whiteToMove;
    UndoInfo u;
    pos.makeMove(m, u);
    const bool legal = white ? !MoveGen::attackedByBlack(pos, pos.whiteKingSquare, pos.occupied())
                             : !MoveGen::attackedByWhite(pos, pos.blackKingSquare, pos.occupied());
    pos.unmakeMove(m, u);
    return legal;
}

// A king move is legal when its target is not attacked with the king lifted
// off its square, which also lets sliders see through the square it leaves.
// This equals the full test for every king move the generators produce.
bool kingMoveLegal(const Position& pos, const Move& m) {
    const U64 occupied = pos.occupied() & ~bit(m.from);
    return pos.whiteToMove ? !MoveGen::attackedByBlack(pos, m.to, occupied)
                           : !MoveGen::attackedByWhite(pos, m.to, occupied);
}

// What both legality tests compute once per position.
struct LegalityContext {
    int kingSq;
    U64 queenLine; // squares a queen on the king's square would attack
    U64 theirRooks;   // their rooks and queens
    U64 theirBishops; // their bishops and queens
    int epSquare;
    bool inCheck;

    LegalityContext(const Position& pos, bool inCheck)
        : kingSq(pos.whiteToMove ? pos.whiteKingSquare : pos.blackKingSquare),
          queenLine(BitBoard::queenAttacks(kingSq, pos.occupied())),
          epSquare(pos.epSquare), inCheck(inCheck) {
        const U64* pb = pos.pieceBitboards;
        if (pos.whiteToMove) {
            theirRooks = pb[Piece::BLACK_QUEEN] | pb[Piece::BLACK_ROOK];
            theirBishops = pb[Piece::BLACK_QUEEN] | pb[Piece::BLACK_BISHOP];
        } else {
            theirRooks = pb[Piece::WHITE_QUEEN] | pb[Piece::WHITE_ROOK];
            theirBishops = pb[Piece::WHITE_QUEEN] | pb[Piece::WHITE_BISHOP];
        }
    }

    // Only a piece on a queen line from the king can be pinned, and it stays
    // legal moving along the line from the king. Off the line, with the king
    // not in check, the move is illegal exactly when lifting the piece lets a
    // slider of theirs see the king: that settles it without making the move.
    // In check, only a king move, a capture of a checking knight or a move
    // onto a line from the king can help; those get the full test.
    bool legal(Position& pos, const Move& m, U64 checkingKnights) const {
        if (m.from == kingSq)
            return kingMoveLegal(pos, m);
        if (m.to == epSquare)
            return fullTest(pos, m);
        if (!inCheck) {
            if (!(queenLine & bit(m.from)))
                return true;
            const int line = BitBoard::direction(kingSq, m.from);
            if (BitBoard::direction(kingSq, m.to) == line)
                return true;
            const U64 lifted = pos.occupied() & ~bit(m.from);
            return isRookStep(line) ? !(BitBoard::rookAttacks(kingSq, lifted) & theirRooks)
                                    : !(BitBoard::bishopAttacks(kingSq, lifted) & theirBishops);
        }
        if (!((queenLine | checkingKnights) & bit(m.to)))
            return false;
        return fullTest(pos, m);
    }
};

U64 knightsCheckingKing(const Position& pos, int kingSq) {
    return BitBoard::knightAttacks[kingSq] &
           pos.pieceBitboards[pos.whiteToMove ? Piece::BLACK_KNIGHT : Piece::WHITE_KNIGHT];
}

} // namespace

bool MoveGen::isLegal(Position& pos, const Move& m, bool inCheck) {
    LegalityContext ctx(pos, inCheck);
    return ctx.legal(pos, m, inCheck ? knightsCheckingKing(pos, ctx.kingSq) : 0);
}

void MoveGen::keepLegal(Position& pos, MoveList& list) {
    const LegalityContext ctx(pos, sideToMoveInCheck(pos));
    const U64 knights = ctx.inCheck ? knightsCheckingKing(pos, ctx.kingSq) : 0;
    int kept = 0;
    for (int i = 0; i < list.count; i++) {
        const Move m = list.moves[i];
        if (ctx.legal(pos, m, knights))
            list.moves[kept++] = m;
    }
    list.count = kept;
}

MoveGen::MoveList MoveGen::legalMoves(Position& pos) {
    MoveList moves;
    pseudoLegalMoves(pos, moves);
    keepLegal(pos, moves);
    return moves;
}

Move MoveGen::legalMoveMatching(Position& pos, const Move& m) {
    const MoveList legal = legalMoves(pos);
    for (int i = 0; i < legal.count; i++)
        if (legal.moves[i] == m)
            return Move(m.from, m.to, m.promotion);
    return Move();
}
