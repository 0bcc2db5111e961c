// Move text: typed text read against a few fixed positions must leave the
// position as it was and give either the empty move or a legal move whose own
// text (short and long form) reads back to it. Coordinate text that reads to a
// move must start with that move's coordinate text (a trailing blank is all the
// reader may ignore).

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzzSupport.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

// Positions rich in what move text must tell apart: castling both ways, en
// passant, promotions with and without capture, pieces of one kind reaching
// the same square, checks and mates.
const char* const fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "1k6/8/8/3N1N2/8/3N1N2/R6R/1K6 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64)
        return 0;
    const std::string text = Fuzz::text(data, size);
    for (const char* fen : fens) {
        Position pos = TextIO::fromFEN(fen);
        const Position original = pos;
        const Move m = TextIO::parseMove(pos, text);
        Fuzz::check(Fuzz::samePosition(pos, original), "parseMove changed the position", text);
        if (m == Move())
            continue;
        MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        Fuzz::check(std::find(legal.moves, legal.moves + legal.count, m) != legal.moves + legal.count,
                    "parseMove gave a move that is not legal", text + " in " + fen);
        for (bool longForm : {false, true}) {
            const std::string s = TextIO::moveString(pos, m, longForm);
            Fuzz::check(TextIO::parseMove(pos, s) == m, "move text does not read back to its move",
                        s + " (from " + text + ") in " + fen);
        }
    }

    const Move coord = TextIO::parseUCIMove(text);
    if (!(coord == Move())) {
        const std::string s = TextIO::uciMoveString(coord);
        Fuzz::check(text.compare(0, s.size(), s) == 0, "coordinate text reads to another move",
                    text + " -> " + s);
        Fuzz::check(TextIO::parseUCIMove(s) == coord, "coordinate text does not read back", s);
    }
    return 0;
}
