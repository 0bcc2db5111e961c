// The built-in opening book: lines of standard algebraic moves from the
// initial position, White first. A move written with a trailing "?" is played
// through so that the line can go on after it, but it is never offered: it
// answers an opponent's dubious or unwanted choice, or a move order this
// engine does not want to pick itself.
//
// The 1.01 release carried a slightly different list: it lacked the lines
// tagged `current` and had the lines tagged `older` instead.

#include <array>

#include "book.h"

namespace {

// Says which releases take a row, so that one table can serve as the source of both lists. The two
// lists overlap in the rows tagged both, and each of the other tags belongs to exactly one of
// them. Moving a line from one list to the other means changing its tag, not copying its text. A
// new tag would need a decision in carried, whose tests are written as "not the other release's
// tag" and would let it into both lists.
enum class Carried { both, current, older };

// A plain aggregate with constant members, so the whole table can be read during compilation. Rows
// are filled by position, tag first and text second, so the order of the two members must not
// change.
struct TaggedLine {
    // Used only while the list is being selected. The tag is not copied into builtinBookLines, so
    // the book code sees bare move text and cannot tell which rows are particular to a release.
    Carried in;
    // Points to a string literal, which lives as long as the program. That is why the pointer
    // alone can be copied into builtinBookLines, with no copy of the text and no owner to release
    // it. The compiler does not look at the moves: a mistyped one still builds, and at the first
    // book request the whole row is reported and left out, including its correct moves.
    const char* text;
};

// Short aliases that leave the width of a row to its moves. They sit in the unnamed namespace, so
// such brief names cannot clash with those of other source files.
constexpr Carried B = Carried::both;
constexpr Carried C = Carried::current; // not in release 1.01
constexpr Carried O = Carried::older;   // release 1.01 only

// Every unmarked move of a row adds one to that move's count in its position, so a new row also
// makes the shared early moves of its opening likelier. A "?" acts on its own row only: after e4
// e5 Nf3 the first row offers d6, while the three rows with "d6?" add nothing to it. Row order
// matters too, as a position lists its moves in the order they are first met, and the random
// choice walks that order. Where a row is split over two literals, the blank before the closing
// quote must stay, or two moves would merge into one word.
constexpr TaggedLine taggedLines[] = {
    // 1.e4 e5: Philidor and the centre gambits
    {B, "e4 e5 Nf3 d6 d4 exd4 Nxd4 Nf6 Nc3 Be7 Bf4 O-O Qd2 d5 exd5 Nxd5 Nxd5 Qxd5 Nb5 Qe4+"},
    {B, "e4 e5 Nf3 d6? d4 exd4 Qxd4 Nf6 Nc3 Be7 Bg5 Nc6 Bb5 O-O"},
    {B, "e4 e5 Nf3 d6? d4 Nd7 Bc4 c6 Ng5 Nh6 O-O Nb6"},
    {B, "e4 e5 Nf3 d6? d4 exd4 Nxd4 Nf6 Nc3 Be7 Be2 O-O O-O Re8 f4 Bf8"},
    {B, "e4 e5 d4? exd4 Qxd4? Nc6 Qe3 Nf6 Nc3 Bb4 Bd2 O-O O-O-O Re8"},
    {B, "e4 e5 d4? exd4 Nf3? Nc6 Nxd4 Nf6 Nxc6 bxc6 e5 Qe7 Qe2 Nd5 c4 Ba6"},
    {B, "e4 e5 d4? exd4 c3? d5 exd5 Qxd5 Nf3 Nc6 Be2 Nf6"},
    {B, "e4 e5 d4? exd4 c3? d5 exd5 Qxd5 Nf3 Nc6 Be2 Bg4 O-O O-O-O cxd4"},

    // Ruy Lopez
    {B, "e4 e5 Nf3 Nc6 Bb5"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 Nbd2 Bb7 Bc2 Re8 "
        "Nf1 Bf8 Ng3 g6"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Na5 Bc2 c5 d4 Qc7 Nbd2 cxd4 "
        "cxd4 Nc6 Nb3 a5 Be3 a4"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Bb7 d4 Re8 Nbd2 Bf8 a4 h6 "
        "Bc2 exd4 cxd4 Nb4 Bb1 c5"},
    {O, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nd7 d4 Bf6 a4 Bb7"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Be6 d4 Bxb3 axb3"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O d4 Bg4 Be3 exd4 cxd4 Na5 Bc2 "
        "Nc4 Bc1 c5"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d5 exd5 Nxd5 Nxe5 Nxe5 Rxe5 c6 d4 "
        "Bd6 Re1 Qh4 g3 Qh3 Be3 Bg4"},
    {C, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O a4 b4 d4 d6 dxe5 dxe5 Qxd8 Rxd8"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Qe2 b5 Bb3 O-O c3 d5 d3 Bb7 Nbd2 Re8"},
    {C, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 d3 b5 Bb3 d6 a4 Bd7 c3 O-O Nbd2"},
    {C, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O b5 Bb3 Bb7 Re1 Bc5 c3 d6 d4 Bb6"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Nxe4 d4 b5 Bb3 d5 dxe5 Be6 Nbd2 Nc5 c3 d4 Ng5"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 d6 c3 Bd7 d4 Nge7 Bb3 h6 Nbd2 Ng6"},
    {B, "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6? dxc6 O-O f6 d4 exd4 Nxd4 c5 Nb3 Qxd1 Rxd1 Bd6 Na5 b5"},
    {C, "e4 e5 Nf3 Nc6 Bb5 Nf6 O-O Nxe4 d4 Nd6 Bxc6 dxc6 dxe5 Nf5 Qxd8+ Kxd8 Nc3 Ke8 h3 h5"},
    {C, "e4 e5 Nf3 Nc6 Bb5 Nf6 d3 Bc5 c3 O-O O-O d6 h3 Ne7 d4 Bb6 Bd3"},
    {B, "e4 e5 Nf3 Nc6 Bb5 Bc5 c3 Nf6 O-O O-O d4 Bb6 Re1 d6"},
    {B, "e4 e5 Nf3 Nc6 Bb5 f5? d3 fxe4 dxe4 Nf6 O-O Bc5 Nc3 d6"},

    // Italian game and two knights
    {C, "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d3 d6 O-O a6 a4 Ba7 Re1 O-O h3 h6 Nbd2 Re8"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Nxd5 Qb3 Nce7 O-O "
        "O-O Rfe1 c6"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Nf6 d3 Bc5 c3 d6 O-O O-O Bb3 a6 Nbd2 Ba7 h3"},
    {C, "e4 e5 Nf3 Nc6 Bc4 Nf6 d3 Be7 O-O O-O Re1 d6 a4 Na5 Ba2 c5 Nbd2 Nc6"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 d5 exd5 Na5 Bb5+ c6 dxc6 bxc6 Be2 h6 Nf3 e4 Ne5 Bd6 d4"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Nf6 d4 exd4 O-O Nxe4 Re1 d5 Bxd5 Qxd5 Nc3 Qa5 Nxe4 Be6 Neg5 O-O-O Nxe6 "
        "fxe6 Rxe6 Bd6"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Bc5 b4? Bxb4 c3 Ba5 d4 exd4 O-O Nge7 cxd4 d5 exd5 Nxd5"},
    {B, "e4 e5 Nf3 Nc6 Bc4 Be7? d4 d6 d5 Nb8 Bd3 Nf6 c4 O-O"},
    {B, "e4 e5 Bc4? Nf6 d3 c6 Nf3 d5 Bb3 Bd6 Nc3 dxe4 Ng5 O-O Ncxe4 Nxe4 Nxe4 Bf5"},

    // Scotch, four knights, Ponziani
    {B, "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Bc5 Be3 Qf6 c3 Nge7 Bc4 O-O O-O Bb6"},
    {B, "e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6 Nxc6 bxc6 e5 Qe7 Qe2 Nd5 c4 Nb6 Nd2 Qe6 b3 a5 Bb2 Bb4"},
    {B, "e4 e5 Nf3 Nc6 d4 exd4 Bc4? Nf6 e5 d5 Bb5 Ne4 Nxd4 Bd7 Bxc6 bxc6 O-O Bc5"},
    {B, "e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5 Nd4 Ba4 Bc5 Nxe5 O-O Nd3 Bb6 e5 Ne8"},
    {B, "e4 e5 Nf3 Nc6 Nc3 Nf6 d4 exd4 Nxd4 Bb4 Nxc6 bxc6 Bd3 d5 exd5 cxd5 O-O O-O Bg5 c6"},
    {B, "e4 e5 Nf3 Nc6 c3? Nf6 d4 Nxe4 d5 Ne7 Nxe5 Ng6 Bd3 Nxe5 Bxe4 Bc5"},

    // Petroff
    {B, "e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4 d4 d5 Bd3 Nc6 O-O Be7 c4 Nb4 Be2 O-O Nc3 Bf5 a3 Nxc3 bxc3 "
        "Nc6"},
    {B, "e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4 Nc3 Nxc3 dxc3 Be7 Be3 Nc6 Qd2 Be6 O-O-O Qd7"},
    {B, "e4 e5 Nf3 Nf6 d4 Nxe4 Bd3 d5 Nxe5 Nd7 Nxd7 Bxd7 O-O Bd6 c4 c6 cxd5 cxd5 Qh5 O-O Qxd5 Bc6"},

    // Vienna and king's gambit
    {B, "e4 e5 Nc3? Nf6 f4 d5 fxe5 Nxe4 Nf3 Be7 d4 O-O Bd3 f5"},
    {B, "e4 e5 f4? exf4 Nf3 g5 h4 g4 Ne5 Nf6 d4 d6 Nd3 Nxe4 Bxf4 Qe7 Qe2"},
    {B, "e4 e5 f4? exf4 Nf3 d5 exd5 Nf6 Bb5+ c6 dxc6 bxc6 Bc4 Nd5"},

    // Sicilian: Najdorf
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be3 e5 Nb3 Be6 f3 Be7 Qd2 O-O O-O-O Nbd7 g4 b5 g5 "
        "b4"},
    {C, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be3 Ng4 Bg5 h6 Bh4 g5 Bg3 Bg7 h3 Ne5 f3 Nbc6"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bg5 e6 f4 Be7 Qf3 Qc7 O-O-O Nbd7 g4 b5 Bxf6 Nxf6 g5 "
        "Nd7 f5"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bg5 e6 f4 Qb6 Qd2 Qxb2 Rb1 Qa3 f5 Nc6 fxe6 fxe6 Nxc6 "
        "bxc6"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be2 e5 Nb3 Be7 O-O O-O Be3 Be6 Qd2 Nbd7 a4 Rc8"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bc4 e6 Bb3 b5 O-O Be7 Qf3 Qc7 Qg3 O-O Bh6 Ne8"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 f4 e5 Nf3 Nbd7 a4 Be7 Bd3 O-O O-O"},

    // Sicilian: dragon, classical, Scheveningen
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6 Be3 Bg7 f3 O-O Qd2 Nc6 Bc4 Bd7 O-O-O Rc8 Bb3 Ne5 h4 "
        "h5"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6 Be3 Bg7 f3 O-O Qd2 Nc6 O-O-O d5 exd5 Nxd5 Nxc6 bxc6 "
        "Bd4 Bxd4 Qxd4 Qb6"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Bg5 e6 Qd2 a6 O-O-O Bd7 f4 b5 Bxf6 gxf6"},
    {B, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 d6 Bg5 e6 Qd2 Be7 O-O-O O-O Nb3 Qb6 f3 a6"},
    {O, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Be2 e5 Nb3 Be7 O-O O-O Be3 Be6"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Bc4 e6 Be3 Be7 Qe2 a6 O-O-O Qc7 Bb3 O-O g4"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 e6 g4 h6 h4 Nc6 Rg1 h5 gxh5 Nxh5 Bg5 Nf6"},
    {C, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 e6 Be3 a6 f3 b5 Qd2 Nbd7 g4 h6 O-O-O Bb7 h4 b4 Nce2 d5"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be2 e6 O-O Be7 f4 O-O Kh1 Qc7 a4 Nc6 Be3 Re8"},
    {B, "e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nf6 Nc3 d6 Be2 Be7 O-O O-O f4 Nc6 Be3 a6 a4 Qc7 Kh1 Re8"},
    {B, "e4 c5 Nf3 d6 d4 cxd4 Qxd4? Nc6 Bb5 Bd7 Bxc6 Bxc6 Nc3 Nf6 Bg5 e6 O-O-O Be7"},

    // Sicilian: Taimanov, Kan, four knights
    {B, "e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6 Nc3 Qc7 Be3 a6 Qd2 Nf6 O-O-O Bb4 f3 Na5 Nb3 Nxb3+ axb3"},
    {B, "e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6 Nc3 a6 Be2 Qc7 O-O Nf6 Be3 Bb4 Na4 Be7"},
    {B, "e4 c5 Nf3 e6 d4 cxd4 Nxd4 a6 Bd3 Nf6 O-O Qc7 Qe2 d6 c4 g6 Nc3 Bg7 Nf3 O-O"},
    {B, "e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Ndb5 Bb4 a3 Bxc3+ Nxc3 d5 exd5 exd5 Bd3 O-O O-O"},
    {B, "e4 c5 Nf3 e6 d3? Nc6 g3 d5 Nbd2 Nf6 Bg2 Be7 O-O O-O Re1"},

    // Sicilian: 2...Nc6
    {B, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5 Ndb5 d6 Bg5 a6 Na3 b5 Bxf6 gxf6 Nd5 f5 Bd3 Be6 O-O "
        "Bxd5 exd5 Ne7"},
    {C, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5 Ndb5 d6 Bg5 a6 Na3 b5 Nd5 Be7 Bxf6 Bxf6 c3 O-O Nc2 "
        "Bg5"},
    {C, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 e5? Nb5 d6 N1c3 a6 Na3 b5 Nd5 Nge7 c4"},
    {C, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6 c4 Nf6 Nc3 d6 Be2 Nxd4 Qxd4 Bg7 Be3 O-O Qd2 Be6 Rc1 Qa5"},
    {B, "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Qb6? Nb3 Nf6 Nc3 e6 Be3 Qc7 a3 a6 f4 d6 Bd3 b5"},
    {B, "e4 c5 Nf3 Nc6 Bb5 g6 Bxc6 dxc6 d3 Bg7 h3 Nf6 Nc3 O-O Be3 b6 Qd2 e5"},
    {C, "e4 c5 Nf3 Nc6 Bb5 e6 O-O Nge7 Re1 a6 Bf1 d5 exd5 Nxd5 d4 Nf6"},
    {B, "e4 c5 Nf3 d6 Bb5+ Bd7 Bxd7+ Qxd7 c4 Nc6 Nc3 g6 d4 cxd4 Nxd4 Bg7 Be3 Nf6 f3 O-O O-O"},

    // Sicilian: other second moves
    {B, "e4 c5 c3 Nf6 e5 Nd5 d4 cxd4 Nf3 Nc6 cxd4 d6 Bc4 Nb6 Bb5 dxe5 Nxe5 Bd7"},
    {B, "e4 c5 c3 d5 exd5 Qxd5 d4 Nf6 Nf3 e6 Be2 Nc6 O-O cxd4 cxd4 Be7 Nc3 Qd6"},
    {B, "e4 c5 Nc3? Nc6 g3 g6 Bg2 Bg7 d3 d6 Be3 e5 Qd2 Nge7 f4 Nd4 Nf3 exf4 gxf4 O-O O-O"},
    {B, "e4 c5 Nc3 Nc6 f4? g6 Nf3 Bg7 Bb5 Nd4 O-O a6 Bd3 d6"},
    {B, "e4 c5 d4? cxd4 c3? dxc3 Nxc3 Nc6 Nf3 d6 Bc4 e6 O-O Nf6 Qe2 Be7 Rd1 e5"},

    // French
    {B, "e4 e6 d4 d5 Nc3 Bb4 e5 c5 a3 Bxc3+ bxc3 Ne7 Qg4 Qc7 Qxg7 Rg8 Qxh7 cxd4 Ne2 Nbc6 f4 Bd7 "
        "Qd3 dxc3"},
    {B, "e4 e6 d4 d5 Nc3 Bb4 e5 c5 a3 Bxc3+ bxc3 Ne7 Nf3 Qa5 Bd2 Nbc6 Be2 Bd7 O-O c4"},
    {B, "e4 e6 d4 d5 Nc3 Nf6 Bg5 Be7 e5 Nfd7 Bxe7 Qxe7 f4 O-O Nf3 c5 Qd2 Nc6 O-O-O c4"},
    {B, "e4 e6 d4 d5 Nc3 Nf6 e5 Nfd7 f4 c5 Nf3 Nc6 Be3 cxd4 Nxd4 Bc5 Qd2 O-O O-O-O a6"},
    {B, "e4 e6 d4 d5 Nc3 Nf6 Bg5 dxe4 Nxe4 Be7 Bxf6 Bxf6 Nf3 Nd7 c3 O-O Qc2 c5"},
    {B, "e4 e6 d4 d5 Nc3 dxe4 Nxe4 Nd7 Nf3 Ngf6 Nxf6+ Nxf6 c3 c5 Ne5 a6 Be3"},
    {B, "e4 e6 d4 d5 Nd2 c5 exd5 Qxd5 Ngf3 cxd4 Bc4 Qd6 O-O Nf6 Nb3 Nc6 Nbxd4 Nxd4 Nxd4 a6"},
    {B, "e4 e6 d4 d5 Nd2 Nf6 e5 Nfd7 Bd3 c5 c3 Nc6 Ne2 cxd4 cxd4 f6 exf6 Nxf6 Nf3 Bd6 O-O"},
    {B, "e4 e6 d4 d5 e5 c5 c3 Nc6 Nf3 Qb6 a3 c4 Nbd2 Na5 Be2 Bd7 O-O Ne7"},
    {B, "e4 e6 d4 d5 e5 c5 c3 Nc6 Nf3 Bd7 Be2 Nge7 Na3 cxd4 cxd4 Nf5 Nc2 Qb6 O-O"},
    {B, "e4 e6 d4 d5 exd5? exd5 Nf3 Nf6 Bd3 Bd6 O-O O-O Bg5 Bg4 Nbd2 Nbd7 c3 c6 Qc2 Qc7"},
    {B, "e4 e6 d3? d5 Nd2 Nf6 Ngf3 c5 g3 Nc6 Bg2 Be7 O-O O-O Re1 b5"},

    // Caro-Kann
    {B, "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5 Ng3 Bg6 h4 h6 Nf3 Nd7 h5 Bh7 Bd3 Bxd3 Qxd3 e6 Bd2 Ngf6 "
        "O-O-O Be7"},
    {B, "e4 c6 d4 d5 Nd2 dxe4 Nxe4 Bf5 Ng3 Bg6 h4 h6 Nf3 Nd7 h5 Bh7 Bd3 Bxd3 Qxd3 Ngf6"},
    {B, "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nd7 Ng5 Ngf6 Bd3 e6 N1f3 Bd6 Qe2 h6 Ne4 Nxe4 Qxe4 Nf6 Qe2 b6"},
    {B, "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nf6 Nxf6+ exf6 c3 Bd6 Bd3 O-O Qc2 Re8+ Ne2 h6"},
    {O, "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nf6 Nxf6+ gxf6 c3 Bf5 Nf3 e6 g3"},
    {B, "e4 c6 d4 d5 e5 Bf5 Nf3 e6 Be2 c5 Be3 Nd7 O-O Ne7 c4 dxc4 Na3"},
    {C, "e4 c6 d4 d5 e5 Bf5 Nf3 e6 Be2 Nd7 O-O Bg6 Nbd2 Nh6 Nb3 Nf5"},
    {B, "e4 c6 d4 d5 e5 c5? dxc5 e6 Be3 Nd7 Bb5 a6 Bxd7+ Bxd7 Nf3"},
    {B, "e4 c6 d4 d5 exd5 cxd5 c4 Nf6 Nc3 e6 Nf3 Be7 cxd5 Nxd5 Bd3 Nc6 O-O O-O Re1 Bf6"},
    {B, "e4 c6 c4 d5 exd5 cxd5 cxd5 Nf6 Nc3 Nxd5 Nf3 Nc6 d4"},
    {B, "e4 c6 d4 d5 exd5? cxd5 Bd3 Nc6 c3 Nf6 Bf4 Bg4 Qb3 Qd7 Nd2 e6 Ngf3 Bd6 Bxd6 Qxd6"},
    {B, "e4 c6 Nc3? d5 Nf3? Bg4 h3 Bxf3 Qxf3 e6 d4 Nf6 Bd3 dxe4 Nxe4 Nxe4 Qxe4 Nd7 c3 Nf6 Qe2 Bd6"},

    // Pirc and modern defences
    {B, "e4 d6? d4 Nf6 Nc3 g6 Be3 c6 Qd2 b5 f3 Nbd7 g4 h6 h4 e5"},
    {B, "e4 d6? d4 Nf6 Nc3 g6 f4 Bg7 Nf3 O-O Bd3 Na6 O-O c5 d5 Rb8"},
    {B, "e4 d6 d4 Nf6 Nc3 g6 Nf3 Bg7 Be2 O-O O-O c6 a4 Nbd7 h3 e5"},
    {B, "e4 g6? d4 Bg7 Nc3 d6 Be3 a6 Qd2 Nd7 f4 b5 Nf3 Bb7 Bd3 c5"},

    // Alekhine, Scandinavian and rarer replies
    {B, "e4 Nf6? e5 Nd5 d4 d6 Nf3 Bg4 Be2 e6 O-O Be7 c4 Nb6 h3 Bh5 exd6 cxd6 Nc3 O-O Be3 d5"},
    {B, "e4 Nf6 e5 Nd5 d4 d6 c4 Nb6 f4? dxe5 fxe5 Nc6 Be3 Bf5 Nc3 e6 Nf3 Be7 d5 exd5 cxd5 Nb4"},
    {B, "e4 d5? exd5 Qxd5 Nc3 Qa5 d4 Nf6 Nf3 c6 Bc4 Bf5 Bd2 e6 O-O Bb4 Ne5 Nbd7 Nxd7 Nxd7"},
    {B, "e4 d5? exd5 Nf6 d4 Nxd5 c4 Nb6 Nf3 g6 Nc3 Bg7 h3 O-O Be3 Nc6"},
    {B, "e4 Nc6? d4 d5 e5 Bf5 Nf3 e6 c3 Nge7"},
    {B, "e4 b6? d4 Bb7 Bd3 e6 Nf3 c5 c3 Nf6 Qe2"},

    // Queen's gambit declined
    {B, "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6 Be2 Bb7 Bxf6 Bxf6 cxd5 exd5 b4 c5"},
    {B, "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 Nbd7 Rc1 c6 Bd3 dxc4 Bxc4 Nd5 Bxe7 Qxe7 O-O Nxc3 "
        "Rxc3 e5"},
    {B, "d4 d5 c4 e6 Nc3 Nf6 cxd5 exd5 Bg5 Be7 e3 O-O Bd3 Nbd7 Qc2 Re8 Nge2 Nf8 O-O c6 f3"},
    {B, "d4 d5 c4 e6 Nf3 Nf6 Nc3 Be7 Bf4 O-O e3 c5 dxc5 Bxc5 Qc2 Nc6 a3 Qa5 Rd1 Re8"},
    {B, "d4 d5 c4 e6 Nc3 c6 e4? dxe4 Nxe4 Bb4+ Bd2 Qxd4 Bxb4 Qxe4+ Be2 Na6"},
    {O, "d4 d5 c4 e6 Nc3 c5 cxd5 exd5 Nf3 Nc6 g3 Nf6 Bg2 Be7 O-O O-O Bg5 cxd4 Nxd4 h6"},
    {B, "d4 Nf6 c4 e6 Nf3 d5 Nc3 Bb4 Bg5 dxc4 e4 c5 Bxc4 cxd4 Nxd4 Bxc3+ bxc3 Qa5"},
    {B, "d4 Nf6 c4 e6 Nf3 d5 Nc3 c5 cxd5 Nxd5 e4 Nxc3 bxc3 cxd4 cxd4 Bb4+ Bd2 Bxd2+ Qxd2 O-O Bc4 "
        "Nc6 O-O b6"},

    // Slav and queen's gambit accepted
    {B, "d4 d5 c4 c6 Nf3 Nf6 Nc3 e6 e3 Nbd7 Bd3 dxc4 Bxc4 b5 Bd3 Bb7 O-O a6 e4 c5 d5 Qc7"},
    {B, "d4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4 a4 Bf5 e3 e6 Bxc4 Bb4 O-O O-O Qe2 Nbd7 e4 Bg6 Bd3 Bh5"},
    {B, "d4 d5 c4 c6 cxd5? cxd5 Nc3 Nf6 Bf4 Nc6 e3 Bf5 Nf3 e6 Bb5 Bb4 Ne5 Qa5"},
    {B, "d4 d5 c4 dxc4 Nf3 Nf6 e3 e6 Bxc4 c5 O-O a6 dxc5 Bxc5 Qxd8+ Kxd8 Nbd2 Nbd7"},
    {B, "d4 d5 c4 dxc4 e4 e5 Nf3 exd4 Bxc4 Nc6 O-O Be6 Bxe6 fxe6 Qb3 Qd7 Qxb7 Rb8 Qa6 Nf6"},
    {B, "d4 d5 c4 Nc6? Nf3 Bg4 cxd5 Bxf3 gxf3 Qxd5 e3 e5 Nc3 Bb4 Bd2 Bxc3 bxc3 Qd6"},

    // Nimzo-Indian, queen's Indian, Catalan
    {B, "d4 Nf6 c4 e6 Nc3 Bb4 e3 O-O Bd3 d5 Nf3 c5 O-O Nc6 a3 Bxc3 bxc3 dxc4 Bxc4 Qc7"},
    {B, "d4 Nf6 c4 e6 Nc3 Bb4 Qc2 O-O a3 Bxc3+ Qxc3 b6 Bg5 Bb7 f3 h6 Bh4 d5 e3 Nbd7"},
    {B, "d4 Nf6 c4 e6 Nc3 Bb4 Qc2 d5 a3 Bxc3+ Qxc3 Ne4 Qc2 c5 dxc5 Nc6 cxd5 exd5 Nf3 Bf5"},
    {B, "d4 Nf6 c4 e6 Nf3 b6 g3 Ba6 b3 Bb4+ Bd2 Be7 Bg2 c6 Bc3 d5 Ne5 Nfd7 Nxd7 Nxd7 Nd2 O-O O-O"},
    {O, "d4 Nf6 c4 e6 Nf3 b6 g3 Bb7 Bg2 Be7 O-O O-O Nc3 Ne4 Qc2 Nxc3 Qxc3 c5"},
    {B, "d4 Nf6 c4 e6 g3 d5 Bg2 Be7 Nf3 O-O O-O dxc4 Qc2 a6 Qxc4 b5 Qc2 Bb7 Bd2 Nbd7"},
    {C, "d4 Nf6 c4 e6 g3 d5 Nf3 dxc4 Bg2 c5 O-O Nc6 Qa4 Bd7 Qxc4 b5 Qd3 Rc8 dxc5 Bxc5"},

    // King's Indian and Grünfeld
    {B, "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5 O-O Nc6 d5 Ne7 Ne1 Nd7 Be3 f5 f3 f4 Bf2 g5"},
    {B, "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 f3 O-O Be3 e5 d5 Nh5 Qd2 f5 O-O-O Nd7"},
    {B, "d4 Nf6 c4 g6 Nf3 Bg7 g3 O-O Bg2 d6 O-O Nbd7 Nc3 e5 e4 c6 h3 Qb6"},
    {B, "d4 Nf6 c4 g6 Nc3 d5 cxd5 Nxd5 e4 Nxc3 bxc3 Bg7 Nf3 c5 Be3 Qa5 Qd2 O-O Rc1 cxd4 cxd4 Qxd2+ "
        "Kxd2"},
    {C, "d4 Nf6 c4 g6 Nc3 d5 Nf3 Bg7 Qb3 dxc4 Qxc4 O-O e4 Bg4 Be3 Nfd7 Qb3 Nb6"},

    // Benoni, Benko, Budapest, Dutch
    {B, "d4 Nf6 c4 c5? d5 e6 Nc3 exd5 cxd5 d6 e4 g6 Nf3 Bg7 Be2 O-O O-O Re8 Nd2 Na6"},
    {B, "d4 Nf6 c4 c5 d5 b5? cxb5 a6 bxa6 g6 Nc3 Bxa6 e4 Bxf1 Kxf1 d6 g3 Bg7 Kg2 O-O Nf3 Nbd7"},
    {B, "d4 Nf6 c4 e5? dxe5 Ng4 Bf4 Nc6 Nf3 Bb4+ Nbd2 Qe7 e3 Ngxe5 Nxe5 Nxe5 Be2 O-O O-O"},
    {B, "d4 f5? g3 Nf6 Bg2 g6 Nf3 Bg7 O-O O-O c4 d6 Nc3 Qe8 d5 a5"},
    {B, "d4 f5? c4 Nf6 g3 e6 Bg2 d5 Nf3 c6 O-O Bd6 b3 Qe7 Ne5 O-O"},

    // Queen's pawn systems without an early c4
    {C, "d4 d5 Bf4? Nf6 e3 c5 Nf3 Nc6 c3 Qb6 Qb3 c4 Qc2 Bf5 Qc1 e6"},
    {B, "d4 d5 Nf3 Nf6 e3? e6 Bd3 c5 c3 Nc6 Nbd2 Bd6 O-O O-O dxc5 Bxc5 e4 Qc7"},
    {B, "d4 Nf6 Nf3 e6 Bg5? c5 e3 h6 Bh4 b6 Nbd2 Be7 c3 Bb7"},
    {B, "d4 Nf6 Bg5? Ne4 Bf4 c5 f3 Qa5+ c3 Nf6 d5 Qb6 e4 d6"},

    // English opening
    {B, "c4 e5 Nc3 Nf6 Nf3 Nc6 g3 d5 cxd5 Nxd5 Bg2 Nb6 O-O Be7 d3 O-O a3 Be6 b4"},
    {B, "c4 e5 Nc3 Nf6 g3 d5 cxd5 Nxd5 Bg2 Nb6 Nf3 Nc6 O-O Be7 a3 O-O b4 Be6 Rb1 f6"},
    {B, "c4 e5 g3 Nf6 Bg2 d5 cxd5 Nxd5 Nc3 Nb6 Nf3 Nc6 O-O Be7 d3 O-O Be3 Be6 Rc1"},
    {B, "c4 e5 Nc3 Nc6 g3 g6 Bg2 Bg7 e3 d6 Nge2 Nge7 d3 O-O O-O Be6 Nd5 Qd7"},
    {B, "c4 e5 Nc3 Nf6 Nf3 Nc6 d4 exd4 Nxd4 Bb4 Bg5? h6 Bh4 Bxc3+ bxc3 Ne5"},
    {B, "c4 c5 Nf3 Nf6 Nc3 Nc6 g3 g6 Bg2 Bg7 O-O O-O d4 cxd4 Nxd4 Nxd4 Qxd4 d6 Qd3 a6"},
    {C, "c4 c5 Nf3 Nf6 Nc3 e6 g3 b6 Bg2 Bb7 O-O Be7 d4 cxd4 Qxd4 d6 Rd1 a6 b3 Nbd7 e4 Qb8"},
    {B, "c4 e6 Nc3 d5 d4 Nf6 cxd5 exd5 Bg5 c6 e3 Be7 Qc2 Nbd7 Bd3 O-O Nge2 Re8"},
    {B, "c4 Nf6 Nc3 e6 e4? d5 e5 d4 exf6 dxc3 bxc3 Qxf6 d4 c5 Nf3 h6"},
    {O, "c4 Nf6 Nc3 e6 Nf3 b6 e4 Bb7 Bd3 d6 O-O Nbd7"},
    {B, "c4 Nf6 Nc3 e5 Nf3 Nc6 e3 Bb4 Qc2 O-O Nd5 Re8 Qf5 d6 Nxf6+ gxf6 Qh5"},
    {B, "c4 Nf6 Nc3 d5 cxd5 Nxd5 g3 g6 Bg2 Nxc3 bxc3 Bg7 Rb1 Nd7 Nf3 O-O O-O c5"},
    {B, "c4 c6 Nf3 d5 e3 Nf6 Nc3 e6 b3 Nbd7 Bb2 Bd6 Qc2 O-O"},
    {B, "c4 g6 Nc3 Bg7 g3 c5 Bg2 Nc6 a3 e6 Rb1 a5 e3 Nge7"},
    {B, "c4? f5 Nf3 Nf6 g3 e6 Bg2 Be7 O-O O-O Nc3 d6 d4 Qe8"},

    // Reti and other knight openings
    {B, "Nf3 d5 g3 Nf6 Bg2 c6 O-O Bg4 c4 e6 cxd5 exd5 d3 Nbd7 Nc3 Be7"},
    {B, "Nf3 Nf6 c4 g6 b4 Bg7 Bb2 O-O g3 d6 Bg2 e5 d3"},
    {B, "Nf3? d5 d4 Nf6 c4 e6 Nc3 Be7 Bg5 O-O e3 h6 Bh4 b6"},
    {B, "Nf3? Nf6 c4 e6 Nc3 d5 d4 Be7 Bf4 O-O e3 c5 dxc5 Bxc5"},
    {B, "Nf3? c5 c4 Nc6 Nc3 e5 g3 g6 Bg2 Bg7 O-O Nge7 d3 O-O"},
    {B, "Nf3? d5 c4 d4 e3 Nc6 exd4 Nxd4 Nxd4 Qxd4 Nc3 Nf6 d3 e5 Be3 Qd7"},
    {B, "Nf3? Nf6 g3 g6 Bg2 Bg7 O-O O-O d3 d6 e4 e5 Nc3 Nc6"},
    {B, "Nf3? f5 d4 Nf6 g3 e6 Bg2 d5 O-O Bd6 c4 c6 b3 Qe7"},
    {B, "Nf3? d5 e3 Nf6 b3 e6 Bb2 Be7 c4 O-O Nc3 c5 cxd5 Nxd5"},
    {B, "Nc3? d5 e4 d4 Nce2 e5 Ng3 Be6 c3 c5"},
    {B, "Nc3? Nf6 e4 e5 Nf3 Nc6 Bb5 Bb4 O-O O-O d3 d6 Bg5 Bxc3 bxc3 Qe7"},
    {B, "Nc3? c5 e4 Nc6 g3 g6 Bg2 Bg7 d3 d6 f4 e6 Nf3 Nge7 O-O O-O"},
    {B, "Nc3? d5 d4 Nf6 Bg5 Nbd7 f3 c6 e4 dxe4 fxe4 e5"},
    {B, "Nc3? e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6 Nxc6 bxc6 e4 Bb4 Bd3 d5"},

    // Flank openings
    {B, "g3 d5 Bg2 Nf6 Nf3 c6 O-O Bg4 d3 Nbd7 Nbd2 e5 e4 dxe4 dxe4 Bc5"},
    {B, "g3? e5 Bg2 d5 d3 Nf6 Nf3 Nc6 O-O Be7 c4 O-O cxd5 Nxd5"},
    {C, "g3? g6 Bg2 Bg7 c4 c5 Nc3 Nc6 a3 a6 Rb1 Rb8 b4 cxb4 axb4 b5"},
    {B, "g3? Nf6 Bg2 d5 Nf3 e6 O-O Be7 d3 O-O Nbd2 c5 e4 Nc6"},
    {B, "g3? d5 Nf3 c5 Bg2 Nc6 O-O e5 d3 Nf6 e4 dxe4 dxe4 Qxd1 Rxd1"},
    {B, "f4 d5 Nf3 Nf6 e3 g6 Be2 Bg7 O-O O-O d3 c5 Qe1 Nc6"},
    {B, "f4 Nf6 Nf3 g6 g3 Bg7 Bg2 O-O O-O d6 d3 c5 Qe1 Nc6 e4"},
    {B, "f4? e5 fxe5 d6 exd6 Bxd6 Nf3 g5 d4 g4 Ne5"},
    {B, "f4? d5 Nf3 g6 e3 Bg7 Be2 Nf6 O-O O-O d3 c5 Qe1 Nc6"},
    {B, "b3? e5 Bb2 Nc6 e3 d5 Bb5 Bd6 f4 Qh4+ g3 Qe7"},
    {B, "b3? e6 Bb2 Nf6 e3 c5 Nf3 Be7 d4 O-O Bd3 d5 O-O Nc6"},
};

// The single place that decides whether a row belongs to the list being built. Both carriedCount
// and makeBookLines ask it, so the number of rows counted and the number copied cannot differ.
// Rows tagged both pass in either release. The function is not a template, so the branch that is
// not chosen must still compile.
constexpr bool carried(Carried in) {
    // The older release's list differs only in the tagged lines.
    if constexpr (release101)
        return in != Carried::current;
    else
        return in != Carried::older;
}

// Runs during compilation and finds the size the list really has, without building it. It exists
// for the assertion below: book.h has to state the array size for code that never sees this table,
// so that number is written by hand and needs something to compare it with.
constexpr int carriedCount() {
    int n = 0;
    for (const TaggedLine& line : taggedLines)
        if (carried(line.in))
            n++;
    // 168 rows are tagged both, 19 current and 6 older, so the result is 168 + 19 = 187, or 168 +
    // 6 = 174 for release 1.01.
    return n;
}

// Stops the build when the table and the number in book.h drift apart. A new row tagged both
// raises both numbers there, to 188 and 175, while a current or older row raises only its own.
// Each build tests only its own release, so a wrong number for the other one shows up when that
// release is built. With too small a number the copy below would run past the array; with too
// large a number, null pointers would fill the gap and the list would simply end early.
static_assert(carriedCount() == builtinBookLineCount, "book line count of this release");

// Copies the text pointers of the carried rows into an array that needs no tags. The size is one
// more than the number of lines, to leave room for the null pointer that ends the list. Readers
// such as createBinBook get only a pointer to the first element and no length, so that null is
// their only sign to stop.
constexpr std::array<const char*, builtinBookLineCount + 1> makeBookLines() {
    // The empty braces set every element to null. They are needed as well as tidy: before C++20 a
    // constexpr function may not declare a variable without initializing it.
    std::array<const char*, builtinBookLineCount + 1> lines{};
    // The next free slot. It advances only for carried rows, so after the loop it equals
    // builtinBookLineCount, the index of the last element.
    int n = 0;
    // Keeps the table's order and closes the gaps left by skipped rows, so a slot number is not a
    // row number. The thirteenth row is tagged older: release 1.01 puts it in slot 12 and the next
    // row in slot 13, while the other list has that next row in slot 12. The index in a "Book
    // parse error" message is such a slot number, so count only the carried rows when looking for
    // the line.
    for (const TaggedLine& line : taggedLines)
        if (carried(line.in))
            lines[n++] = line.text;
    lines[n] = nullptr;
    return lines;
}

} // namespace

// A constexpr variable would normally be private to this source file. It is visible to the rest of
// the program because book.h, included above, has already declared it extern, so that include must
// stay and the two types must match. The value is computed during compilation, so the list is
// complete before any start-up code runs, and a book request made from another file's initializer
// would still find it filled.
constexpr std::array<const char*, builtinBookLineCount + 1> builtinBookLines = makeBookLines();
