// Move generators, attack and legality tests.
//
// The strongest checks walk the game trees of well-known positions and hold
// every node against oracles that make the moves: legality and check are
// decided by making a move and testing the king, and the four generators must
// agree with the full legal list in the ways their contracts state. Smaller
// fixtures pin the fixed order of the lists and the cases the oracles reach
// rarely.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

using MoveList = MoveGen::MoveList;

Position fen(const std::string& text) { return TextIO::fromFEN(text); }

std::string text(const Move& m) { return TextIO::uciMoveString(m); }

std::vector<std::string> texts(const MoveList& list) {
    std::vector<std::string> ret;
    for (int i = 0; i < list.count; i++)
        ret.push_back(text(list.moves[i]));
    return ret;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> ret;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos)
            j = s.size();
        if (j > i)
            ret.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return ret;
}

MoveList generated(const Position& pos, void (*gen)(const Position&, MoveList&)) {
    MoveList list;
    gen(pos, list);
    return list;
}

// The oracles: make the move and look at the kings.
bool leavesOwnKingSafe(Position& pos, const Move& m) {
    const bool white = pos.whiteToMove;
    UndoInfo u;
    pos.makeMove(m, u);
    const bool safe = white ? !MoveGen::attackedByBlack(pos, pos.whiteKingSquare, pos.occupied())
                            : !MoveGen::attackedByWhite(pos, pos.blackKingSquare, pos.occupied());
    pos.unmakeMove(m, u);
    return safe;
}

bool checksByMaking(Position& pos, const Move& m) {
    UndoInfo u;
    pos.makeMove(m, u);
    const bool check = MoveGen::sideToMoveInCheck(pos);
    pos.unmakeMove(m, u);
    return check;
}

std::vector<Move> legalByMaking(Position& pos, const MoveList& list) {
    std::vector<Move> ret;
    for (int i = 0; i < list.count; i++)
        if (leavesOwnKingSafe(pos, list.moves[i]))
            ret.push_back(list.moves[i]);
    return ret;
}

std::vector<Move> asVector(const MoveList& list) { return std::vector<Move>(list.moves, list.moves + list.count); }

int packed(const Move& m) { return m.from | m.to << 6 | m.promotion << 12; }

std::set<int> packedSet(const std::vector<Move>& moves) {
    std::set<int> ret;
    for (const Move& m : moves)
        ret.insert(packed(m));
    return ret;
}

bool isCapture(const Position& pos, const Move& m) {
    if (pos.board[m.to] != Piece::EMPTY)
        return true;
    const int p = Piece::makeWhite(pos.board[m.from]);
    return p == Piece::WHITE_PAWN && (m.to & 7) != (m.from & 7);
}

bool isQueenOrKnightPromotion(const Move& m) {
    const int t = Piece::makeWhite(m.promotion);
    return t == Piece::WHITE_QUEEN || t == Piece::WHITE_KNIGHT;
}

// Where a move stands in a generator's fixed order, compared as a tuple: a
// generator's list must be strictly increasing under its key. The first field
// is the group (piece kind, castling, pawn group), then from and to square
// for pieces; promoting targets first, target square, promotion piece for
// pawns.
enum class Order { pseudoLegal, captures, capturesAndChecks };
using Key = std::array<int, 4>;
constexpr int freePushGroup = 8; // capturesAndChecks pushes: order not pinned here

Key orderKey(const Position& pos, const Move& m, Order order) {
    const int type = Piece::makeWhite(pos.board[m.from]);
    static const int promoOrder[] = {0, 0, 0, 2, 3, 1, 0}; // by white code: Q, N, R, B
    if (type == Piece::WHITE_PAWN) {
        const int d = m.to - m.from;
        const bool push = d == 8 || d == -8 || d == 16 || d == -16;
        const bool towardA = (m.to & 7) < (m.from & 7);
        int group;
        if (order == Order::pseudoLegal)
            group = push ? (d == 8 || d == -8 ? 6 : 7) : (towardA ? 8 : 9);
        else if (order == Order::captures)
            group = push ? 5 : (towardA ? 6 : 7);
        else
            group = push ? freePushGroup : (towardA ? 6 : 7);
        const bool promo = m.promotion != Piece::EMPTY;
        return {group, promo ? 0 : 1, m.to, promoOrder[Piece::makeWhite(m.promotion)]};
    }
    const bool castle = type == Piece::WHITE_KING && (m.to - m.from == 2 || m.to - m.from == -2);
    if (castle)
        return {4, m.to > m.from ? 0 : 1, 0, 0};
    int group = 0;
    switch (type) {
    case Piece::WHITE_QUEEN: group = 0; break;
    case Piece::WHITE_ROOK: group = 1; break;
    case Piece::WHITE_BISHOP: group = 2; break;
    case Piece::WHITE_KING: group = order == Order::captures ? 4 : 3; break;
    case Piece::WHITE_KNIGHT: group = order == Order::captures ? 3 : 5; break;
    }
    return {group, m.from, m.to, 0};
}

