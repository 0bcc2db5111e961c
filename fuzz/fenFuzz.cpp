// FEN text: whatever the reader accepts must write back to a FEN that reads
// to the same position, and the position must hold up under the move
// machinery: generated moves make and unmake back to the same position with
// keys that match a fresh computation, the legality and check tests agree
// with making the move, the capture, check and evasion generators hold the
// moves they promise, move text reads back to its move, and the evaluation
// runs on a material record of the position's own. Anything else the reader
// does with bad text must be a ChessParseError.

#include <algorithm>
#include <cstdint>
#include <string>

#include "chessParseError.h"
#include "evaluate.h"
#include "fuzzSupport.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"

namespace {

bool contains(const MoveGen::MoveList& list, const Move& m) {
    return std::find(list.moves, list.moves + list.count, m) != list.moves + list.count;
}

bool isCapture(const Position& pos, const Move& m) {
    const bool pawn = pos.board[m.from] == Piece::WHITE_PAWN || pos.board[m.from] == Piece::BLACK_PAWN;
    return pos.board[m.to] != Piece::EMPTY || (pawn && m.to == pos.epSquare);
}

bool isQueenOrKnightPromotion(const Move& m) {
    return m.promotion == Piece::WHITE_QUEEN || m.promotion == Piece::BLACK_QUEEN ||
           m.promotion == Piece::WHITE_KNIGHT || m.promotion == Piece::BLACK_KNIGHT;
}

bool isCastling(const Position& pos, const Move& m) {
    const bool king = pos.board[m.from] == Piece::WHITE_KING || pos.board[m.from] == Piece::BLACK_KING;
    return king && (m.to - m.from == 2 || m.from - m.to == 2);
}

// Whether the side that just moved left its own king attacked.
bool moverInCheck(const Position& after) {
    return after.whiteToMove
               ? MoveGen::attackedByWhite(after, after.blackKingSquare, after.occupied())
               : MoveGen::attackedByBlack(after, after.whiteKingSquare, after.occupied());
}

// The material record an evaluation used must be the position's own; one
// built for other material under the same identifier scores it wrongly.
void checkMaterialRecord(const Evaluate& eval, const Position& pos, const std::string& text) {
    Evaluate::MaterialEntry own{};
    Evaluate::buildMaterialEntry(pos, own);
    Fuzz::check(eval.materialEntry->score == own.score, "the evaluation read another material's record",
                text);
}

void checkMoves(Position& pos, const std::string& fen) {
    const Position original = pos;
    const bool inCheck = MoveGen::sideToMoveInCheck(pos);
    MoveGen::MoveList pseudo;
    MoveGen::pseudoLegalMoves(pos, pseudo);
    MoveGen::MoveList legal;
    MoveGen::MoveList captures, capturesAndChecks, evasions;
    MoveGen::captures(pos, captures);
    MoveGen::capturesAndChecks(pos, capturesAndChecks);
    if (inCheck)
        MoveGen::checkEvasions(pos, evasions);
    Evaluate eval;

    for (int i = 0; i < pseudo.count; i++) {
        const Move m = pseudo.moves[i];
        const std::string text = TextIO::uciMoveString(m) + " in " + fen;
        const bool legalByTest = MoveGen::isLegal(pos, m, inCheck);
        Fuzz::check(Fuzz::samePosition(pos, original), "isLegal changed the position", text);
        const bool givesCheck = MoveGen::givesCheck(pos, m);
        const bool capture = isCapture(pos, m);
        const bool castling = isCastling(pos, m);

        UndoInfo u;
        pos.makeMove(m, u);
        Fuzz::check(pos.hashKey == pos.computeHash(), "made move leaves a wrong key", text);
        const bool legalByMaking = !moverInCheck(pos);
        Fuzz::check(legalByTest == legalByMaking, "isLegal disagrees with making the move", text);
        if (legalByMaking) {
            Fuzz::check(givesCheck == MoveGen::sideToMoveInCheck(pos),
                        "givesCheck disagrees with making the move", text);
            eval.evaluatePosition(pos);
            checkMaterialRecord(eval, pos, text);
        }
        pos.unmakeMove(m, u);
        Fuzz::check(Fuzz::samePosition(pos, original), "unmake does not restore the position", text);
        if (!legalByMaking)
            continue;
        legal.moves[legal.count++] = m;

        const bool promotionKept = m.promotion == Piece::EMPTY || isQueenOrKnightPromotion(m);
        if ((capture && promotionKept) || isQueenOrKnightPromotion(m))
            Fuzz::check(contains(captures, m), "a capture is missing from captures", text);
        if (promotionKept && (capture || isQueenOrKnightPromotion(m) || castling || givesCheck))
            Fuzz::check(contains(capturesAndChecks, m),
                        "a capture or check is missing from capturesAndChecks", text);
        if (inCheck)
            Fuzz::check(contains(evasions, m), "a legal move is missing from checkEvasions", text);
    }

    MoveGen::MoveList kept = pseudo;
    MoveGen::keepLegal(pos, kept);
    Fuzz::check(kept.count == legal.count && std::equal(legal.moves, legal.moves + legal.count, kept.moves),
                "keepLegal keeps other moves than the legality test", fen);

    // Move text of every legal move reads back to that move.
    for (int i = 0; i < legal.count; i++) {
        const Move m = legal.moves[i];
        for (bool longForm : {false, true}) {
            const std::string s = TextIO::moveStringFromList(pos, m, longForm, legal);
            Fuzz::check(s == TextIO::moveString(pos, m, longForm),
                        "move text depends on how it was asked for", s + " in " + fen);
            const Move back = TextIO::parseMove(pos, s);
            Fuzz::check(back == m, "move text does not read back to its move", s + " in " + fen);
            Fuzz::check(Fuzz::samePosition(pos, original), "parseMove changed the position", s);
        }
        Fuzz::check(TextIO::parseUCIMove(TextIO::uciMoveString(m)) == m,
                    "coordinate text does not read back", TextIO::uciMoveString(m));
    }
    eval.evaluatePosition(pos);
    checkMaterialRecord(eval, pos, fen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256)
        return 0;
    Position pos;
    try {
        pos = TextIO::fromFEN(Fuzz::text(data, size));
    } catch (const ChessParseError&) {
        return 0;
    }
    const std::string fen = TextIO::toFEN(pos);
    Fuzz::check(pos.hashKey == pos.computeHash(), "the FEN reader leaves a wrong key", fen);
    Position again;
    try {
        again = TextIO::fromFEN(fen);
    } catch (const ChessParseError&) {
        Fuzz::check(false, "the written FEN is refused", fen);
    }
    Fuzz::check(TextIO::toFEN(again) == fen, "FEN does not survive a second round trip", fen);
    Fuzz::check(Fuzz::samePosition(pos, again), "the written FEN reads to another position", fen);
    checkMoves(pos, fen);
    return 0;
}
