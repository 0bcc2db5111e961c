// The endgame step of the evaluation: the recognised material configurations,
// the four small-endgame helpers and the general rules. Every case is also
// checked turned around (each square sq moved to 63 - sq, colours and side to
// move exchanged, the total negated), where the score must be the negation.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "evaluate.h"
#include "position.h"
#include "release.h"

namespace {

int squareOf(const std::string& name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A position from a list such as "Ke1 Rh1 pc2 kb1 w": a piece letter (upper
// case White, lower case Black) and a square per piece, then the side to move.
Position setup(const std::string& text) {
    static const std::string letters = "KQRBNPkqrbnp";
    Position pos;
    std::istringstream in(text);
    std::string word;
    bool whiteMove = true;
    while (in >> word) {
        if (word == "w" || word == "b") {
            whiteMove = word == "w";
            continue;
        }
        size_t p = letters.find(word[0]);
        EXPECT_NE(p, std::string::npos) << word;
        pos.setPiece(squareOf(word.substr(1)), int(p) + 1);
    }
    pos.setWhiteToMove(whiteMove);
    return pos;
}

// The same position seen from the other side of the board.
Position turned(const Position& pos) {
    Position t;
    for (int sq = 0; sq < 64; ++sq) {
        int p = pos.board[sq];
        if (p != Piece::EMPTY)
            t.setPiece(63 - sq, Piece::isWhite(p) ? Piece::makeBlack(p) : Piece::makeWhite(p));
    }
    t.setWhiteToMove(!pos.whiteToMove);
    return t;
}

struct Case {
    const char* position;
    int total;     // the sum of the other terms handed in
    int expected;  // the White-view result
    bool turnable = true;  // false where the rules' order favours one colour
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Position pos = setup(c.position);
        EXPECT_EQ(Evaluate::endgameScore(pos, c.total), c.expected) << c.position << ", total " << c.total;
        if (c.turnable) {
            EXPECT_EQ(Evaluate::endgameScore(turned(pos), -c.total), -c.expected)
                << "turned " << c.position << ", total " << c.total;
        }
    }
}

TEST(EndgameScore, DeadDrawsScoreZeroWhateverTheTotal) {
    for (int total : {-700, -1, 1, 650}) {
        expectCases({
            {"Ke1 ke8 w", total, 0},
            {"Ke1 Nb1 ke8 b", total, 0},
            {"Ke1 Bc1 ke8 w", total, 0},
            {"Ke1 Nb1 ke8 ng8 w", total, 0},
            {"Ke1 Bc1 ke8 ng8 b", total, 0},
            {"Ke1 Bf1 ke8 bc8 w", total, 0},
        });
    }
}

TEST(EndgameScore, KingAndPawnAgainstKing) {
    expectCases({
        // Pawn on d5 with the king in front of it wins with either side to move.
        {"Kd6 Pd5 kd8 w", 0, 1175},
        {"Kd6 Pd5 kd8 b", 0, 1175},
        // Black holds the opposition only when White has to move.
        {"Kd5 Pd4 kd7 w", 0, 0},
        {"Kd5 Pd4 kd7 b", 50, 1152},
        // The rook pawn with the defender in the corner is a draw.
        {"Ka6 Pa5 ka8 w", 300, 0},
        {"Ka6 Pa5 ka8 b", 300, 0},
        // White's king on the right half of the board: the table is mirrored.
        {"Ke5 Pe4 ke7 w", 0, 0},
        {"Ke5 Pe4 ke7 b", 0, 1152},
        {"Kg6 Pg5 kg8 b", 0, 1175},
        // A pawn that promotes unhindered wins although its king is far away.
        {"Ka1 Ph7 ka8 w", 0, 1083 + 23 * 6},
        // The king cannot catch the pawn in time.
        {"Ka1 Pe5 ka3 w", 0, 1083 + 23 * 4},
        {"Ka1 Pe5 kd6 w", 0, 0},
    });
}

TEST(EndgameScore, KnightsAndBishopAndKnightAgainstKing) {
    expectCases({
        {"Ke1 Nb1 Ng1 ke8 w", 400, 8},
        {"Ke1 Nb1 Ng1 ke8 b", -49, 0},
        // Dark-squared bishop: the dark corners are the mating corners.
        {"Kc3 Bd2 Ne4 ka1 w", 300, 30 + 1140},
        {"Kf6 Bd2 Ne4 kh8 b", 300, 30 + 1140},
        {"Kc6 Bd2 Ne4 ka8 w", 300, 30 + 1070},
        {"Kf3 Bd2 Ne4 kh1 w", 300, 30 + 1070},
        {"Kc3 Bd2 Ne5 kd8 w", 0, 1140 - 10 * 4},
        // A light-squared bishop drives to a8 and h1.
        {"Kc6 Be2 Ne4 ka8 w", 300, 30 + 1140},
        {"Kc3 Be2 Ne4 ka1 w", 300, 30 + 1070},
    });
}

TEST(EndgameScore, BishopAgainstRook) {
    expectCases({
        // White's king in a corner of its bishop's colour.
        {"Ka1 Bc3 kh3 re8 w", 80, 10 - 49},
        {"Kh8 Bc3 ka3 re1 b", -80, -10 - 49},
        // On the long diagonal of the other colour the score is only scaled.
        {"Kd5 Bc3 kh3 re8 w", 80, 10},
        {"Kh1 Bc3 kh3 re8 b", 80, 10},
        // A light-squared bishop wants the light corners.
        {"Ka8 Bd3 kh3 re1 w", 80, 10 - 49},
        {"Ka1 Bd3 kh3 re8 w", 80, 10},
    });
}

TEST(EndgameScore, QueenAgainstPawn) {
    const bool old = release101;
    expectCases({
        // Bishop pawn on the 2nd rank, its king beside it, White's king far away.
        {"Kh8 Qd4 pc2 kb1 w", 0, 1032 / 50},
        {"Kh8 Qd4 pc2 kb1 b", 0, 1032 / 50},
        // White's king inside the zone wins.
        {"Kc4 Qd4 pc2 kb1 b", 0, 1152 - 20 * 2},
        {"Kd5 Qd4 pc2 kb1 b", 0, (1152 - 20 * 3) / 50},
        {"Ke3 Qd4 pf2 kg1 w", 0, 1152 - 20 * 1},
        {"Kc2 Qd4 pf2 kg1 w", 0, (1152 - 20 * 3) / 50},
        // Rook pawns have the larger zone.
        {"Kd5 Qh5 pa2 kb1 w", 0, 1152 - 20 * 3},
        {"Ke5 Qh5 pa2 kb1 w", 0, (1152 - 20 * 4) / 50},
        {"Ke5 Qa5 ph2 kg1 w", 0, 1152 - 20 * 3},
        {"Kd5 Qa5 ph2 kg1 w", 0, (1152 - 20 * 4) / 50},
        // A Black king three files away or on the 3rd rank does not hold.
        {"Kh8 Qe5 pa2 kd1 w", 0, 1152 - 20 * 7},
        {"Kh8 Qd6 pc2 kb3 w", 0, 1152 - 20 * 6},
        // Knight and centre pawns lose whatever the kings do.
        {"Kh8 Qd4 pb2 ka1 w", 0, 1152 - 20 * 6},
        {"Kh8 Qd4 pc3 kb1 w", 0, 1152 - 20 * 5},
        // Stalemate defences inside the zone, with Black to move and the
        // queen on the knight's file; the older release does not know them.
        {"Kc3 Qb5 pa2 ka1 b", 0, old ? 1152 - 20 * 2 : (1152 - 20 * 2) / 50},
        {"Kc3 Qb5 pa2 ka1 w", 0, 1152 - 20 * 2},
        {"Kc3 Qc5 pa2 ka1 b", 0, 1152 - 20 * 2},
        {"Kf3 Qg5 ph2 kh1 b", 0, old ? 1152 - 20 * 2 : (1152 - 20 * 2) / 50},
        {"Kf3 Qg5 ph2 kh1 w", 0, 1152 - 20 * 2},
        {"Kf3 Qg5 ph2 kg1 b", 0, 1152 - 20 * 2},
    });
}

TEST(EndgameScore, RookAgainstPawn) {
    expectCases({
        // White's king next to a pawn that is far from promotion.
        {"Kg7 Rd3 ph6 ka1 w", 0, 651 + 23 * 5},
        {"Kg7 Rd3 ph6 ka1 b", 0, 651 + 23 * 5},
        // The rook's king in front of the pawn.
        {"Kd2 Rh8 pd4 ke5 b", 0, 651 + 23 * 3},
        // A pawn on the 2nd rank with its king beside it, White's king far off.
        {"Kh8 Rg5 pb2 kc2 w", 0, (501 + 23) / 50},
        {"Kh8 Rg5 pb2 kc2 b", 0, (501 + 23) / 50},
        // The mirrored half of the table (Black's king on files e to h).
        {"Ka8 Rb5 pg2 kf2 b", 0, (501 + 23) / 50},
        {"Kb7 Rb3 pa6 kh1 w", 0, 651 + 23 * 5},
    });
}

TEST(EndgameScore, RookAndPawnAgainstRook) {
    if constexpr (release101) {
        // The older release has no rule for this ending: only the general rules.
        expectCases({
            {"Kc8 Rd1 Pc7 ke7 rb2 w", 120, 120},
            {"Ke5 Ra7 Pd5 kd8 rh6 b", 120, 120},
        });
        return;
    }
    const int r7 = 23 * 6, r5 = 23 * 4;
    expectCases({
        // Lucena: the defending king is cut off and White builds a bridge.
        {"Kc8 Rd1 Pc7 ke7 rb2 w", 120, r7 + 184},
        {"Kc8 Rd1 Pc7 ke7 rb2 b", 120, r7 + 184},
        // Philidor: the defending king on the queening square holds.
        {"Ke5 Ra7 Pd5 kd8 rh6 b", 120, (r5 + 92) / 4},
        {"Ke5 Ra7 Pd5 kd8 rh6 w", 120, (r5 + 92) / 4},
        // The same with the pawn on the right half of the board.
        {"Kd5 Rh7 Pe5 ke8 ra6 b", 120, (r5 + 92) / 4},
        {"Kf8 Re1 Pf7 kd7 rg2 w", 120, r7 + 184},
    });
}

TEST(EndgameScore, RookAndPawnAgainstRookDependsOnTheKingsEscapeSquares) {
    if constexpr (release101)
        GTEST_SKIP() << "no such rule in the older release";
    // The score follows the table mask M of Black king squares from which
    // White wins and the squares F the Black king may step to.
    // Pawn on the 7th (r = 6), White's king in front: Black's king e7 is
    // inside M; with the rook on d1 all its safe squares are in M too.
    const int r = 6;
    expectCases({
        {"Kc8 Rd1 Pc7 ke7 rb2 w", 0, 23 * r + 184},
        // Black's king on the queening square's neighbour: not in M, and
        // none of its safe squares is.
        {"Ka2 Ra1 Pc7 kc8 rh8 w", 0, (23 * r + 92) / 4},
    });
}

TEST(EndgameScore, GeneralRules) {
    expectCases({
        // No pawns and at most a minor piece ahead.
        {"Ke1 Rh1 ke8 ng8 w", 400, 50},        // 593 against 385: scaled
        {"Ke1 Nb1 ke8 pa7 w", 50, -1},         // a lone minor piece cannot win
        {"Ke1 Bc1 ke8 pa7 w", 50, -1},
        {"Ke1 Nb1 Nc1 ke8 bg8 w", 160, 20},    // 770 against 385
        {"Ke1 Ra1 Bc1 ke8 rh8 w", 200, 25},    // rook and bishop against rook
        {"Ke1 Rh1 ke8 ng8 w", -400, 11},      // nor can it when the total favours it
        // The rook pawn with the bishop of the wrong colour.
        {"Ke1 Bc1 Pa2 kb8 w", 400, 0},
        {"Ke1 Bd1 Pa2 kb8 w", 400, 400},
        {"Ke1 Bc1 Pa2 kc8 w", 400, 400},
        {"Ke1 Bc1 Pa2 Pa3 ka7 b", 400, 0},
        {"Ke1 Bc1 Pa2 Pb2 kb8 w", 400, 400},
        {"Ke1 Bd1 Ph2 kg8 w", 400, 0},
        {"Ke1 Bc1 Ph2 kh7 w", 400, 400},
        {"Ke1 Bd1 Be2 Ph2 kh8 w", 400, 0},
        {"Ke1 Bc1 Bd1 Ph2 kh8 w", 400, 700},
        {"Ke1 Bc1 Bb2 Ph2 kh8 w", 400, 700},
        // Bishops of one colour and no pawn at all count as well.
        {"Ke1 Bc1 Be3 ka8 w", 500, 0},
        {"Ke1 Bc1 Be3 kh8 w", 500, 800},
        // Pawnless defender against more than a minor piece's worth extra.
        {"Ke1 Ra1 ke8 w", 600, 900},
        {"Ke1 Qd1 ke8 rh8 w", 600, 900},
        // This rule needs no positive total; turned, the first rule comes first.
        {"Ke1 Qd1 ke8 rh8 b", -30, 270, false},
        {"Ke8 Rd8 ke1 qh1 b", 30, 3, false},
        // Nothing applies.
        {"Ke1 Pa2 Pb2 ke8 w", 150, 150},
        {"Ke1 Ra1 Pa2 ke8 ra8 pb7 w", 150, 150},
    });
}

TEST(EndgameScore, MaterialThreshold) {
    // 3558 in all: White's queen, rook, bishop and pawn against a queen.
    expectCases({
        {"Ke1 Qd1 Ra1 Bc1 Pa2 ke8 qd8 w", 100, 400},
        {"Ke1 Qd1 Ra1 Bc1 Pa2 Pb2 ke8 qd8 w", 100, 100},
        // Far above it even a bare-looking pawnless edge is left alone.
        {"Ke1 Qd1 Qc1 Ra1 ke8 qd8 w", 100, 100},
    });
}

TEST(EndgameScore, HelpersTakeTheSideToMoveAsGiven) {
    // kpkScore and krkpScore read "White to move" directly; Black's cases
    // pass the reversed side to move of the turned board.
    EXPECT_EQ(Evaluate::kpkScore(squareOf("d5"), squareOf("d7"), squareOf("d4"), true), 0);
    EXPECT_EQ(Evaluate::kpkScore(squareOf("d5"), squareOf("d7"), squareOf("d4"), false), 1152);
    EXPECT_EQ(Evaluate::kpkScore(squareOf("e5"), squareOf("e7"), squareOf("e4"), false), 1152);
    // Turned, this is Ke5 Pe4 ke7 with the pawn's side to move when Black is.
    EXPECT_EQ(Evaluate::endgameScore(setup("Kd2 pd5 kd4 w"), 0), -1152);
    EXPECT_EQ(Evaluate::endgameScore(setup("Kd2 pd5 kd4 b"), 0), 0);
}

} // namespace

// Nine pawns weigh as much as a rook in the material identifier. Such a
// position (only a FEN text can set one up) is no rook ending: it goes to the
// general rules instead of a helper that would look for a missing rook.
TEST(EndgameScore, NinePawnsAreNoRook) {
    expectCases({
        {"Kf4 Pb7 Pd7 Pa5 Pb5 Pa4 Pb4 Pc4 Pd4 Pe4 ke8 rd8 pc7 b", 100, 100},
        {"Ke1 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 Pa3 ke8 ph7 w", 100, 100},
    });
}