void expectInOrder(const Position& pos, const MoveList& list, Order order, const char* what) {
    for (int i = 1; i < list.count; i++) {
        Key a = orderKey(pos, list.moves[i - 1], order);
        Key b = orderKey(pos, list.moves[i], order);
        const bool ok = (a[0] == freePushGroup && b[0] == freePushGroup && order == Order::capturesAndChecks)
                            ? true
                            : a < b;
        ASSERT_TRUE(ok) << what << ": " << text(list.moves[i - 1]) << " before " << text(list.moves[i])
                        << " in " << TextIO::toFEN(pos);
    }
}

void expectScoresZero(const MoveList& list) {
    for (int i = 0; i < list.count; i++)
        ASSERT_EQ(list.moves[i].score, 0) << text(list.moves[i]);
}

// Everything the oracles say about one position.
void checkNode(Position& pos) {
    const std::string where = TextIO::toFEN(pos);
    const U64 key = pos.hashKey;
    const bool inCheck = MoveGen::sideToMoveInCheck(pos);

    const MoveList pseudo = generated(pos, MoveGen::pseudoLegalMoves);
    expectInOrder(pos, pseudo, Order::pseudoLegal, "pseudoLegalMoves");
    expectScoresZero(pseudo);
    const std::vector<Move> legal = legalByMaking(pos, pseudo);

    MoveList kept = pseudo;
    MoveGen::keepLegal(pos, kept);
    ASSERT_EQ(asVector(kept), legal) << "keepLegal in " << where;

    for (int i = 0; i < pseudo.count; i++) {
        const Move& m = pseudo.moves[i];
        const bool isLegal = leavesOwnKingSafe(pos, m);
        ASSERT_EQ(MoveGen::isLegal(pos, m, inCheck), isLegal) << text(m) << " in " << where;
        // Decided for legal moves: an illegal king move may stand next to
        // the other king, which is no check.
        if (isLegal) {
            ASSERT_EQ(MoveGen::givesCheck(pos, m), checksByMaking(pos, m)) << text(m) << " in " << where;
        }
    }

    if (inCheck) {
        MoveList evasions = generated(pos, MoveGen::checkEvasions);
        expectInOrder(pos, evasions, Order::pseudoLegal, "checkEvasions");
        expectScoresZero(evasions);
        // Legal evasions are the legal moves, in the same order.
        ASSERT_EQ(legalByMaking(pos, evasions), legal) << "checkEvasions in " << where;
        MoveGen::keepLegal(pos, evasions);
        ASSERT_EQ(asVector(evasions), legal) << "keepLegal of checkEvasions in " << where;
    }

    const std::set<int> pseudoSet = packedSet(asVector(pseudo));
    std::vector<Move> tactical; // legal captures and queen or knight promotions
    std::vector<Move> checking;
    for (const Move& m : legal) {
        const bool underPromotion = m.promotion != Piece::EMPTY && !isQueenOrKnightPromotion(m);
        if (!underPromotion && (isCapture(pos, m) || m.promotion != Piece::EMPTY))
            tactical.push_back(m);
        if (!underPromotion && checksByMaking(pos, m))
            checking.push_back(m);
    }

    const MoveList caps = generated(pos, MoveGen::captures);
    expectInOrder(pos, caps, Order::captures, "captures");
    expectScoresZero(caps);
    ASSERT_EQ(packedSet(legalByMaking(pos, caps)), packedSet(tactical)) << "captures in " << where;

    const MoveList cc = generated(pos, MoveGen::capturesAndChecks);
    expectInOrder(pos, cc, Order::capturesAndChecks, "capturesAndChecks");
    expectScoresZero(cc);
    const std::set<int> ccSet = packedSet(asVector(cc));
    ASSERT_EQ(ccSet.size(), static_cast<size_t>(cc.count)) << "duplicate in capturesAndChecks in " << where;
    for (int i = 0; i < cc.count; i++) {
        ASSERT_TRUE(pseudoSet.count(packed(cc.moves[i]))) << text(cc.moves[i]) << " in " << where;
        ASSERT_TRUE(cc.moves[i].promotion == Piece::EMPTY || isQueenOrKnightPromotion(cc.moves[i]));
    }
    for (const std::vector<Move>* must : {&tactical, &checking})
        for (const Move& m : *must)
            ASSERT_TRUE(ccSet.count(packed(m))) << "capturesAndChecks misses " << text(m) << " in " << where;
    for (const Move& m : legal) {
        if (Piece::makeWhite(pos.board[m.from]) == Piece::WHITE_KING && std::abs(m.to - m.from) == 2) {
            ASSERT_TRUE(ccSet.count(packed(m))) << "capturesAndChecks misses castling in " << where;
        }
    }

    ASSERT_EQ(TextIO::toFEN(pos), where);
    ASSERT_EQ(pos.hashKey, key);
}

