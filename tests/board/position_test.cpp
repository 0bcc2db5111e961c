/*
 * Checks Position's incremental bookkeeping: board, bitboards, hash keys, material and
 * piece-square sums, castling rights, en passant square and clocks. Most tests build a position
 * with setPiece, change it by a setter or makeMove, and compare the stored values with a full
 * recomputation from the board in expectConsistent. Where a move is taken back, expectSamePosition
 * compares the result with a copy saved before the move. Random games drive both checks over many
 * positions, using a small move generator written here. The last tests check when the material
 * identifier stands for exactly one set of piece counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "position.h"

namespace {

using P = Piece;

// Squares count from a1 = 0 along the ranks to h8 = 63: "e4" gives (4 - 1) * 8 + 4 = 28. The name
// is not checked, so it must be a lower-case file letter followed by a rank digit.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A promotion piece carries its colour, for example P::WHITE_KNIGHT for a white pawn; P::EMPTY
// marks an ordinary move.
Move mv(const char* from, const char* to, int promotion = P::EMPTY) {
    return Move(sq(from), sq(to), promotion);
}

// Builds a position from the placement field of a FEN text (ranks 8 to 1),
// with setPiece only, so these tests do not depend on the text reader.
Position build(const char* placement, bool whiteToMove = true, int castleRights = 0) {
    Position pos;
    // The index of a letter in this string is the piece code: the blank is EMPTY (0), K is 1, P is
    // 6, k is 7 and p is 12. A letter not in the string would give find's npos, so placements must
    // hold just these letters, digits and slashes.
    const std::string pieces = " KQRBNPkqrbnp";
    // FEN begins with rank 8 and squares count from rank 1, so y starts at 7 and falls at each
    // slash while x counts files.
    int x = 0, y = 7;
    for (const char* c = placement; *c; c++) {
        if (*c == '/') {
            x = 0;
            y--;
        } else if (*c >= '1' && *c <= '8') {
            // A digit skips that many empty squares; they need no setPiece because a new Position
            // starts with an empty board.
            x += *c - '0';
        } else {
            pos.setPiece(y * 8 + x, static_cast<int>(pieces.find(*c)));
            x++;
        }
    }
    // The en passant square and the clocks keep their starting values: -1, 0 and 1. Tests that
    // need others set them afterwards.
    pos.setWhiteToMove(whiteToMove);
    pos.setCastleRights(castleRights);
    return pos;
}

const char* startPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// All four castling bits. The corner cases further down show which is which: a1 is 1, h1 is 2, a8
// is 4 and h8 is 8.
constexpr int allRights = 15;

// Compares every field that has a meaning (row EMPTY of the bitboards has none).
void expectSamePosition(const Position& a, const Position& b) {
    // A failed ASSERT returns from this helper alone, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, which stops them too.
    for (int s = 0; s < 64; s++)
        ASSERT_EQ(a.board[s], b.board[s]) << "square " << s;
    for (int p = 0; p < P::nPieceTypes; p++) {
        ASSERT_EQ(a.pieceSquareMid[p], b.pieceSquareMid[p]) << p;
        ASSERT_EQ(a.pieceSquareEnd[p], b.pieceSquareEnd[p]) << p;
        if (p != P::EMPTY) {
            ASSERT_EQ(a.pieceBitboards[p], b.pieceBitboards[p]) << p;
        }
    }
    ASSERT_EQ(a.whiteOccupied, b.whiteOccupied);
    ASSERT_EQ(a.blackOccupied, b.blackOccupied);
    ASSERT_EQ(a.whiteToMove, b.whiteToMove);
    ASSERT_EQ(a.halfMoveClock, b.halfMoveClock);
    ASSERT_EQ(a.fullMoveNumber, b.fullMoveNumber);
    ASSERT_EQ(a.castleRights, b.castleRights);
    ASSERT_EQ(a.epSquare, b.epSquare);
    ASSERT_EQ(a.hashKey, b.hashKey);
    ASSERT_EQ(a.pawnHashKey, b.pawnHashKey);
    ASSERT_EQ(a.materialId, b.materialId);
    ASSERT_EQ(a.whiteKingSquare, b.whiteKingSquare);
    ASSERT_EQ(a.blackKingSquare, b.blackKingSquare);
    ASSERT_EQ(a.whiteMaterial, b.whiteMaterial);
    ASSERT_EQ(a.blackMaterial, b.blackMaterial);
    ASSERT_EQ(a.whitePawnMaterial, b.whitePawnMaterial);
    ASSERT_EQ(a.blackPawnMaterial, b.blackPawnMaterial);
}

// Recomputes every derived value from the board alone, by the definitions,
// and compares it with what the incremental updates produced.
void expectConsistent(const Position& pos) {
    U64 bitboards[P::nPieceTypes] = {};
    U64 white = 0, black = 0, key = 0, pawnKey = 0;
    // Each side starts at minus one king's value, so a side with just its king has material 0 and
    // a side with no king has -9900.
    int whiteMat = -9900, blackMat = -9900, whitePawns = 0, blackPawns = 0;
    unsigned materialId = 0;
    int mid[P::nPieceTypes] = {}, end[P::nPieceTypes] = {};
    for (int s = 0; s < 64; s++) {
        const int p = pos.board[s];
        // Empty squares are hashed as well, under piece code 0, so this line must stand before the
        // skip of empty squares. Moving a piece therefore changes four keys: piece and EMPTY on
        // the square left, and the same two on the square entered.
        key ^= Position::getRandomHashVal(p * 64 + s);
        if (p == P::EMPTY)
            continue;
        bitboards[p] |= 1ULL << s;
        (P::isWhite(p) ? white : black) |= 1ULL << s;
        (P::isWhite(p) ? whiteMat : blackMat) += Position::pieceValue[p];
        // Summed as unsigned because Black's weights are 65536 times White's: six black queens, 6
        // * 5903 * 65536, already exceed a signed 32-bit int. Unsigned sums wrap in a defined way.
        materialId += static_cast<unsigned>(Position::materialIdWeight[p]);
        mid[p] += Position::pieceSquareTableMid[p][s];
        end[p] += Position::pieceSquareTableEnd[p][s];
        if (p == P::WHITE_PAWN || p == P::BLACK_PAWN) {
            // The pawn key takes the same random values as the main key, but for pawns alone, so
            // it is 0 when no pawns are left.
            pawnKey ^= Position::getRandomHashVal(p * 64 + s);
            (p == P::WHITE_PAWN ? whitePawns : blackPawns) += 92;
        }
        // The king squares are compared just for kings that are on the board, since removing a
        // king leaves its recorded square in place.
        if (p == P::WHITE_KING) {
            ASSERT_EQ(pos.whiteKingSquare, s);
        }
        if (p == P::BLACK_KING) {
            ASSERT_EQ(pos.blackKingSquare, s);
        }
    }
    // Side to move is one key, present when White is to move and absent when Black is.
    if (pos.whiteToMove)
        key ^= Position::getRandomHashVal(832);
    // The whole castling mask picks one of sixteen keys, 833 to 848, instead of combining a key
    // for each right.
    key ^= Position::getRandomHashVal(833 + pos.castleRights);
    // Key 849 stands for no en passant square; otherwise the file alone picks the key. For e3,
    // square 20, 20 & 7 = 4 gives key 854, and e6 gives the same one.
    key ^= Position::getRandomHashVal(pos.epSquare < 0 ? 849 : 850 + (pos.epSquare & 7));

    for (int p = 1; p < P::nPieceTypes; p++)
        ASSERT_EQ(pos.pieceBitboards[p], bitboards[p]) << "piece " << p;
    for (int p = 0; p < P::nPieceTypes; p++) {
        // The sums are gathered as int and narrowed to 16 bits here, to compare them in the width
        // that the cast names.
        ASSERT_EQ(pos.pieceSquareMid[p], static_cast<std::int16_t>(mid[p])) << "piece " << p;
        ASSERT_EQ(pos.pieceSquareEnd[p], static_cast<std::int16_t>(end[p])) << "piece " << p;
    }
    ASSERT_EQ(pos.whiteOccupied, white);
    ASSERT_EQ(pos.blackOccupied, black);
    ASSERT_EQ(pos.hashKey, key);
    // computeHash is a second full calculation inside Position; comparing it as well shows that it
    // agrees with the key layout used here.
    ASSERT_EQ(pos.hashKey, pos.computeHash());
    ASSERT_EQ(pos.pawnHashKey, pawnKey);
    ASSERT_EQ(pos.whiteMaterial, whiteMat);
    ASSERT_EQ(pos.blackMaterial, blackMat);
    ASSERT_EQ(pos.whitePawnMaterial, whitePawns);
    ASSERT_EQ(pos.blackPawnMaterial, blackPawns);
    if constexpr (release101) {
        ASSERT_EQ(pos.materialId, 0); // the older release keeps no material identifier
    } else {
        ASSERT_EQ(pos.materialId, static_cast<int>(materialId));
    }
}

// A plain pseudo-legal generator built on the bitboard tables, so that these
// tests stand without the engine's move generator. King captures are left out
// (a side without a king has no meaning here); castling tests only that the
// squares between king and rook are empty.
std::vector<Move> pseudoLegalMoves(const Position& pos) {
    std::vector<Move> moves;
    const bool white = pos.whiteToMove;
    const U64 own = white ? pos.whiteOccupied : pos.blackOccupied;
    const U64 enemyKing = pos.pieceBitboards[white ? P::BLACK_KING : P::WHITE_KING];
    const U64 occ = pos.occupied();
    // Taking the enemy king out of the targets keeps both kings on the board through a random
    // game, even when a side leaves its king attacked.
    const U64 targets = ~own & ~enemyKing;
    auto addAll = [&](int from, U64 to) {
        // Each round takes the lowest set bit and to &= to - 1 then clears it: 1100 becomes 1000,
        // then 0. An empty set adds nothing.
        for (; to; to &= to - 1)
            moves.emplace_back(from, BitBoard::lowestSquare(to), P::EMPTY);
    };
    auto addPawnMove = [&](int from, int to) {
        // Squares from 56 up are rank 8 and those below 8 are rank 1. A pawn arriving there yields
        // four moves, one for each promotion piece, recoloured for the side to move.
        if (to >= 56 || to < 8) {
            for (int p : {P::WHITE_QUEEN, P::WHITE_ROOK, P::WHITE_BISHOP, P::WHITE_KNIGHT})
                moves.emplace_back(from, to, P::makeColor(p, white));
        } else {
            moves.emplace_back(from, to, P::EMPTY);
        }
    };
    for (int from = 0; from < 64; from++) {
        const int p = pos.board[from];
        if (p == P::EMPTY || P::isWhite(p) != white)
            continue;
        // Folding the piece to its white code lets one case serve both colours; direction, home
        // square and rook code are then chosen by the side to move.
        switch (P::makeWhite(p)) {
        case P::WHITE_KING: {
            addAll(from, BitBoard::kingAttacks[from] & targets);
            const int home = white ? 4 : 60;
            const int rook = white ? P::WHITE_ROOK : P::BLACK_ROOK;
            if (from == home) {
                const int shortBit = white ? Position::CASTLE_WHITE_SHORT : Position::CASTLE_BLACK_SHORT;
                const int longBit = white ? Position::CASTLE_WHITE_LONG : Position::CASTLE_BLACK_LONG;
                // The right alone is not enough: the rook must also stand on its corner, so that a
                // castling move has a rook to bring over.
                if ((pos.castleRights & shortBit) && pos.board[home + 3] == rook &&
                    pos.board[home + 1] == P::EMPTY && pos.board[home + 2] == P::EMPTY)
                    moves.emplace_back(home, home + 2, P::EMPTY);
                // The long side has three squares between king and rook, so home - 3 (b1 or b8)
                // must be empty too, although the king does not cross it.
                if ((pos.castleRights & longBit) && pos.board[home - 4] == rook &&
                    pos.board[home - 1] == P::EMPTY && pos.board[home - 2] == P::EMPTY &&
                    pos.board[home - 3] == P::EMPTY)
                    moves.emplace_back(home, home - 2, P::EMPTY);
            }
            break;
        }
        case P::WHITE_QUEEN:
            addAll(from, BitBoard::queenAttacks(from, occ) & targets);
            break;
        case P::WHITE_ROOK: addAll(from, BitBoard::rookAttacks(from, occ) & targets); break;
        case P::WHITE_BISHOP: addAll(from, BitBoard::bishopAttacks(from, occ) & targets); break;
        case P::WHITE_KNIGHT: addAll(from, BitBoard::knightAttacks[from] & targets); break;
        case P::WHITE_PAWN: {
            const int step = white ? 8 : -8;
            const int startRank = white ? 1 : 6;
            // The index stays on the board because pawns stand on ranks 2 to 7: the starting
            // placements have none on the outer ranks, and arrivals there are promoted.
            if (pos.board[from + step] == P::EMPTY) {
                addPawnMove(from, from + step);
                // Nested in the single step, so a double step needs both squares empty. It is
                // added directly, since it cannot reach a promotion rank.
                if ((from >> 3) == startRank && pos.board[from + 2 * step] == P::EMPTY)
                    moves.emplace_back(from, from + 2 * step, P::EMPTY);
            }
            const U64 enemy = (white ? pos.blackOccupied : pos.whiteOccupied) & ~enemyKing;
            U64 caps = white ? BitBoard::whitePawnAttacks[from] : BitBoard::blackPawnAttacks[from];
            // The test for -1 comes first because shifting by a negative count is undefined in
            // C++.
            U64 epBit = pos.epSquare >= 0 ? 1ULL << pos.epSquare : 0;
            // The en passant square is empty and so not among the enemy pieces; its bit is added
            // to let the capture through. As an ordinary capture can end on the last rank, the
            // moves go through addPawnMove.
            for (U64 t = caps & (enemy | epBit); t; t &= t - 1)
                addPawnMove(from, BitBoard::lowestSquare(t));
            break;
        }
        }
    }
    return moves;
}

// Plays random pseudo-legal games from a position. At every node each
// generated move is made and taken back, with full checks, before one is
// played on; at the end the whole game is taken back.
void randomWalks(const char* placement, bool whiteToMove, int castleRights, int games, int plies,
                 std::mt19937& rng) {
    for (int g = 0; g < games; g++) {
        Position pos = build(placement, whiteToMove, castleRights);
        std::vector<Position> before;
        std::vector<Move> played;
        std::vector<UndoInfo> undos;
        for (int ply = 0; ply < plies; ply++) {
            // Moves are pseudo-legal, so a game may go on with a king left in check. The values
            // under test must hold there as well.
            const std::vector<Move> moves = pseudoLegalMoves(pos);
            if (moves.empty())
                break;
            // One copy serves the whole loop, because each move must bring the position back to it
            // before the next is tried.
            const Position snapshot = pos;
            for (const Move& m : moves) {
                UndoInfo u;
                pos.makeMove(m, u);
                // The two checks catch different faults: this one a wrong value after the move,
                // the later one a value that the undo failed to restore.
                ASSERT_NO_FATAL_FAILURE(expectConsistent(pos))
                    << "after " << m.from << "-" << m.to << "=" << m.promotion;
                pos.unmakeMove(m, u);
                ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, snapshot))
                    << "undoing " << m.from << "-" << m.to << "=" << m.promotion;
            }
            // The remainder is used rather than a standard distribution, whose results may differ
            // between libraries. The output of mt19937 is fixed by the standard, so a seed replays
            // the same choices.
            const Move m = moves[rng() % moves.size()];
            // The three lists grow together, one entry a ply: position before the move, the move,
            // and its undo record. The copy must be pushed before makeMove changes pos.
            before.push_back(pos);
            played.push_back(m);
            undos.emplace_back();
            pos.makeMove(m, undos.back());
        }
        // Undo records fit just the position that their move produced, so the game is taken back
        // last move first. This finds errors that build up over many plies and that a single make
        // and undo would miss.
        while (!played.empty()) {
            pos.unmakeMove(played.back(), undos.back());
            ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, before.back()));
            played.pop_back();
            undos.pop_back();
            before.pop_back();
        }
    }
}

} // namespace

TEST(HashKeys, FixedKeysComeFromTheSeededGenerator) {
    // Regenerates the committed table (tools/genZobristKeys.py).
    U64 state = 0x566F726E696B3130ULL;
    // The 959 keys are 13 * 64 = 832 for piece and square, 1 for side to move, 16 for castling, 9
    // for en passant and 101 for the half-move clock.
    for (int i = 0; i < 959; i++) {
        // The state moves on by a fixed step and the mixing works on a copy, so key i depends on
        // the seed and i alone.
        state += 0x9E3779B97F4A7C15ULL;
        U64 z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        ASSERT_EQ(Position::getRandomHashVal(i), z ^ (z >> 31)) << i;
    }
}

// Checks the ends of most tables against fixed indices, so that a table shifted by one is seen.
// White pawn on square 12 (e2) is 6 * 64 + 12 = 396; black pawn on h8 is 12 * 64 + 63 = 831, the
// last before the side key.
TEST(HashKeys, TablesFollowTheKeyLayout) {
    EXPECT_EQ(Position::pieceSquareKeys[P::EMPTY][0], Position::getRandomHashVal(0));
    EXPECT_EQ(Position::pieceSquareKeys[P::WHITE_PAWN][12], Position::getRandomHashVal(6 * 64 + 12));
    EXPECT_EQ(Position::pieceSquareKeys[P::BLACK_PAWN][63], Position::getRandomHashVal(831));
    EXPECT_EQ(Position::sideToMoveKey, Position::getRandomHashVal(832));
    EXPECT_EQ(Position::castleKeys[0], Position::getRandomHashVal(833));
    EXPECT_EQ(Position::castleKeys[15], Position::getRandomHashVal(848));
    EXPECT_EQ(Position::epKeys[0], Position::getRandomHashVal(849));
    EXPECT_EQ(Position::epKeys[8], Position::getRandomHashVal(857));
    EXPECT_EQ(Position::halfMoveClockKeys[0], Position::getRandomHashVal(858));
    EXPECT_EQ(Position::halfMoveClockKeys[100], Position::getRandomHashVal(958));
}

TEST(HashKeys, TableKeyAddsTheClockFromEighty) {
    Position pos = build(startPlacement, true, allRights);
    // The range crosses both limits. Below 80 the table key is the plain hash key, from 80 to 99
    // each clock value has its own key, and from 100 on they share the last one.
    for (int clock = 0; clock <= 120; clock++) {
        // The clock can be written directly because hashKey does not contain it; tableKey mixes it
        // in when called.
        pos.halfMoveClock = clock;
        const U64 expected = clock < 80 ? pos.hashKey : pos.hashKey ^ Position::halfMoveClockKeys[clock < 100 ? clock : 100];
        EXPECT_EQ(pos.tableKey(), expected) << clock;
    }
    pos.halfMoveClock = 100;
    const U64 at100 = pos.tableKey();
    pos.halfMoveClock = 150;
    EXPECT_EQ(pos.tableKey(), at100);
    pos.halfMoveClock = 99;
    EXPECT_NE(pos.tableKey(), at100);
}

TEST(Position, EmptyBoardAndKings) {
    Position pos;
    EXPECT_TRUE(pos.whiteToMove);
    EXPECT_EQ(pos.castleRights, 0);
    EXPECT_EQ(pos.epSquare, -1);
    EXPECT_EQ(pos.halfMoveClock, 0);
    EXPECT_EQ(pos.fullMoveNumber, 1);
    EXPECT_EQ(pos.whiteKingSquare, -1);
    EXPECT_EQ(pos.blackKingSquare, -1);
    // With no king to cancel it, the starting offset of -9900 shows; each king placed below brings
    // its side to 0.
    EXPECT_EQ(pos.whiteMaterial, -9900);
    EXPECT_EQ(pos.blackMaterial, -9900);
    EXPECT_EQ(pos.pawnHashKey, 0u);
    EXPECT_EQ(pos.materialId, 0);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));

    pos.setPiece(sq("e1"), P::WHITE_KING);
    pos.setPiece(sq("e8"), P::BLACK_KING);
    EXPECT_EQ(pos.whiteMaterial, 0);
    EXPECT_EQ(pos.blackMaterial, 0);
    EXPECT_EQ(pos.whiteKingSquare, sq("e1"));
    EXPECT_EQ(pos.blackKingSquare, sq("e8"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));

    // Removing a king keeps the recorded square.
    pos.setPiece(sq("e1"), P::EMPTY);
    EXPECT_EQ(pos.whiteKingSquare, sq("e1"));
    EXPECT_EQ(pos.whiteMaterial, -9900);
}

TEST(Position, StartPositionSums) {
    const Position pos = build(startPlacement, true, allRights);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
    // The sum is 736 + 770 + 770 + 1186 + 1244 = 4706 for pawns, knights, bishops, rooks and
    // queen; the king adds nothing, as its value cancels the offset.
    EXPECT_EQ(pos.whiteMaterial, 8 * 92 + 2 * 385 + 2 * 385 + 2 * 593 + 1244);
    EXPECT_EQ(pos.blackMaterial, pos.whiteMaterial);
    EXPECT_EQ(pos.whitePawnMaterial, 8 * 92);
    // The board turned by 180 degrees gives White the same piece-square sums as Black.
    for (int p = P::WHITE_KING; p <= P::WHITE_PAWN; p++) {
        // Adding 6 to a white piece code gives the black one. Kings and queens start on the same
        // file rather than on squares turned into each other, so equal sums also need their tables
        // to agree on the d and e files of the home rank.
        EXPECT_EQ(pos.pieceSquareMid[p], pos.pieceSquareMid[p + 6]) << p;
        EXPECT_EQ(pos.pieceSquareEnd[p], pos.pieceSquareEnd[p + 6]) << p;
    }
    if constexpr (!release101) {
        // One side adds up to 7645, and Black's equal share is 65536 times that. The pawns
        // contribute 8, the rooks 2 * 9, the knights 2 * 91 and the bishops 2 * 767.
        EXPECT_EQ(pos.materialId, 5903 + 2 * 9 + 2 * 767 + 2 * 91 + 8 + (5903 + 2 * 9 + 2 * 767 + 2 * 91 + 8) * 65536);
    }
}

TEST(Position, PieceSquareTables) {
    // Values read off the tables by square name (rows are ranks 1 to 8).
    struct Case {
        int piece;
        const char* square;
        int mid;
        int end;
    };
    // The black and white entries include pairs turned by 180 degrees, such as d7 with e2 and a2
    // with h7, which must hold equal values.
    const Case cases[] = {
        {P::BLACK_KING, "a8", 24, 0},    {P::BLACK_KING, "e4", -40, 48}, {P::BLACK_PAWN, "d7", -15, 0},
        {P::BLACK_PAWN, "a2", 8, 25},    {P::BLACK_KNIGHT, "c6", 0, 0},  {P::BLACK_KNIGHT, "d4", 21, 22},
        {P::BLACK_BISHOP, "c8", -7, 0},  {P::BLACK_QUEEN, "d3", 6, 6},   {P::BLACK_ROOK, "b2", 27, 27},
        {P::WHITE_KING, "a1", 24, 0},    {P::WHITE_KING, "h1", 24, 0},   {P::WHITE_PAWN, "e2", -15, 0},
        {P::WHITE_PAWN, "h7", 8, 25},    {P::WHITE_BISHOP, "f1", -7, 0}, {P::WHITE_ROOK, "g7", 27, 27},
        {P::WHITE_KNIGHT, "e5", 21, 22}, {P::EMPTY, "e4", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Position::pieceSquareTableMid[c.piece][sq(c.square)], c.mid) << c.piece << c.square;
        EXPECT_EQ(Position::pieceSquareTableEnd[c.piece][sq(c.square)], c.end) << c.piece << c.square;
    }
    for (int p = P::WHITE_KING; p <= P::WHITE_PAWN; p++)
        for (int s = 0; s < 64; s++) {
            // Square 63 - s is s turned by 180 degrees: a1 (0) pairs with h8 (63), and e2 (12)
            // with d7 (51).
            ASSERT_EQ(Position::pieceSquareTableMid[p][s], Position::pieceSquareTableMid[p + 6][63 - s]);
            ASSERT_EQ(Position::pieceSquareTableEnd[p][s], Position::pieceSquareTableEnd[p + 6][63 - s]);
        }
    // Queen and rook have the same values in both tables, which the equal pairs above show for
    // single squares: 6 and 6 for the queen on d3, 27 and 27 for the rook on b2.
    EXPECT_EQ(Position::pieceSquareTableMid[P::BLACK_QUEEN], Position::pieceSquareTableEnd[P::BLACK_QUEEN]);
    EXPECT_EQ(Position::pieceSquareTableMid[P::WHITE_ROOK], Position::pieceSquareTableEnd[P::WHITE_ROOK]);
}

TEST(Position, StateSettersKeepTheKey) {
    Position pos = build(startPlacement, true, allRights);
    pos.setWhiteToMove(false);
    // Repeating a setter with the same value must leave the key alone. A setter that flipped the
    // side key blindly would take it out and put it back, and expectConsistent would see the
    // difference.
    pos.setWhiteToMove(false);
    pos.setCastleRights(Position::CASTLE_BLACK_SHORT | Position::CASTLE_WHITE_LONG);
    pos.setEpSquare(sq("e3"));
    pos.setEpSquare(sq("e3"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
    pos.setEpSquare(-1);
    pos.dropCastleRightsAt(sq("e1")); // not a corner: nothing
    EXPECT_EQ(pos.castleRights, Position::CASTLE_BLACK_SHORT | Position::CASTLE_WHITE_LONG);
    // Losing the right at h8 must leave White's long right alone, and the reverse; the final check
    // shows that the castling key followed each change.
    pos.dropCastleRightsAt(sq("h8"));
    EXPECT_EQ(pos.castleRights, Position::CASTLE_WHITE_LONG);
    pos.dropCastleRightsAt(sq("a1"));
    EXPECT_EQ(pos.castleRights, 0);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
}

TEST(Position, MoveNonPawnAndSetPieceNoHash) {
    Position pos = build("4k3/8/8/8/8/8/8/R3K3");
    const Position before = pos;
    // The move must carry the board, bitboards, keys and piece-square sums with it while material
    // stays equal. Moving the king next shows that its recorded square follows too.
    pos.moveNonPawn(sq("a1"), sq("a5"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
    EXPECT_EQ(pos.whiteMaterial, before.whiteMaterial);
    pos.moveNonPawn(sq("e1"), sq("d2"));
    EXPECT_EQ(pos.whiteKingSquare, sq("d2"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));

    // Only the board and bitboards follow; keys and sums stay as they were.
    Position see = before;
    // expectConsistent is not called from here on, because keys and sums are meant to disagree
    // with the board. The fields are checked one by one instead.
    see.setPieceNoHash(sq("a1"), P::EMPTY);
    see.setPieceNoHash(sq("a5"), P::BLACK_QUEEN);
    EXPECT_EQ(see.board[sq("a5")], P::BLACK_QUEEN);
    EXPECT_EQ(see.pieceBitboards[P::WHITE_ROOK], 0u);
    EXPECT_EQ(see.pieceBitboards[P::BLACK_QUEEN], 1ULL << sq("a5"));
    EXPECT_EQ(see.whiteOccupied, 1ULL << sq("e1"));
    EXPECT_EQ(see.blackOccupied, (1ULL << sq("e8")) | (1ULL << sq("a5")));
    EXPECT_EQ(see.hashKey, before.hashKey);
    EXPECT_EQ(see.whiteMaterial, before.whiteMaterial);
    EXPECT_EQ(see.blackMaterial, before.blackMaterial);
    EXPECT_EQ(see.pieceSquareMid[P::WHITE_ROOK], before.pieceSquareMid[P::WHITE_ROOK]);
}

TEST(MakeMove, EnPassantSquareOnlyWithAnEnemyPawnBeside) {
    Position pos = build(startPlacement, true, allRights);
    UndoInfo u;
    pos.makeMove(mv("e2", "e4"), u);
    // No black pawn stands on d4 or f4, so the double step sets no en passant square. Were it set
    // anyway, positions with the same possible moves would get different keys.
    EXPECT_EQ(pos.epSquare, -1);
    pos.makeMove(mv("a7", "a6"), u);
    pos.makeMove(mv("e4", "e5"), u);
    pos.makeMove(mv("d7", "d5"), u);
    EXPECT_EQ(pos.epSquare, sq("d6"));
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));

    const Position beforeCapture = pos;
    UndoInfo ep;
    pos.makeMove(mv("e5", "d6"), ep);
    // The undo record holds what stood on the target square, which is empty in an en passant
    // capture. The pawn on d5 has to be restored from the move itself, as the comparison after
    // unmakeMove confirms.
    EXPECT_EQ(ep.capturedPiece, P::EMPTY);
    EXPECT_EQ(pos.board[sq("d5")], P::EMPTY);
    EXPECT_EQ(pos.board[sq("d6")], P::WHITE_PAWN);
    EXPECT_EQ(pos.epSquare, -1);
    EXPECT_EQ(pos.halfMoveClock, 0);
    EXPECT_EQ(pos.blackPawnMaterial, 7 * 92);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
    pos.unmakeMove(mv("e5", "d6"), ep);
    ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, beforeCapture));

    // Neighbours on the far side of the board edge, own pawns and pawns two
    // files away do not count.
    struct Case {
        const char* placement;
        bool white;
        Move move;
        int expectedEp;
    };
    // The expected square is the one the pawn passed over: a2-a4 beside a pawn on b4 gives a3,
    // square 16, and h7-h5 beside g5 gives h6, square 47. With no enemy pawn directly beside the
    // arrival square the result is -1.
    const Case cases[] = {
        {"4k3/8/8/8/1p6/8/P7/4K3", true, mv("a2", "a4"), sq("a3")},
        {"4k3/8/8/8/7p/8/P7/4K3", true, mv("a2", "a4"), -1},
        {"4k3/8/8/8/p7/8/7P/4K3", true, mv("h2", "h4"), -1},
        {"4k3/8/8/8/6p1/8/7P/4K3", true, mv("h2", "h4"), sq("h3")},
        {"4k3/8/8/8/3P4/8/4P3/4K3", true, mv("e2", "e4"), -1},
        {"4k3/8/8/8/2p5/8/4P3/4K3", true, mv("e2", "e4"), -1},
        {"4k3/7p/8/P7/8/8/8/4K3", false, mv("h7", "h5"), -1},
        {"4k3/7p/8/6P1/8/8/8/4K3", false, mv("h7", "h5"), sq("h6")},
        {"4k3/p7/8/1P6/8/8/8/4K3", false, mv("a7", "a5"), sq("a6")},
    };
    for (const Case& c : cases) {
        Position p = build(c.placement, c.white);
        UndoInfo undo;
        p.makeMove(c.move, undo);
        EXPECT_EQ(p.epSquare, c.expectedEp) << c.placement;
        ASSERT_NO_FATAL_FAILURE(expectConsistent(p));
    }
}

TEST(MakeMove, CastlingMovesTheRookAndDropsRights) {
    struct Case {
        bool white;
        Move king;
        const char* rookFrom;
        const char* rookTo;
        int rightsAfter;
    };
    // White's rights are the bits 1 and 2, Black's 4 and 8. Castling clears both of the mover's,
    // leaving 12 after White castles and 3 after Black does.
    const Case cases[] = {
        {true, mv("e1", "g1"), "h1", "f1", 12},
        {true, mv("e1", "c1"), "a1", "d1", 12},
        {false, mv("e8", "g8"), "h8", "f8", 3},
        {false, mv("e8", "c8"), "a8", "d8", 3},
    };
    for (const Case& c : cases) {
        Position pos = build("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R", c.white, allRights);
        // A clock above zero shows that castling counts as a quiet move: it goes on from 5 to 6
        // instead of starting again, and undoing it must bring back 5.
        pos.halfMoveClock = 5;
        const Position before = pos;
        UndoInfo u;
        pos.makeMove(c.king, u);
        EXPECT_EQ(pos.board[sq(c.rookTo)], c.white ? P::WHITE_ROOK : P::BLACK_ROOK);
        EXPECT_EQ(pos.board[sq(c.rookFrom)], P::EMPTY);
        EXPECT_EQ(pos.castleRights, c.rightsAfter);
        EXPECT_EQ(pos.halfMoveClock, 6);
        EXPECT_EQ(pos.fullMoveNumber, c.white ? 1 : 2);
        ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
        // The move names just the king's squares, so unmakeMove has to recognise castling from
        // them and send the rook home as well.
        pos.unmakeMove(c.king, u);
        ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, before));
    }

    // Any king move drops both of the mover's rights, a king capture too.
    Position pos = build("4k3/8/8/8/8/8/3n4/R3K2R", true, allRights);
    UndoInfo u;
    pos.makeMove(mv("e1", "d2"), u);
    EXPECT_EQ(pos.castleRights, 12);
    EXPECT_EQ(pos.halfMoveClock, 0);
}

TEST(MakeMove, CornerRightsFollowTheRooks) {
    struct Case {
        const char* placement;
        bool white;
        Move move;
        int rightsAfter;
    };
    // Start from 15 and take away the corner bits: a1 takes a8 loses 1 and 4 and leaves 10, h8
    // takes h1 loses 8 and 2 and leaves 5. The queen cases keep 15, since a right goes when a rook
    // leaves or is taken on the corner, not when another piece does.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", true, mv("a1", "a5"), 14},                  // rook leaves a1
        {"r3k2r/8/8/8/8/8/8/R3K2R", true, mv("h1", "h5"), 13},                  // rook leaves h1
        {"r3k2r/8/8/8/8/8/8/R3K2R", false, mv("h8", "h5"), 7},                  // rook leaves h8
        {"r3k2r/8/8/8/8/8/8/R3K2R", true, mv("a1", "a8"), 10},                  // rook takes rook on a8
        {"r3k2r/8/8/8/8/8/8/R3K2R", false, mv("h8", "h1"), 5},                  // rook takes rook on h1
        {"r3k2r/8/8/8/8/8/6B1/R3K2R", true, mv("g2", "a8"), 11},                // bishop takes rook on a8
        {"q3k2r/8/8/8/8/8/6B1/R3K2R", true, mv("g2", "a8"), 15},                // queen taken on a8
        {"r3k2r/8/8/8/8/8/8/Q3K2R", true, mv("a1", "a4"), 15},                  // queen leaves a1
        {"r3k2r/8/8/8/8/8/8/R3K2R", true, mv("a1", "b1"), 14},                  // along the rank
    };
    for (const Case& c : cases) {
        Position pos = build(c.placement, c.white, allRights);
        const Position before = pos;
        UndoInfo u;
        pos.makeMove(c.move, u);
        EXPECT_EQ(pos.castleRights, c.rightsAfter) << c.placement << " " << c.move.from << "-" << c.move.to;
        ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
        pos.unmakeMove(c.move, u);
        ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, before));
    }
}

TEST(MakeMove, PromotionWithCapture) {
    Position pos = build("1r2k3/P7/8/8/8/8/8/4K3", true);
    pos.halfMoveClock = 17;
    const Position before = pos;
    const Move m = mv("a7", "b8", P::WHITE_KNIGHT);
    UndoInfo u;
    pos.makeMove(m, u);
    EXPECT_EQ(u.capturedPiece, P::BLACK_ROOK);
    // The old clock must be saved, because the capture sets it to 0 and 17 cannot be worked out
    // from the position afterwards.
    EXPECT_EQ(u.halfMoveClock, 17);
    EXPECT_EQ(pos.halfMoveClock, 0);
    EXPECT_EQ(pos.board[sq("b8")], P::WHITE_KNIGHT);
    EXPECT_EQ(pos.board[sq("a7")], P::EMPTY);
    EXPECT_EQ(pos.whiteMaterial, 385);
    EXPECT_EQ(pos.blackMaterial, 0);
    EXPECT_EQ(pos.whitePawnMaterial, 0);
    EXPECT_EQ(pos.pawnHashKey, 0u);
    if constexpr (!release101) {
        EXPECT_NE(pos.materialId, before.materialId);
        // The identifier starts as 1 for the white pawn plus 9 * 65536 for the black rook. Both go
        // and a knight comes, leaving 91; the kings have no weight in it.
        EXPECT_EQ(pos.materialId, 91);
    }
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
    pos.unmakeMove(m, u);
    // Undoing must put back a pawn, not the knight that stands on b8, and the captured rook must
    // return to b8.
    EXPECT_EQ(pos.board[sq("a7")], P::WHITE_PAWN);
    EXPECT_EQ(pos.board[sq("b8")], P::BLACK_ROOK);
    ASSERT_NO_FATAL_FAILURE(expectSamePosition(pos, before));
}

TEST(MakeMove, ClocksAndSideToMove) {
    Position pos = build(startPlacement, true, allRights);
    UndoInfo u;
    pos.makeMove(mv("g1", "f3"), u);
    // The half-move clock grows with each quiet move of either side, while the full move number
    // grows only after Black has moved. The pawn move e2-e3 then sets the clock back to 0.
    EXPECT_EQ(pos.halfMoveClock, 1);
    EXPECT_EQ(pos.fullMoveNumber, 1);
    EXPECT_FALSE(pos.whiteToMove);
    pos.makeMove(mv("g8", "f6"), u);
    EXPECT_EQ(pos.halfMoveClock, 2);
    EXPECT_EQ(pos.fullMoveNumber, 2);
    pos.makeMove(mv("e2", "e3"), u);
    EXPECT_EQ(pos.halfMoveClock, 0);
    EXPECT_EQ(pos.castleRights, allRights);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(pos));
}

// The same placement reached by different move orders has the same key.
TEST(MakeMove, TranspositionsShareTheKey) {
    // Both orders take four plies, so White is to move in each and the side key agrees as well.
    // One undo record can be reused because none of these moves is taken back.
    Position a = build(startPlacement, true, allRights);
    Position b = a;
    UndoInfo u;
    for (const Move& m : {mv("g1", "f3"), mv("g8", "f6"), mv("b1", "c3"), mv("b8", "c6")})
        a.makeMove(m, u);
    for (const Move& m : {mv("b1", "c3"), mv("b8", "c6"), mv("g1", "f3"), mv("g8", "f6")})
        b.makeMove(m, u);
    EXPECT_EQ(a.hashKey, b.hashKey);
    EXPECT_EQ(a.pawnHashKey, b.pawnHashKey);
    UndoInfo u2;
    // Two knights going home change the placement but not the side to move, so the differing keys
    // come from the pieces alone.
    a.makeMove(mv("f3", "g1"), u2);
    a.makeMove(mv("f6", "g8"), u2);
    EXPECT_NE(a.hashKey, b.hashKey);
}

TEST(MakeMove, RandomGamesKeepEveryValueIncremental) {
    // The fixed seed makes a failure repeatable. One generator runs through all the starts, so
    // adding or reordering them changes the games that follow.
    std::mt19937 rng(2024);
    struct Start {
        const char* placement;
        bool white;
        int rights;
    };
    // The starts are picked to bring up the moves with special handling often: castling,
    // promotions, captures on corners and en passant.
    const Start starts[] = {
        {startPlacement, true, allRights},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", true, allRights},
        {"r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R", false, allRights},        // promotions, captures on corners
        {"4k3/1ppp4/8/PpP5/5pPp/8/4PPP1/4K3", true, 0},                  // double steps beside pawns
    };
    for (const Start& s : starts)
        ASSERT_NO_FATAL_FAILURE(randomWalks(s.placement, s.white, s.rights, 12, 60, rng)) << s.placement;
}

// The material identifier reads each kind's count as a digit: weights 1, 9,
// 91, 767 and 5903 for pawn, rook, knight, bishop and queen, Black's side
// 65536 times White's. Only material whose digits fit names itself.
namespace {

// The defaulted comparison covers all five counts, which lets counts read back from an identifier
// be compared in one step.
struct Counts {
    int queens, bishops, knights, rooks, pawns;
    bool operator==(const Counts&) const = default;
};

// One side's counts on the squares from a1 up; the kings stand on g8 and h8.
Position withCounts(const Counts& c, bool white) {
    Position pos;
    // Both kings are placed so that the position is complete; they add nothing to the identifier,
    // and the side without counted pieces reads as zero.
    pos.setPiece(sq("g8"), white ? P::BLACK_KING : P::WHITE_KING);
    pos.setPiece(sq("h8"), white ? P::WHITE_KING : P::BLACK_KING);
    // Pieces fill squares upward from a1 without regard to rank, so pawns may stand where no game
    // could put them; here their number is what counts. Up to 62 pieces fit before g8, and the
    // largest set used below has 47.
    int next = 0;
    const std::pair<int, int> kinds[] = {{P::WHITE_QUEEN, c.queens},   {P::WHITE_BISHOP, c.bishops},
                                         {P::WHITE_KNIGHT, c.knights}, {P::WHITE_ROOK, c.rooks},
                                         {P::WHITE_PAWN, c.pawns}};
    for (const auto& [kind, n] : kinds)
        for (int i = 0; i < n; i++)
            pos.setPiece(next++, P::makeColor(kind, white));
    return pos;
}

} // namespace

TEST(MaterialId, NamesMaterialWhoseDigitsFit) {
    struct Case {
        Counts counts;
        bool exact;
    };
    // Most cases come in pairs on either side of a digit's limit. Ten rooks weigh 90 and can be
    // read back, but with one pawn more they weigh 91, the same as a single knight.
    const Case cases[] = {
        {{1, 2, 2, 2, 8}, true},        // the start material
        {{0, 0, 0, 0, 9}, false},       // nine pawns weigh a rook
        {{0, 0, 0, 10, 0}, true},       // 90, below a knight's 91
        {{0, 0, 0, 10, 1}, false},
        {{0, 0, 9, 0, 0}, false},       // nine knights, after seven under-promotions
        {{0, 0, 8, 4, 2}, true},        // 766, below a bishop's 767
        {{0, 0, 8, 4, 3}, false},
        {{0, 8, 0, 0, 0}, false},       // eight bishops, after six under-promotions
        {{0, 7, 5, 8, 6}, true},        // 5902, below a queen's 5903
        {{0, 7, 5, 8, 7}, false},
        {{9, 2, 2, 2, 0}, true},        // every pawn promoted to a queen
        {{11, 0, 6, 6, 2}, true},       // 65535
        {{11, 0, 6, 6, 3}, false},      // 65536 spills into Black's pawn digit
        {{0, 7, 0, 0, 0}, true},        // the quick test's limit: seven pieces of any kind
        {{7, 0, 0, 0, 8}, true},
    };
    // Each case runs for both colours because they overflow differently: White's excess carries
    // into Black's half, while Black's is lost beyond the 32nd bit. Both must be reported as not
    // exact.
    for (const Case& c : cases)
        for (bool white : {true, false})
            EXPECT_EQ(withCounts(c.counts, white).materialIdIsExact(), c.exact)
                << c.counts.queens << "Q " << c.counts.bishops << "B " << c.counts.knights << "N "
                << c.counts.rooks << "R " << c.counts.pawns << "P " << (white ? "White" : "Black");
}

// Over one side's counts up to past every digit's limit, a material is exact
// just when reading the digits back from its identifier gives its counts; so
// no two exact materials share an identifier.
TEST(MaterialId, ExactMaterialIsWhatTheIdentifierReadsBack) {
    auto readBack = [](unsigned side) {
        Counts c{};
        // Digits are read from the heaviest weight down, each division followed by its remainder.
        // For 766 that gives no queen or bishop, 8 knights (728), 4 rooks (36) and 2 pawns; for 91
        // it gives one knight, even if ten rooks and a pawn were put in.
        c.queens = static_cast<int>(side / 5903), side %= 5903;
        c.bishops = static_cast<int>(side / 767), side %= 767;
        c.knights = static_cast<int>(side / 91), side %= 91;
        c.rooks = static_cast<int>(side / 9), side %= 9;
        c.pawns = static_cast<int>(side);
        return c;
    };
    const Counts none{};
    int exact = 0;
    // Goes through 12 * 9 * 10 * 11 * 10 = 118800 sets of counts for each colour and stops at the
    // first that disagrees.
    for (bool white : {true, false}) {
        Counts c{};
        for (c.queens = 0; c.queens <= 11; c.queens++)
            for (c.bishops = 0; c.bishops <= 8; c.bishops++)
                for (c.knights = 0; c.knights <= 9; c.knights++)
                    for (c.rooks = 0; c.rooks <= 10; c.rooks++)
                        for (c.pawns = 0; c.pawns <= 9; c.pawns++) {
                            // The identifier as the weights give it, wrapping at 32 bits.
                            const unsigned side = 5903u * c.queens + 767u * c.bishops + 91u * c.knights +
                                                  9u * c.rooks + unsigned(c.pawns);
                            const unsigned id = white ? side : side * 65536u;
                            // Both halves must read back correctly. A white total of 65536 leaves
                            // 0 in the low half and 1 in the high half, which reads as a black
                            // pawn that is not there; the same total for Black wraps to 0 and
                            // reads as no pieces.
                            const bool readsBack = readBack(id & 0xffff) == (white ? c : none) &&
                                                   readBack(id >> 16) == (white ? none : c);
                            const bool got = withCounts(c, white).materialIdIsExact();
                            ASSERT_EQ(got, readsBack) << c.queens << "Q " << c.bishops << "B " << c.knights
                                                      << "N " << c.rooks << "R " << c.pawns << "P "
                                                      << (white ? "White" : "Black");
                            exact += got;
                        }
    }
    // Guards against an empty success: if no set of counts were exact on either side of the
    // comparison, each ASSERT above would still pass.
    EXPECT_GT(exact, 0);
}
