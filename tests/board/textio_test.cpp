#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chessParseError.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

const std::string startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Well-known perft positions: castling, en passant, promotions, pins, checks.
const std::vector<std::string> testFENs = {
    startFEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/P1k5/K7/8/8/8/6p1/8 b - - 0 1",
};

Position fen(const std::string& text) { return TextIO::fromFEN(text); }

MoveGen::MoveList legalMoves(const Position& pos) {
    MoveGen::MoveList moves;
    MoveGen::pseudoLegalMoves(pos, moves);
    Position work(pos);
    MoveGen::keepLegal(work, moves);
    return moves;
}

// The legal move with this coordinate text; fails the test when there is none.
Move legalMove(const Position& pos, const std::string& uci) {
    Move wanted = TextIO::parseUCIMove(uci);
    MoveGen::MoveList moves = legalMoves(pos);
    for (int i = 0; i < moves.count; i++)
        if (moves.moves[i] == wanted)
            return moves.moves[i];
    ADD_FAILURE() << uci << " is not legal in " << TextIO::toFEN(pos);
    return Move();
}

// ------------------------------------------------------------------ FEN

TEST(FenTest, ErrorMessagesInCheckOrder) {
    struct Case {
        const char* fen;
        const char* message;
    };
    const Case cases[] = {
        {"", "Too few spaces"},
        {"  ", "Too few spaces"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "Too few spaces"},
        {"4k3/8/8/8/8/8/8/4K2X w - - 0 1", "Invalid piece"},
        {"4k3/8/8/0/8/8/8/4K3 w", "Invalid piece"},
        {"4k3/8/8/9/8/8/8/4K3 w", "Invalid piece"},
        {"4k3/8/8/8/8/8/8/8/4K3 w", "Too many rows"},
        {"4k3/8/8/8/8/8/8/8/P w", "Too many rows"},  // row before pawn rank
        {"8/8/8/8/8/8/8/8/8K w", "Too many rows"},   // row before column
        {"4k3/8/8/8/8/8/8/RNBQKBNRR w", "Too many columns"},
        {"4k3/8/8/8/8/8/8/8K w", "Too many columns"},
        {"4k3/8/8/8/8/8/8/44K w", "Too many columns"},
        {"4k3/8/8/8/8/8/8/8P w", "Too many columns"}, // column before pawn rank
        {"P3k3/8/8/8/8/8/8/4K3 w", "Pawn on first/last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 b", "Pawn on first/last rank"},
        {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "Invalid castling flags"},
        {"4k3/8/8/8/8/8/8/4K3 w kqKQa", "Invalid castling flags"},
        {"8/8/8/8/8/8/8/8 w X", "Invalid castling flags"}, // before the king counts
        {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "Invalid en passant square"},
        {"8/8/8/8/8/8/8/8 w - e", "Invalid en passant square"},
        {"8/8/8/8/8/8/8/8 w", "White must have exactly one king"},
        {"4k3/8/8/8/8/8/8/3KK3 w", "White must have exactly one king"},
        {"4k3/8/8/8/8/8/8/4k3 w", "White must have exactly one king"},
        {"8/8/8/8/8/8/8/4K3 w", "Black must have exactly one king"},
        {"3kk3/8/8/8/8/8/8/4K3 w", "Black must have exactly one king"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "King capture possible"},
        {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", "King capture possible"},
        {"4k3/8/8/8/8/8/8/4R1K1 w X - 0 1", "Invalid castling flags"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - x 0 1", "Invalid en passant square"},
    };
    for (const Case& c : cases) {
        try {
            TextIO::fromFEN(c.fen);
            ADD_FAILURE() << "accepted: \"" << c.fen << '"';
        } catch (const ChessParseError& e) {
            EXPECT_STREQ(e.what(), c.message) << '"' << c.fen << '"';
        }
    }
    // Callers may catch it as any standard exception.
    try {
        TextIO::fromFEN("x");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Too few spaces");
    }
}

TEST(FenTest, RoundTripsAndKeepsKeysConsistent) {
    std::vector<std::string> fens = testFENs;
    fens.push_back("4k3/8/8/8/8/8/8/4K3 b Kq - 99 200");
    fens.push_back("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1");
    fens.push_back("rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2");
    for (const std::string& f : fens) {
        Position pos = fen(f);
        EXPECT_EQ(TextIO::toFEN(pos), f);
        EXPECT_EQ(pos.hashKey, pos.computeHash()) << f;
    }
}

TEST(FenTest, LaxReadingAndDefaults) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Missing fields: no rights, no en passant, clocks 0 and 1.
        {"4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        // Any side word not starting with w means Black.
        {"4k3/8/8/8/8/8/8/4K3 white", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 W", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 xyz", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        // Only rank 8 given; short ranks; empty ranks past the ninth.
        {"k6K w", "k6K/8/8/8/8/8/8/8 w - - 0 1"},
        {"k/8/K b", "k7/8/K7/8/8/8/8/8 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3/8/8 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K388 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        // Castling letters in any order and mixed with "-", taken as written.
        {"4k3/8/8/8/8/8/8/4K3 w q-kQK", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w --", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        // En-passant words that name no square give none.
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - E6 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        // Clock words read like stringToInt, the flag ignored.
        {"4k3/8/8/8/8/8/8/4K3 w - - abc 12x", "4k3/8/8/8/8/8/8/4K3 w - - 0 12"},
        // Huge clocks are held far enough below the int limit that moves can
        // still count them up.
        {"4k3/8/8/8/8/8/8/4K3 w - - -3 99999999999", "4k3/8/8/8/8/8/8/4K3 w - - -3 1073741824"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 2147483647 1073741823", "4k3/8/8/8/8/8/8/4K3 w - - 1073741824 1073741823"},
        // Extra words, extra blanks and tabs.
        {"  4k3/8/8/8/8/8/8/4K3\tb  -  -  5  7  extra words", "4k3/8/8/8/8/8/8/4K3 b - - 5 7"},
        // The side not to move may be checked only by the side to move.
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1"},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.in);
        EXPECT_EQ(TextIO::toFEN(pos), c.out) << '"' << c.in << '"';
        EXPECT_EQ(pos.hashKey, pos.computeHash()) << '"' << c.in << '"';
    }
}

// A given en-passant square survives only when the side to move can legally
// capture onto it, and a square no double step can have left never reaches
// the move generator.
TEST(FenTest, EnPassantSquareKeptOnlyWhenRealAndCapturable) {
    struct Case {
        const char* fen;
        int expectedEp;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 43},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 20},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", 43},
        // No pawn of the side to move next to the double-stepped pawn.
        {"4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1", -1},
        // The capturing pawn is pinned along the rank once both pawns leave it.
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", -1},
        // The capturing pawn is pinned along a diagonal.
        {"4k2K/8/8/3pP3/8/2b5/8/8 w - d6 0 1", -1},
        // Wrong rank for the side to move: the generator would offer d4xe5 and
        // making it would take away the white king on e4.
        {"4k3/8/8/8/3PK3/8/8/8 w - e5 0 1", -1},
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", -1},
        {"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", -1},
        // Black's form of the same: e4xd5 would take away the black king on d4.
        {"8/8/8/8/3kp3/8/8/4K3 b - d5 0 1", -1},
        // No enemy pawn in front of the square.
        {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", -1},
        {"4k3/8/8/3Pn3/8/8/8/4K3 w - e6 0 1", -1},
        // The square itself or the pawn's start square is occupied.
        {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", -1},
        {"4k3/4p3/8/3Pp3/8/8/8/4K3 w - e6 0 1", -1},
        {"4k3/8/8/8/3pP3/4N3/8/4K3 b - e3 0 1", -1},
        {"4k3/8/8/8/3pP3/8/4P3/4K3 b - e3 0 1", -1},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        EXPECT_EQ(pos.epSquare, c.expectedEp) << c.fen;
        EXPECT_EQ(pos.hashKey, pos.computeHash()) << c.fen;
        // The board is exactly as written, with only the en-passant field
        // possibly cleared.
        std::string written = c.fen;
        std::string board = TextIO::toFEN(pos);
        EXPECT_EQ(board.substr(0, board.find(' ')), written.substr(0, written.find(' ')));
        // Every legal move must make and unmake cleanly.
        MoveGen::MoveList moves = legalMoves(pos);
        for (int i = 0; i < moves.count; i++) {
            Position work(pos);
            UndoInfo ui;
            work.makeMove(moves.moves[i], ui);
            EXPECT_EQ(BitBoard::popCount(work.pieceBitboards[Piece::WHITE_KING]), 1) << c.fen;
            EXPECT_EQ(BitBoard::popCount(work.pieceBitboards[Piece::BLACK_KING]), 1) << c.fen;
            work.unmakeMove(moves.moves[i], ui);
            EXPECT_EQ(TextIO::toFEN(work), TextIO::toFEN(pos)) << c.fen;
        }
    }
}

TEST(FenTest, FixEnPassantAfterMoves) {
    // A double step next to an enemy pawn that is pinned: makeMove sets the
    // square, the fix-up clears it.
    Position pos = fen("8/8/8/8/1k1p3R/8/2P5/4K3 w - - 0 1");
    Move m = legalMove(pos, "c2c4");
    UndoInfo ui;
    pos.makeMove(m, ui);
    ASSERT_EQ(pos.epSquare, 18);
    TextIO::fixEnPassant(pos);
    EXPECT_EQ(pos.epSquare, -1);
    EXPECT_EQ(pos.hashKey, pos.computeHash());

    // And keeps it when the capture is legal.
    pos = fen("4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1");
    pos.makeMove(legalMove(pos, "c2c4"), ui);
    TextIO::fixEnPassant(pos);
    EXPECT_EQ(pos.epSquare, 18);
}

TEST(FenTest, SquareText) {
    struct Case {
        const char* text;
        int sq;
    };
    const Case cases[] = {
        {"a1", 0},  {"h1", 7},  {"a8", 56}, {"h8", 63}, {"e4", 28}, {"e4xyz", 28},
        {"A1", -1}, {"a", -1},  {"", -1},   {"i1", -1}, {"a0", -1}, {"a9", -1},
        {"`1", -1}, {"1a", -1}, {"H8", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextIO::parseSquare(c.text), c.sq) << '"' << c.text << '"';
    for (int sq = 0; sq < 64; sq++)
        EXPECT_EQ(TextIO::parseSquare(TextIO::squareString(sq)), sq);
    EXPECT_EQ(TextIO::squareString(0), "a1");
    EXPECT_EQ(TextIO::squareString(63), "h8");
    EXPECT_EQ(TextIO::squareString(12), "e2");
}

// ------------------------------------------------------------ move text

TEST(MoveTextTest, SanAndLongForms) {
    struct Case {
        const char* fen;
        const char* uci;
        const char* san;
        const char* longText;
    };
    const Case cases[] = {
        {startFEN.c_str(), "g1f3", "Nf3", "Ng1-f3"},
        {startFEN.c_str(), "e2e4", "e4", "e2-e4"},
        // Castling, with a check mark when the rook gives check.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O", "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+", "O-O+"},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O+", "O-O-O+"},
        // A king step that is no castling.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f1", "Kf1", "Ke1-f1"},
        // Disambiguation by file, by rank, by both.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2", "Nb1-d2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2", "Nf3-d2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "Ra1-a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3", "Ra5-a3"},
        {"8/8/1k6/8/7Q/8/8/K3Q2Q w - - 0 1", "h4e4", "Q4e4", "Qh4-e4"},
        {"8/8/1k6/8/7Q/8/8/K3Q2Q w - - 0 1", "h1e4", "Qh1e4", "Qh1-e4"},
        {"8/8/1k6/8/7Q/8/8/K3Q2Q w - - 0 1", "e1e4", "Qee4", "Qe1-e4"},
        // Black pieces disambiguate among themselves, not with White's.
        {"r6r/4k3/8/8/8/8/8/R3K3 b - - 0 1", "a8d8", "Rad8", "Ra8-d8"},
        {"r6r/4k3/8/8/8/8/8/R3K3 b - - 0 1", "h8d8", "Rhd8", "Rh8-d8"},
        {"r6r/4k3/8/8/8/8/8/R3K3 b - - 0 1", "a8a1", "Rxa1+", "Ra8xa1+"},
        // A pinned second knight has no legal move there: no disambiguation.
        {"4k3/4r3/8/8/8/5N2/4N3/4K3 w - - 0 1", "f3d4", "Nd4", "Nf3-d4"},
        // Captures, en passant, promotions.
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", "e4xd5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6", "e5xd6"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "dxe3", "d4xe3"},
        {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8q", "e8Q", "e7-e8Q"},
        {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8n", "e8N", "e7-e8N"},
        {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8Q#", "e7xd8Q#"},
        {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", "exd8R#", "e7xd8R#"},
        {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8Q+", "e7-e8Q+"},
        {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", "e8B", "e7-e8B"},
        {"4k3/8/8/8/8/8/1p6/2R1K3 b - - 0 1", "b2c1n", "bxc1N", "b2xc1N"},
        // Check, mate, stalemate.
        {"k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5c8", "Qc8+", "Qc5-c8+"},
        {"k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5c7", "Qc7", "Qc5-c7"}, // stalemate
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#",
         "Qh5xf7#"},
        // A discovered check is marked too.
        {"4k3/8/8/8/8/8/4N3/4RK2 w - - 0 1", "e2c3", "Nc3+", "Ne2-c3+"},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        const std::string before = TextIO::toFEN(pos);
        Move m = legalMove(pos, c.uci);
        EXPECT_EQ(TextIO::moveString(pos, m, false), c.san) << c.fen << ' ' << c.uci;
        EXPECT_EQ(TextIO::moveString(pos, m, true), c.longText) << c.fen << ' ' << c.uci;
        MoveGen::MoveList moves = legalMoves(pos);
        EXPECT_EQ(TextIO::moveStringFromList(pos, m, false, moves), c.san);
        EXPECT_EQ(TextIO::toFEN(pos), before);
        EXPECT_EQ(pos.hashKey, pos.computeHash());
    }
}

// Disambiguation is decided over the list it is given: a list cut short at an
// empty move, or holding only this move, needs no disambiguation.
TEST(MoveTextTest, DisambiguationUsesTheGivenList) {
    Position pos = fen("4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1");
    Move b1d2 = legalMove(pos, "b1d2");
    Move f3d2 = legalMove(pos, "f3d2");
    MoveGen::MoveList list;
    list.moves[list.count++] = b1d2;
    EXPECT_EQ(TextIO::moveStringFromList(pos, b1d2, false, list), "Nd2");
    list.moves[list.count++] = Move();
    list.moves[list.count++] = f3d2;
    EXPECT_EQ(TextIO::moveStringFromList(pos, b1d2, false, list), "Nd2");
    list.moves[1] = f3d2;
    EXPECT_EQ(TextIO::moveStringFromList(pos, b1d2, false, list), "Nbd2");
}

// Every legal move of many positions reads back from its SAN and its long
// text, and no two legal moves share a SAN text.
TEST(MoveTextTest, EveryLegalMoveRoundTripsThroughParseMove) {
    std::vector<Position> positions;
    for (const std::string& f : testFENs) {
        Position root = fen(f);
        positions.push_back(root);
        MoveGen::MoveList moves = legalMoves(root);
        for (int i = 0; i < moves.count; i++) {
            Position child(root);
            UndoInfo ui;
            child.makeMove(moves.moves[i], ui);
            TextIO::fixEnPassant(child);
            positions.push_back(child);
        }
    }
    int checked = 0;
    for (Position& pos : positions) {
        const std::string before = TextIO::toFEN(pos);
        MoveGen::MoveList moves = legalMoves(pos);
        std::set<std::string> sans;
        for (int i = 0; i < moves.count; i++) {
            const Move& m = moves.moves[i];
            const std::string san = TextIO::moveString(pos, m, false);
            const std::string longText = TextIO::moveString(pos, m, true);
            EXPECT_TRUE(sans.insert(san).second) << before << ' ' << san;
            for (const std::string& text : {san, longText, TextIO::stripCheckMark(san)}) {
                Move parsed = TextIO::parseMove(pos, text);
                EXPECT_EQ(parsed, m) << before << " \"" << text << '"';
                EXPECT_EQ(parsed.score, m.score);
            }
            Move coord = TextIO::parseUCIMove(TextIO::uciMoveString(m));
            EXPECT_EQ(coord, m) << TextIO::uciMoveString(m);
            checked++;
        }
        EXPECT_EQ(TextIO::toFEN(pos), before);
        EXPECT_EQ(pos.hashKey, pos.computeHash());
    }
    EXPECT_GT(checked, 5000);
}

TEST(MoveTextTest, ParseMoveCases) {
    struct Case {
        const char* fen;
        const char* text;
        const char* expected; // coordinate text, "0000" for the empty move
    };
    const std::string s = startFEN;
    const char* promo = "8/4P3/8/8/8/8/8/k3K3 w - - 0 1";
    const char* scholar = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
    const char* rooks = "8/8/8/k7/8/8/P2R4/R3B2K w - - 0 1";
    const Case cases[] = {
        {s.c_str(), "Nf3", "g1f3"},
        {s.c_str(), "Ng1-f3", "g1f3"},
        {s.c_str(), "nf3", "g1f3"},      // case-insensitive exact pass
        {s.c_str(), "NG1-F3", "g1f3"},
        {s.c_str(), "Nf", "g1f3"},       // the only text starting with it
        {s.c_str(), "Ng", "0000"},       // Ng1-f3 and Ng1-h3
        {s.c_str(), "N", "0000"},
        {s.c_str(), "e4", "e2e4"},
        {s.c_str(), "e2-e4", "e2e4"},
        {s.c_str(), "e2-", "0000"},      // e2-e3 and e2-e4
        {s.c_str(), "e2", "0000"},
        {s.c_str(), "h3", "h2h3"},
        {s.c_str(), "e2e4", "0000"},     // coordinate text is no move text
        {s.c_str(), "e5", "0000"},
        {s.c_str(), "Nf3+", "0000"},     // Nf3 gives no check
        {s.c_str(), "", "0000"},
        {s.c_str(), "=", "0000"},
        {s.c_str(), "==", "0000"},
        {s.c_str(), "N=f=3", "g1f3"},    // every "=" is left out
        {promo, "e8=Q", "e7e8q"},
        {promo, "e8Q", "e7e8q"},
        {promo, "e7-e8=N", "e7e8n"},
        {promo, "e8q", "e7e8q"},
        {promo, "e8", "0000"},           // four promotions
        {promo, "e8=", "0000"},
        {scholar, "Qxf7#", "h5f7"},
        {scholar, "Qxf7", "h5f7"},
        {scholar, "Qxf7+", "0000"},      // the move mates: the mark must be "#"
        {scholar, "Qxf", "h5f7"},
        {rooks, "Rd1", "0000"},          // Rad1 and Rdd1
        {rooks, "Rd1+", "d2d1"},         // only one of them gives check
        {rooks, "Rad1", "a1d1"},
        {rooks, "Rdd1", "d2d1"},
        {rooks, "Rdd1+", "d2d1"},
        {rooks, "Rad1+", "0000"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O", "e1c1"},   // prefix of O-O-O
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", "e1g1"}, // exact beats prefix
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O", "e1c1"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "o-o", "e1g1"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "0-0", "0000"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "O-O+", "e1g1"},
        {"4k3/8/8/8/8/1P6/8/4KB2 w - - 0 1", "bc4", "f1c4"}, // never the pawn
        {"4k3/8/8/8/2p5/1P6/8/4KB2 w - - 0 1", "bxc4", "b3c4"},
        {"4k3/8/8/8/2p5/1P6/8/4KB2 w - - 0 1", "Bxc4", "f1c4"},
        {"4k3/8/8/8/2p5/1P6/8/4KB2 w - - 0 1", "bc4", "0000"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5xd6", "e5d6"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5x", "e5d6"},
    };
    for (const Case& c : cases) {
        Position pos = fen(c.fen);
        const std::string before = TextIO::toFEN(pos);
        Move m = TextIO::parseMove(pos, c.text);
        EXPECT_EQ(TextIO::uciMoveString(m), c.expected) << c.fen << " \"" << c.text << '"';
        EXPECT_EQ(TextIO::toFEN(pos), before);
    }
}

TEST(MoveTextTest, CoordinateText) {
    EXPECT_EQ(TextIO::uciMoveString(Move()), "0000");
    EXPECT_EQ(TextIO::coordMoveString(Move()), "a1a1");
    EXPECT_EQ(TextIO::uciMoveString(Move(12, 28, Piece::EMPTY)), "e2e4");
    EXPECT_EQ(TextIO::uciMoveString(Move(52, 60, Piece::WHITE_QUEEN)), "e7e8q");
    EXPECT_EQ(TextIO::uciMoveString(Move(12, 4, Piece::BLACK_KNIGHT)), "e2e1n");
    EXPECT_EQ(TextIO::coordMoveString(Move(52, 60, Piece::WHITE_ROOK)), "e7e8r");
    EXPECT_EQ(TextIO::coordMoveString(Move(12, 4, Piece::BLACK_BISHOP)), "e2e1b");

    struct Case {
        const char* text;
        Move move;
    };
    const Case cases[] = {
        {"e2e4", Move(12, 28, Piece::EMPTY)},
        {"a1h8", Move(0, 63, Piece::EMPTY)},
        {"e7e8q", Move(52, 60, Piece::WHITE_QUEEN)},
        {"e7e8r", Move(52, 60, Piece::WHITE_ROOK)},
        {"a7b8b", Move(48, 57, Piece::WHITE_BISHOP)},
        {"e7e8n", Move(52, 60, Piece::WHITE_KNIGHT)},
        {"e2e1q", Move(12, 4, Piece::BLACK_QUEEN)},
        {"e2e1n", Move(12, 4, Piece::BLACK_KNIGHT)},
        {"h2g1r", Move(15, 6, Piece::BLACK_ROOK)},
        {"e7e8 ", Move(52, 60, Piece::EMPTY)},
        {"e2e1 ", Move(12, 4, Piece::EMPTY)},
        {"e1e1", Move(4, 4, Piece::EMPTY)},
        {"a1a1", Move()},
        {"e7e8Q", Move()},
        {"e7e8k", Move()},
        {"e7e8p", Move()},
        {"e2e4q", Move()},
        {"e2e4 ", Move()},
        {"e2e", Move()},
        {"", Move()},
        {"e2e4q1", Move()},
        {"i2e4", Move()},
        {"e0e4", Move()},
        {"e2e9", Move()},
        {"E2E4", Move()},
        {"0000", Move()},
    };
    for (const Case& c : cases) {
        Move m = TextIO::parseUCIMove(c.text);
        EXPECT_EQ(m.from, c.move.from) << '"' << c.text << '"';
        EXPECT_EQ(m.to, c.move.to) << '"' << c.text << '"';
        EXPECT_EQ(m.promotion, c.move.promotion) << '"' << c.text << '"';
        EXPECT_EQ(m.score, 0);
    }
}

TEST(MoveTextTest, PieceLettersAndCheckMarks) {
    const char* letters[] = {"", "K", "Q", "R", "B", "N", "", "K", "Q", "R", "B", "N", ""};
    for (int p = 0; p < Piece::nPieceTypes; p++)
        EXPECT_EQ(TextIO::pieceLetter(p), letters[p]) << p;
    EXPECT_EQ(TextIO::stripCheckMark("Qh5++"), "Qh5+");
    EXPECT_EQ(TextIO::stripCheckMark("Qxf7#"), "Qxf7");
    EXPECT_EQ(TextIO::stripCheckMark("Nf3"), "Nf3");
    EXPECT_EQ(TextIO::stripCheckMark("+"), "");
    EXPECT_EQ(TextIO::stripCheckMark(""), "");
}

// ----------------------------------------------------------- text board

TEST(BoardTextTest, StartPositionExactly) {
    const std::string expected =
        "    +----+----+----+----+----+----+----+----+\n"
        "    | *R | *N | *B | *Q | *K | *B | *N | *R |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    | *P | *P | *P | *P | *P | *P | *P | *P |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    |    | .. |    | .. |    | .. |    | .. |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    | .. |    | .. |    | .. |    | .. |    |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    |    | .. |    | .. |    | .. |    | .. |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    | .. |    | .. |    | .. |    | .. |    |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    |  P |  P |  P |  P |  P |  P |  P |  P |\n"
        "    +----+----+----+----+----+----+----+----+\n"
        "    |  R |  N |  B |  Q |  K |  B |  N |  R |\n"
        "    +----+----+----+----+----+----+----+----+\n";
    Position pos = fen(startFEN);
    EXPECT_EQ(TextIO::boardString(pos), expected);

    std::ostringstream out;
    out << pos;
    std::ostringstream key;
    key << std::hex << pos.hashKey;
    EXPECT_EQ(out.str(), expected + "white\n" + key.str());
    EXPECT_EQ(out.flags() & std::ios::basefield, std::ios::dec); // stream left as it was

    pos = fen("4k3/8/8/8/8/8/8/K7 b - - 0 1");
    const std::string board = TextIO::boardString(pos);
    EXPECT_EQ(board.substr(46 * 15, 46),
              "    |  K |    | .. |    | .. |    | .. |    |\n"); // a1 is dark, here occupied
    EXPECT_EQ(board.substr(46 * 1, 46), "    |    | .. |    | .. | *K | .. |    | .. |\n");
    std::ostringstream black;
    black << pos;
    EXPECT_NE(black.str().find("\nblack\n"), std::string::npos);
}

} // namespace