int walkTree(Position& pos, int depth) {
    checkNode(pos);
    if (::testing::Test::HasFatalFailure() || depth == 0)
        return 1;
    MoveList moves = generated(pos, MoveGen::pseudoLegalMoves);
    MoveGen::keepLegal(pos, moves);
    int nodes = 1;
    for (int i = 0; i < moves.count; i++) {
        UndoInfo u;
        pos.makeMove(moves.moves[i], u);
        nodes += walkTree(pos, depth - 1);
        pos.unmakeMove(moves.moves[i], u);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    return nodes;
}

TEST(MoveGenOracle, TreesOfKnownPositions) {
    struct Tree {
        const char* fen;
        int depth;
    };
    const Tree trees[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
        // Promotions on both sides, with checks.
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 2},
        // En passant with pins and discoveries along the rank and diagonals.
        {"8/8/3p4/1Pp4r/1K3p1k/8/4P1P1/1R6 w - c6 0 3", 3},
        {"4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1", 3},
    };
    for (const Tree& t : trees) {
        Position pos = fen(t.fen);
        SCOPED_TRACE(t.fen);
        walkTree(pos, t.depth);
        if (HasFatalFailure())
            return;
    }
}

// ------------------------------------------------------------ fixed order

TEST(MoveOrder, StartPositionBothSides) {
    const std::string white = "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
                              "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4";
    const std::string black = "b8a6 b8c6 g8f6 g8h6 a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6 "
                              "a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5";
    EXPECT_EQ(texts(generated(fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
                              MoveGen::pseudoLegalMoves)),
              split(white));
    EXPECT_EQ(texts(generated(fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"),
                              MoveGen::pseudoLegalMoves)),
              split(black));
}

// Each generator's exact list in small positions; the expected lists are
// written out in the generator's order.
TEST(MoveOrder, ExactLists) {
    struct Case {
        const char* fen;
        void (*gen)(const Position&, MoveList&);
        const char* moves;
    };
    const Case cases[] = {
        // Queen, rook, bishop, king, castling short then long, knight, then
        // the four pawn groups.
        {"4k3/8/8/8/8/2p5/PP6/R3K1NR w KQ - 0 1", MoveGen::pseudoLegalMoves,
         "a1b1 a1c1 a1d1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 e1d1 e1f1 e1d2 e1e2 e1f2 e1c1 "
         "g1e2 g1f3 g1h3 a2a3 b2b3 a2a4 b2b4 b2c3"},
        // Promotions queen, knight, rook, bishop: push, then toward the a-file,
        // then toward the h-file.
        {"n1n4k/1P6/8/8/8/8/8/K7 w - - 0 1", MoveGen::pseudoLegalMoves,
         "a1b1 a1a2 a1b2 b7b8q b7b8n b7b8r b7b8b b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b"},
        // Black promotes onto rank 1 with black pieces.
        {"k7/8/8/8/8/7K/6p1/5N2 b - - 0 1", MoveGen::pseudoLegalMoves,
         "a8a7 a8b7 a8b8 g2g1q g2g1n g2g1r g2g1b g2f1q g2f1n g2f1r g2f1b"},
        // Captures: queen and knight promotions only; push before captures.
        {"r6k/1P6/8/8/8/8/8/K7 w - - 0 1", MoveGen::captures, "b7b8q b7b8n b7a8q b7a8n"},
        // Captures: knights before the king.
        {"4k3/8/8/8/8/3p4/3K1N2/8 w - - 0 1", MoveGen::captures, "f2d3 d2d3"},
        // En passant among the captures of its direction, no promotion.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", MoveGen::captures, "e5d6"},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", MoveGen::pseudoLegalMoves,
         "e8d7 e8e7 e8f7 e8d8 e8f8 e4e3 e4d3"},
        // A quiet start position yields nothing tactical.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveGen::captures, ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MoveGen::capturesAndChecks, ""},
        // A knight in front of our rook aimed at the king moves freely.
        {"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", MoveGen::capturesAndChecks,
         "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6"},
        // Likewise on a diagonal, in front of our bishop.
        {"7k/8/8/8/3N4/8/1B6/K7 w - - 0 1", MoveGen::capturesAndChecks,
         "d4c2 d4e2 d4b3 d4f3 d4b5 d4f5 d4c6 d4e6"},
        // So does a king in front of the rook.
        {"4k3/8/8/8/4K3/8/8/4R3 w - - 0 1", MoveGen::capturesAndChecks,
         "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4e5 e4f5"},
        // Quiet pawn moves only onto squares that attack the king.
        {"8/8/8/4k3/8/8/3P4/K7 w - - 0 1", MoveGen::capturesAndChecks, "d2d4"},
        {"8/8/8/8/4k3/8/3P4/K7 w - - 0 1", MoveGen::capturesAndChecks, "d2d3"},
        // Queen and knight promotions whether or not they check; castling
        // without check; the rook's checking move along the rank.
        {"k7/6P1/8/8/8/8/8/4K2R w K - 0 1", MoveGen::capturesAndChecks, "h1h8 e1g1 g7g8q g7g8n"},
        {"k7/6P1/8/8/8/8/8/4K2R w K - 0 1", MoveGen::captures, "g7g8q g7g8n"},
        // In check by a knight: queen, rook and bishop captures, all king
        // moves, knight and pawn captures, en passant; no castling.
        {"4k3/8/3Q4/8/8/3n4/4PP2/R3K2R w KQ - 0 1", MoveGen::checkEvasions, "d6d3 e1d1 e1f1 e1d2 e2d3"},
        // Double check: only the king (and captures of the enemy king).
        {"4k3/8/8/8/1b6/5n2/8/1R2K3 w - - 0 1", MoveGen::checkEvasions, "e1d1 e1f1 e1d2 e1e2 e1f2"},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        const MoveList list = generated(pos, c.gen);
        EXPECT_EQ(texts(list), split(c.moves)) << c.fen;
        expectScoresZero(list);
    }
}

TEST(MoveOrder, EvasionsOfferEnPassantAlways) {
    // Black checks with the rook; the en-passant capture cannot help but is
    // generated all the same and then fails the legality test.
    Position pos = fen("6k1/8/8/3pP3/8/8/8/r3K3 w - - 0 1");
    pos.setEpSquare(43); // d6, as after ...d7-d5
    MoveList list = generated(pos, MoveGen::checkEvasions);
    std::vector<std::string> t = texts(list);
    EXPECT_NE(std::find(t.begin(), t.end(), "e5d6"), t.end());
    MoveGen::keepLegal(pos, list);
    t = texts(list);
    EXPECT_EQ(std::find(t.begin(), t.end(), "e5d6"), t.end());
}

// ---------------------------------------------------------------- castling

TEST(Castling, SquaresTested) {
    struct Case {
        const char* fen;
        bool shortPseudo, longPseudo; // generated
        bool shortLegal, longLegal;   // left by keepLegal
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, true, true},
        {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", true, false, false, false},   // g1 attacked
        {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", false, false, false, false},   // f1 attacked
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false, false, false}, // in check
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, true, false, true},    // b1 attacked, empty
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, true, false, false},   // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, false, false, false},   // d1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", false, false, false, false},   // b1 occupied
        {"4k3/8/8/8/8/8/8/Rn2K3 w Q - 0 1", false, false, false, false},   // b1 enemy
        {"4k3/8/8/8/8/8/8/4K2N w K - 0 1", false, false, false, false},    // no rook
        {"4k3/8/8/8/8/8/8/4K2b w K - 0 1", false, false, false, false},    // another piece
        {"4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", false, false, false, false},  // king not on e1
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false, false, false},   // no rights
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true, true, true},
        {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", true, true, false, true},   // g8 attacked
        {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", true, false, true, false},   // d8 attacked
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        const int k = pos.whiteToMove ? 4 : 60;
        const Move shortMove(k, k + 2, Piece::EMPTY), longMove(k, k - 2, Piece::EMPTY);
        MoveList list = generated(pos, MoveGen::pseudoLegalMoves);
        auto has = [&](const Move& m) {
            for (int i = 0; i < list.count; i++)
                if (list.moves[i] == m && Piece::makeWhite(pos.board[m.from]) == Piece::WHITE_KING)
                    return true;
            return false;
        };
        EXPECT_EQ(has(shortMove), c.shortPseudo) << c.fen;
        EXPECT_EQ(has(longMove), c.longPseudo) << c.fen;
        MoveGen::keepLegal(pos, list);
        EXPECT_EQ(has(shortMove), c.shortLegal) << c.fen;
        EXPECT_EQ(has(longMove), c.longLegal) << c.fen;
    }
}

// ------------------------------------------------------- check and legality

TEST(GivesCheck, Cases) {
    struct Case {
        const char* fen;
        const char* move;
        bool check;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true},     // rook along the rank
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false},
        {"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", "d1a4", true},     // bishop
        {"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", "d1b3", false},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", false},   // knight
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4c5", false},
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4f6", true},
        {"4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", true},    // pawn attacks forward
        {"8/8/8/8/8/8/3kP3/K7 w - - 0 1", "e2e3", false},     // not backward
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c5", true},   // discovered by a knight
        {"4k3/4n3/8/8/4R3/8/8/K3R3 w - - 0 1", "e4e5", false}, // along the line
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", true},    // discovered by the king
        {"7k/8/8/8/3N4/8/1Q6/K7 w - - 0 1", "d4f3", true},    // discovered on a diagonal
        // Promotions: along the file the pawn itself is no blocker.
        {"8/4P3/8/8/8/8/8/4k2K w - - 0 1", "e7e8q", true},
        {"8/4P3/8/8/8/8/8/4k2K w - - 0 1", "e7e8r", true},
        {"8/4P3/8/8/8/8/8/4k2K w - - 0 1", "e7e8b", false},
        {"8/4P3/8/8/8/8/8/4k2K w - - 0 1", "e7e8n", false},
        {"3r4/4P3/8/8/8/2k5/8/7K w - - 0 1", "e7d8n", false},
        {"3r4/4P3/4k3/8/8/8/8/7K w - - 0 1", "e7d8n", true},
        {"3r4/4P3/8/8/7k/8/8/7K w - - 0 1", "e7d8b", true},   // along the diagonal
        // Castling: the rook on its new file and along the rank.
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"5k2/8/8/8/8/8/5P2/4K2R w K - 0 1", "e1g1", false},
        {"8/8/8/8/8/8/8/1k2K2R w K - 0 1", "e1g1", true},
        {"8/8/8/8/8/8/8/1k1NK2R w K - 0 1", "e1g1", false},   // d1 blocks
        {"8/8/8/8/8/8/8/R3K2k w Q - 0 1", "e1c1", true},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
        {"3k4/8/8/8/8/8/8/R3K3 w - - 0 1", "e1d1", false},
        {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "e8c8", true},
        // En passant opens the rank through both squares, or a diagonal.
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"8/8/8/k2pPN1R/8/8/8/4K3 w - d6 0 1", "e5d6", false},
        {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"6k1/8/8/3pP3/8/1B6/8/4K3 w - d6 0 1", "e5d6", true},
        {"6k1/8/8/3pP3/8/1B6/8/4K3 w - - 0 1", "e5e6", false},
        {"4k3/q7/8/8/3Pp3/8/8/6K1 b - d3 0 1", "e4d3", true},
        {"8/8/8/8/K2Pp2q/8/8/7k b - d3 0 1", "e4d3", true},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        const Move m = TextIO::parseUCIMove(c.move);
        ASSERT_FALSE(m.isEmpty()) << c.move;
        const MoveList list = generated(pos, MoveGen::pseudoLegalMoves);
        ASSERT_NE(std::find(list.moves, list.moves + list.count, m), list.moves + list.count)
            << c.move << " not generated in " << c.fen;
        EXPECT_EQ(MoveGen::givesCheck(pos, m), c.check) << c.move << " in " << c.fen;
        EXPECT_EQ(checksByMaking(pos, m), c.check) << "fixture " << c.move << " in " << c.fen;
    }
}

TEST(Legality, LegalMovesOfAPiece) {
    struct Case {
        const char* fen;
        int from;             // square of the piece
        const char* legal;    // its legal moves, in list order
    };
    const Case cases[] = {
        // A bishop pinned on a diagonal moves along it, capturing the pinner.
        {"4k3/8/8/8/b7/8/2B5/3K4 w - - 0 1", 10, "c2b3 c2a4"},
        // A rook pinned on a file keeps to the file.
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 12, "e2e3 e2e4 e2e5 e2e6 e2e7 e2e8"},
        // A pinned knight cannot move.
        {"4k3/8/8/8/8/8/8/1q1NK3 w - - 0 1", 3, ""},
        // In check by a knight: only its capture helps the queen.
        {"4k3/8/8/8/8/3n4/8/Q3K3 w - - 0 1", 0, ""},
        {"4k3/8/8/8/8/3n4/8/3QK3 w - - 0 1", 3, "d1d3"},
        // A king cannot step back along the checking rook's line.
        {"4r2k/8/8/8/8/8/4K3/8 w - - 0 1", 12, "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3"},
        // En passant that bares the king along the rank is illegal.
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 33, "b5b6"},
        {"8/8/8/KPp5/8/8/8/7k w - c6 0 1", 33, "b5b6 b5c6"},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        if (std::string(c.fen).find(" c6 ") != std::string::npos)
            pos.setEpSquare(42); // keep it even where the reader drops it
        const bool inCheck = MoveGen::sideToMoveInCheck(pos);
        MoveList list = generated(pos, inCheck ? MoveGen::checkEvasions : MoveGen::pseudoLegalMoves);
        std::vector<std::string> viaIsLegal;
        for (int i = 0; i < list.count; i++)
            if (list.moves[i].from == c.from && MoveGen::isLegal(pos, list.moves[i], inCheck))
                viaIsLegal.push_back(text(list.moves[i]));
        MoveGen::keepLegal(pos, list);
        std::vector<std::string> viaKeepLegal;
        for (int i = 0; i < list.count; i++)
            if (list.moves[i].from == c.from)
                viaKeepLegal.push_back(text(list.moves[i]));
        EXPECT_EQ(viaIsLegal, split(c.legal)) << c.fen;
        EXPECT_EQ(viaKeepLegal, split(c.legal)) << c.fen;
    }
}

TEST(Legality, NoLegalMoveLeavesAnEmptyList) {
    for (const char* f : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",   // mate
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {  // stalemate
        Position pos = fen(f);
        MoveList list = generated(pos, MoveGen::pseudoLegalMoves);
        EXPECT_GT(list.count, 0);
        MoveGen::keepLegal(pos, list);
        EXPECT_EQ(list.count, 0) << f;
    }
}

TEST(Attacks, SquareAttackedAndCheck) {
    // Black to move: the white pieces attack from every direction kind.
    Position pos = fen("4k3/8/8/3p4/8/2N5/8/R3K2B b - - 0 1");
    struct Sq {
        int sq;
        bool attacked;
    };
    const Sq squares[] = {
        {8, true},   // a2 by the rook
        {56, true},  // a8 by the rook along the file
        {35, true},  // d5 by the bishop (the pawn stands on it)
        {42, false}, // c6 behind the pawn
        {33, true},  // b5 by the knight
        {13, true},  // f2 by the king
        {62, false}, // g8
    };
    for (const Sq& s : squares)
        EXPECT_EQ(MoveGen::squareAttacked(pos, s.sq), s.attacked) << TextIO::squareString(s.sq);
    EXPECT_FALSE(MoveGen::sideToMoveInCheck(pos));
    // With the d5 pawn lifted from the occupancy the bishop sees c6.
    EXPECT_TRUE(MoveGen::attackedByWhite(pos, 42, pos.occupied() & ~(1ULL << 35)));
    EXPECT_TRUE(MoveGen::sideToMoveInCheck(fen("4k3/8/8/8/8/8/8/R3K2R b - - 0 1")) == false);
    EXPECT_TRUE(MoveGen::sideToMoveInCheck(fen("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1")));
    EXPECT_TRUE(MoveGen::sideToMoveInCheck(fen("4k3/3P4/8/8/8/8/8/6K1 b - - 0 1")));
    EXPECT_FALSE(MoveGen::sideToMoveInCheck(fen("4k3/4P3/8/8/8/8/8/6K1 b - - 0 1")));
}

TEST(Attacks, FirstPieceOnRayStopsAtTheEdge) {
    Position pos = fen("4k3/8/8/8/8/8/8/R3K2r w - - 0 1");
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 4, 1), Piece::BLACK_ROOK);
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 4, -1), Piece::WHITE_ROOK);
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 7, 1), Piece::EMPTY);  // h1 does not wrap to a2
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 15, 1), Piece::EMPTY); // h2 does not wrap to a3
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 8, -9), Piece::EMPTY); // a2 does not wrap to h0
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 8, 7), Piece::EMPTY);  // a2 does not wrap to h2
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 60, 8), Piece::EMPTY);
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 52, 8), Piece::BLACK_KING);
    EXPECT_EQ(MoveGen::firstPieceOnRay(pos, 52, -8), Piece::WHITE_KING);
}

// ---------------------------------------------------------------- the list

TEST(MoveListAppend, NewMovesFollowExistingEntries) {
    const Position pos = fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const MoveList fresh = generated(pos, MoveGen::pseudoLegalMoves);
    const Move marker(63, 62, Piece::EMPTY, 77);

    MoveList list;
    for (int i = 0; i < 3; i++)
        list.addMove(marker.from, marker.to, marker.promotion);
    MoveGen::pseudoLegalMoves(pos, list);
    ASSERT_EQ(list.count, 3 + fresh.count);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(list.moves[i], marker);
    for (int i = 0; i < fresh.count; i++)
        EXPECT_EQ(list.moves[3 + i], fresh.moves[i]);

    // A nearly full list takes what fits and is never written past its end.
    MoveList nearlyFull;
    while (nearlyFull.count < MoveList::maxMoves - 5)
        nearlyFull.addMove(marker.from, marker.to, marker.promotion);
    MoveGen::pseudoLegalMoves(pos, nearlyFull);
    ASSERT_EQ(nearlyFull.count, MoveList::maxMoves);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(nearlyFull.moves[MoveList::maxMoves - 5 + i], fresh.moves[i]);
    MoveGen::captures(pos, nearlyFull);
    MoveGen::pseudoLegalMoves(pos, nearlyFull);
    nearlyFull.addMove(1, 2, Piece::EMPTY);
    EXPECT_EQ(nearlyFull.count, MoveList::maxMoves);
}

// Counts pseudo-legal moves of queens, knights and the king square by square,
// independently of the generators' tables.
int slowCount(const Position& pos) {
    const bool white = pos.whiteToMove;
    auto own = [&](int p) { return white ? Piece::isWhite(p) : Piece::isBlack(p); };
    int n = 0;
    for (int sq = 0; sq < 64; sq++) {
        const int p = pos.board[sq];
        const int type = Piece::makeWhite(p);
        if (!own(p) || (type != Piece::WHITE_QUEEN && type != Piece::WHITE_KNIGHT && type != Piece::WHITE_KING))
            continue;
        const int x = sq & 7, y = sq >> 3;
        for (int dx = -2; dx <= 2; dx++)
            for (int dy = -2; dy <= 2; dy++) {
                if (dx == 0 && dy == 0)
                    continue;
                const bool jump = dx * dx + dy * dy == 5;
                const bool step = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
                if ((type == Piece::WHITE_KNIGHT) != jump || (!jump && !step))
                    continue;
                for (int tx = x + dx, ty = y + dy; tx >= 0 && tx < 8 && ty >= 0 && ty < 8; tx += dx, ty += dy) {
                    const int q = pos.board[ty * 8 + tx];
                    if (!own(q))
                        n++;
                    if (q != Piece::EMPTY || type != Piece::WHITE_QUEEN)
                        break;
                }
            }
    }
    return n;
}

// Boards full of queens have far more moves than 256; every generator must
// fit them and the counts must be complete.
TEST(MoveListAppend, BoardsFullOfQueens) {
    struct Case {
        const char* fen;
        int atLeast;
    };
    const Case cases[] = {
        // 24 queens around the edge; the enemy king hides behind its own pieces.
        {"QQQQQQbk/Q5pp/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", 257},
        {"kqqqqqqq/q6q/q6q/q6q/q6q/q6q/q5PP/qqqqqqBK b - - 0 1", 257},
        // A dozen queens a side, either side to move.
        {"QQQQQQnk/QQQQQQpp/8/8/8/8/qqqqqqPP/qqqqqqNK w - - 0 1", 1},
        {"QQQQQQnk/QQQQQQpp/8/8/8/8/qqqqqqPP/qqqqqqNK b - - 0 1", 1},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        MoveList list = generated(pos, MoveGen::pseudoLegalMoves);
        EXPECT_GE(list.count, c.atLeast) << c.fen;
        const int pawnAndBishopMoves = static_cast<int>(std::count_if(list.moves, list.moves + list.count, [&](const Move& m) {
            const int type = Piece::makeWhite(pos.board[m.from]);
            return type == Piece::WHITE_PAWN || type == Piece::WHITE_BISHOP;
        }));
        EXPECT_EQ(list.count - pawnAndBishopMoves, slowCount(pos)) << c.fen;
        checkNode(pos);
    }

    // Climb toward boards with ever more moves: change one square at a time
    // and keep the change unless the count drops. Every board on the way,
    // legal or not, must fit every generator and count completely.
    std::mt19937 rng(2);
    const int choices[] = {Piece::WHITE_QUEEN, Piece::WHITE_QUEEN, Piece::WHITE_KNIGHT, Piece::BLACK_KNIGHT,
                           Piece::EMPTY};
    Position pos;
    pos.setPiece(0, Piece::WHITE_KING);
    pos.setPiece(63, Piece::BLACK_KING);
    int most = 0;
    for (int step = 0; step < 4000; step++) {
        const int sq = static_cast<int>(rng() % 64);
        const int old = pos.board[sq];
        const int p = choices[rng() % 5];
        if (old == Piece::WHITE_KING || old == Piece::BLACK_KING || p == old)
            continue;
        pos.setPiece(sq, p);
        for (auto gen : {MoveGen::checkEvasions, MoveGen::captures, MoveGen::capturesAndChecks})
            ASSERT_LE(generated(pos, gen).count, MoveList::maxMoves);
        const int count = generated(pos, MoveGen::pseudoLegalMoves).count;
        ASSERT_LE(count, MoveList::maxMoves);
        if (count >= most)
            most = count;
        else
            pos.setPiece(sq, old);
    }
    EXPECT_EQ(generated(pos, MoveGen::pseudoLegalMoves).count, slowCount(pos)) << TextIO::toFEN(pos);
    EXPECT_GT(most, 256) << TextIO::toFEN(pos);
}

// Release 1.01 ended each generator at the first capture of the enemy king,
// leaving that move alone; the current release keeps the whole list.
TEST(KingCapture, EndsGenerationOnlyInTheOlderRelease) {
    Position pos = fen("4k3/8/8/8/8/1p6/4R3/N3K3 b - - 0 1");
    pos.setWhiteToMove(true); // White may now take the king
    const Move kingCapture(12, 60, Piece::EMPTY);
    for (auto gen : {MoveGen::pseudoLegalMoves, MoveGen::checkEvasions, MoveGen::captures,
                     MoveGen::capturesAndChecks}) {
        MoveList list;
        list.addMove(1, 2, Piece::EMPTY);
        gen(pos, list);
        if (release101) {
            ASSERT_EQ(list.count, 1);
            EXPECT_EQ(list.moves[0], kingCapture);
        } else {
            const MoveList fresh = generated(pos, gen);
            EXPECT_GT(fresh.count, 1);
            EXPECT_EQ(list.count, 1 + fresh.count);
            EXPECT_NE(std::find(fresh.moves, fresh.moves + fresh.count, kingCapture), fresh.moves + fresh.count);
        }
    }
    // A pawn's king capture that promotes is the queen promotion.
    Position promo = fen("3k4/4P3/8/8/8/8/8/K7 b - - 0 1");
    promo.setWhiteToMove(true);
    const MoveList list = generated(promo, MoveGen::pseudoLegalMoves);
    if (release101) {
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(text(list.moves[0]), "e7d8q");
    } else {
        EXPECT_EQ(list.count, 3 + 4 + 4);
    }
}

} // namespace
