/*
 * Turns positions and moves into text and back: FEN, algebraic notation in short and long form,
 * the coordinate notation of UCI, and a printable board. Reading a FEN fills an empty position
 * piece by piece, then checks the kings, and only then settles the en-passant square, since that
 * step generates legal moves. Move text is parsed by comparison: the writer produces the text of
 * each legal move and the typed input is matched against those. The coordinate functions need no
 * position, so they know nothing of legality. Bad FEN text throws ChessParseError, whereas
 * unreadable or ambiguous move text gives a default Move.
 */
#include "textio.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "util.h"

namespace {

// The legal moves of pos, in generator order, found on a copy: the caller's
// position is never touched.
MoveGen::MoveList legalMoveList(const Position& pos) {
    Position work(pos);
    return MoveGen::legalMoves(work);
}

// Whether a pawn of the side not to move can have just stepped over ep: the
// square lies on the rank passed by a double step toward the side to move, it
// and the pawn's start square are empty, and the pawn stands beyond it.
// A square read from FEN text that fails this is no en-passant square; left in
// place, the generators would offer a capture onto it and making that move
// would remove whatever stands where the pawn should be.
bool epSquarePossible(const Position& pos, int ep) {
    if (ep < 0 || ep > 63)
        return false;
    const int rank = Position::getY(ep);
    const int start = pos.whiteToMove ? ep + 8 : ep - 8;
    const int pawnSquare = pos.whiteToMove ? ep - 8 : ep + 8;
    const int pawn = pos.whiteToMove ? Piece::BLACK_PAWN : Piece::WHITE_PAWN;
    // The rank test must come first: it keeps start and pawnSquare on the board before they index
    // it. With White to move and ep e6 (44), the rank is 5, start is e7 (52) and the black pawn
    // must stand on e5 (36); for ep 60 start would be 68, past the array.
    return rank == (pos.whiteToMove ? 5 : 2) && pos.board[ep] == Piece::EMPTY &&
           pos.board[start] == Piece::EMPTY && pos.board[pawnSquare] == pawn;
}

// FEN letter by piece code.
constexpr char fenPieceLetters[Piece::nPieceTypes + 1] = " KQRBNPkqrbnp";

// Square 20 gives file 20 & 7 = 4 and rank 20 >> 3 = 2, so "e3" is appended.
void appendSquare(std::string& s, int sq) {
    s += static_cast<char>('a' + (sq & 7));
    s += static_cast<char>('1' + (sq >> 3));
}

// Works for either colour by folding black codes onto white ones. EMPTY falls to the default, and
// its 0 tells the caller to append nothing.
char coordPromotionLetter(int p) {
    switch (Piece::makeWhite(p)) {
    case Piece::WHITE_QUEEN: return 'q';
    case Piece::WHITE_ROOK: return 'r';
    case Piece::WHITE_BISHOP: return 'b';
    case Piece::WHITE_KNIGHT: return 'n';
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- positions

Position TextIO::fromFEN(const std::string& fen) {
    Position pos;
    std::vector<std::string> words;
    splitWords(fen, words);
    if (words.size() < 2)
        throw ChessParseError("Too few spaces");

    // Row and column are kept within -1..8: any value past the board means
    // the same, and so an absurdly long board field cannot overflow them.
    int row = 7;
    // A digit advances col by that many empty squares, so 8 is a legitimate value after a full
    // row. Only placing a piece there is an error. Rows that end early, or are not given, leave
    // their squares empty as the constructor set them.
    int col = 0;
    for (char c : words[0]) {
        int p = Piece::EMPTY;
        switch (c) {
        case '/':
            row = std::max(row - 1, -1);
            col = 0;
            continue;
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
            col = std::min(col + (c - '0'), 8);
            continue;
        case 'K': p = Piece::WHITE_KING; break;
        case 'Q': p = Piece::WHITE_QUEEN; break;
        case 'R': p = Piece::WHITE_ROOK; break;
        case 'B': p = Piece::WHITE_BISHOP; break;
        case 'N': p = Piece::WHITE_KNIGHT; break;
        case 'P': p = Piece::WHITE_PAWN; break;
        case 'k': p = Piece::BLACK_KING; break;
        case 'q': p = Piece::BLACK_QUEEN; break;
        case 'r': p = Piece::BLACK_ROOK; break;
        case 'b': p = Piece::BLACK_BISHOP; break;
        case 'n': p = Piece::BLACK_KNIGHT; break;
        case 'p': p = Piece::BLACK_PAWN; break;
        default: throw ChessParseError("Invalid piece");
        }
        // The bounds are tested here, when a piece is placed, so a trailing '/' that takes row to
        // -1 does no harm unless a piece follows it.
        placeFENPiece(pos, col, row, p);
        col = std::min(col + 1, 8);
    }

    // Only the first letter counts, and anything other than 'w' means Black.
    pos.setWhiteToMove(words[1][0] == 'w');

    int castle = 0;
    if (words.size() > 2) {
        // The bits are ORed together, so the order of the letters and repeats make no difference.
        for (char c : words[2]) {
            switch (c) {
            case 'K': castle |= Position::CASTLE_WHITE_SHORT; break;
            case 'Q': castle |= Position::CASTLE_WHITE_LONG; break;
            case 'k': castle |= Position::CASTLE_BLACK_SHORT; break;
            case 'q': castle |= Position::CASTLE_BLACK_LONG; break;
            case '-': break;
            default: throw ChessParseError("Invalid castling flags");
            }
        }
    }
    pos.setCastleRights(castle);

    // A one-character field other than "-" is an error, but two or more characters that name no
    // square make parseSquare return -1, which simply means no en-passant square.
    if (words.size() > 3 && words[3] != "-") {
        if (words[3].size() < 2)
            throw ChessParseError("Invalid en passant square");
        pos.setEpSquare(parseSquare(words[3]));
    }

    // Both clocks are optional; a FEN of four fields keeps the values the constructor gave them.
    if (words.size() > 4)
        stringToInt(words[4], pos.halfMoveClock);
    if (words.size() > 5)
        stringToInt(words[5], pos.fullMoveNumber);
    // Making moves counts both clocks up; a clock read at the int limit would
    // overflow on the next move, so huge values are held well below it.
    constexpr int maxClock = 1 << 30;
    pos.halfMoveClock = std::min(pos.halfMoveClock, maxClock);
    pos.fullMoveNumber = std::min(pos.fullMoveNumber, maxClock);

    // Exactly one king each is required before the check test and move generation below, which
    // rely on the king squares; those stay at -1 until a king is placed.
    if (BitBoard::popCount(pos.pieceBitboards[Piece::WHITE_KING]) != 1)
        throw ChessParseError("White must have exactly one king");
    if (BitBoard::popCount(pos.pieceBitboards[Piece::BLACK_KING]) != 1)
        throw ChessParseError("Black must have exactly one king");

    // The side that has just moved may not have left its king attacked. The check test looks at
    // the side to move, so the turn is flipped on a copy: with White to move in pos, other asks
    // whether Black's king is in check.
    Position other(pos);
    other.setWhiteToMove(!pos.whiteToMove);
    if (MoveGen::sideToMoveInCheck(other))
        throw ChessParseError("King capture possible");

    // Comes last because it generates legal moves, which depend on the pieces, the turn and both
    // kings being in place.
    fixEnPassant(pos);
    return pos;
}

// Relies on the caller holding row at 7 or below and col at 0 or above, so only the other two
// bounds are tested. Pawns are refused on both end rows, whichever their colour.
void TextIO::placeFENPiece(Position& pos, int col, int row, int p) {
    if (row < 0)
        throw ChessParseError("Too many rows");
    if (col > 7)
        throw ChessParseError("Too many columns");
    if ((p == Piece::WHITE_PAWN || p == Piece::BLACK_PAWN) && (row == 0 || row == 7))
        throw ChessParseError("Pawn on first/last rank");
    pos.setPiece(Position::getSquare(col, row), p);
}

// Keeps the en-passant square only if a legal capture onto it exists. The square is part of the
// hash key, so one that nobody can use would give the position a different key from the same
// position without it.
void TextIO::fixEnPassant(Position& pos) {
    if (pos.epSquare == -1)
        return;
    if (!epSquarePossible(pos, pos.epSquare)) {
        pos.setEpSquare(-1);
        return;
    }
    const MoveGen::MoveList moves = legalMoveList(pos);
    const int pawn = pos.whiteToMove ? Piece::WHITE_PAWN : Piece::BLACK_PAWN;
    // A pawn move to this square must be a capture: the enemy pawn that passed over it stands
    // directly in front of it, so no pawn of the side to move can arrive by a straight step.
    // Pinned pawns are already excluded because the list holds legal moves.
    for (int i = 0; i < moves.count; i++)
        if (moves.moves[i].to == pos.epSquare && pos.board[moves.moves[i].from] == pawn)
            return;
    pos.setEpSquare(-1);
}

std::string TextIO::toFEN(const Position& pos) {
    std::string ret;
    for (int r = 7; r >= 0; r--) {
        int numEmpty = 0;
        for (int c = 0; c < 8; c++) {
            const int p = pos.board[Position::getSquare(c, r)];
            if (p == Piece::EMPTY) {
                numEmpty++;
                continue;
            }
            // A run of empty squares is written as one digit just before the piece that ends it; a
            // run reaching the h-file is written after the loop.
            if (numEmpty > 0) {
                ret += static_cast<char>('0' + numEmpty);
                numEmpty = 0;
            }
            ret += fenPieceLetters[p];
        }
        if (numEmpty > 0)
            ret += static_cast<char>('0' + numEmpty);
        if (r > 0)
            ret += '/';
    }
    ret += pos.whiteToMove ? " w " : " b ";
    // Remembering the length shows afterwards whether any letter was added; if none was, the field
    // must still hold a "-".
    const std::size_t castleStart = ret.size();
    if (pos.castleRights & Position::CASTLE_WHITE_SHORT)
        ret += 'K';
    if (pos.castleRights & Position::CASTLE_WHITE_LONG)
        ret += 'Q';
    if (pos.castleRights & Position::CASTLE_BLACK_SHORT)
        ret += 'k';
    if (pos.castleRights & Position::CASTLE_BLACK_LONG)
        ret += 'q';
    if (ret.size() == castleStart)
        ret += '-';
    ret += ' ';
    ret += pos.epSquare >= 0 ? squareString(pos.epSquare) : "-";
    ret += ' ';
    ret += intToString(pos.halfMoveClock);
    ret += ' ';
    ret += intToString(pos.fullMoveNumber);
    return ret;
}

// Reads only the first two characters and ignores the rest, returning -1 for anything off the
// board. "e3" gives x = 4, y = 2 and so square 20.
int TextIO::parseSquare(const std::string& s) {
    if (s.size() < 2)
        return -1;
    const int x = s[0] - 'a';
    const int y = s[1] - '1';
    if (x < 0 || x > 7 || y < 0 || y > 7)
        return -1;
    return Position::getSquare(x, y);
}

std::string TextIO::squareString(int sq) {
    std::string ret;
    appendSquare(ret, sq);
    return ret;
}

// -------------------------------------------------------------------- moves

std::string TextIO::moveString(const Position& pos, const Move& m, bool longForm) {
    // A copy is needed because moveStringFromList plays the move on the position it is given to
    // tell check from mate.
    Position work(pos);
    const MoveGen::MoveList moves = legalMoveList(work);
    return moveStringFromList(work, m, longForm, moves);
}

// Expects pos as it stands before m. It may play m on pos but takes it back before returning, so
// the caller sees pos unchanged. The list decides how much disambiguation the short form gets, so
// a narrower list can give a shorter text.
std::string TextIO::moveStringFromList(Position& pos, const Move& m, bool longForm,
                                       const MoveGen::MoveList& legalMoves) {
    std::string ret;
    const int p = pos.board[m.from];
    // Castling is recognised by the king's squares alone: from e1 (4) to g1 (6) or c1 (2), from e8
    // (60) to g8 (62) or c8 (58). An ordinary king step never covers two files.
    if (m.from == 4 && p == Piece::WHITE_KING && m.to == 6)
        ret = "O-O";
    else if (m.from == 4 && p == Piece::WHITE_KING && m.to == 2)
        ret = "O-O-O";
    else if (m.from == 60 && p == Piece::BLACK_KING && m.to == 62)
        ret = "O-O";
    else if (m.from == 60 && p == Piece::BLACK_KING && m.to == 58)
        ret = "O-O-O";
    else {
        const int ownPawn = pos.whiteToMove ? Piece::WHITE_PAWN : Piece::BLACK_PAWN;
        // An en-passant capture lands on an empty square, so the board alone would not show it.
        // With epSquare at -1 the second test cannot match.
        const bool isCapture = pos.board[m.to] != Piece::EMPTY ||
                               (p == ownPawn && m.to == pos.epSquare);
        ret += pieceLetter(p);
        if (longForm) {
            appendSquare(ret, m.from);
            ret += isCapture ? 'x' : '-';
        } else {
            if (p == ownPawn) {
                // A pawn has no letter, so its capture is introduced by the file it leaves, as in
                // "exd5".
                if (isCapture)
                    ret += static_cast<char>('a' + Position::getX(m.from));
            } else {
                // Count the legal moves of the same piece kind to the same
                // square, the move itself included.
                int numSameTarget = 0, numSameFile = 0, numSameRank = 0;
                for (int i = 0; i < legalMoves.count; i++) {
                    const Move& other = legalMoves.moves[i];
                    if (other.isEmpty())
                        break;
                    if (pos.board[other.from] != p || other.to != m.to)
                        continue;
                    numSameTarget++;
                    if (Position::getX(other.from) == Position::getX(m.from))
                        numSameFile++;
                    if (Position::getY(other.from) == Position::getY(m.from))
                        numSameRank++;
                }
                // The file is preferred, then the rank, then both. Knights on b1 and f3 that reach
                // d2 share no file: "Nbd2". Rooks on a1 and a5 that reach a3 share one: "R1a3".
                // With queens on a1, a3 and c1 all reaching c3, the a1 queen shares both a file
                // and a rank: "Qa1c3".
                if (numSameTarget > 1) {
                    if (numSameFile > 1) {
                        if (numSameRank > 1)
                            ret += static_cast<char>('a' + Position::getX(m.from));
                        ret += static_cast<char>('1' + Position::getY(m.from));
                    } else {
                        ret += static_cast<char>('a' + Position::getX(m.from));
                    }
                }
            }
            if (isCapture)
                ret += 'x';
        }
        appendSquare(ret, m.to);
        // Written without '=', as in "e8Q"; parseMove drops that sign from its input so that both
        // spellings match.
        if (m.promotion != Piece::EMPTY)
            ret += pieceLetter(m.promotion);
    }

    // Applies to castling too. The replies are generated after the move is made, when the opponent
    // is to move; as the king is in check, having no reply means mate.
    if (MoveGen::givesCheck(pos, m)) {
        UndoInfo ui;
        pos.makeMove(m, ui);
        const MoveGen::MoveList replies = legalMoveList(pos);
        pos.unmakeMove(m, ui);
        ret += replies.count == 0 ? '#' : '+';
    }
    return ret;
}

Move TextIO::parseMove(Position& pos, const std::string& text) {
    std::string input;
    for (char c : text)
        if (c != '=')
            input += c;
    if (input.empty())
        return Move();

    const MoveGen::MoveList allMoves = legalMoveList(pos);
    MoveGen::MoveList moves = allMoves;

    const char mark = input.back();
    // A typed mark is a condition: only moves whose own text ends in the same mark stay in
    // question. So '+' does not match a mating move, and a mark on a quiet move leaves the list
    // empty and the result a default Move.
    if (mark == '+' || mark == '#') {
        moves.clear();
        for (int i = 0; i < allMoves.count; i++) {
            const Move& m = allMoves.moves[i];
            const std::string s = moveStringFromList(pos, m, true, allMoves);
            if (!s.empty() && s.back() == mark)
                moves.moves[moves.count++] = m;
        }
        input = stripCheckMark(input);
    }

    // A move's long and short texts as disambiguated within list, without
    // check mark, in lower case when case is ignored.
    const auto textsOf = [&pos](const Move& m, const MoveGen::MoveList& list, bool ignoreCase) {
        std::string longText = stripCheckMark(moveStringFromList(pos, m, true, list));
        std::string san = stripCheckMark(moveStringFromList(pos, m, false, list));
        if (ignoreCase) {
            longText = lowerCase(longText);
            san = lowerCase(san);
        }
        return std::pair{longText, san};
    };

    // Exact matches, first as typed and then without regard to case; the
    // disambiguation is decided among the moves still in question.
    for (bool ignoreCase : {false, true}) {
        const std::string typed = ignoreCase ? lowerCase(input) : input;
        for (int i = 0; i < moves.count; i++) {
            // Passing the narrowed list lets "Nd2+" succeed when two knights reach d2 but only one
            // gives check.
            const auto [longText, san] = textsOf(moves.moves[i], moves, ignoreCase);
            if (typed == longText || typed == san)
                return moves.moves[i];
        }
    }

    // Unambiguous prefixes, with the texts the full legal list gives.
    for (bool ignoreCase : {false, true}) {
        const std::string typed = ignoreCase ? lowerCase(input) : input;
        int found = -1;
        for (int i = 0; i < moves.count; i++) {
            const auto [longText, san] = textsOf(moves.moves[i], allMoves, ignoreCase);
            // Either text may match, and a move matching in both still counts once. From the
            // initial position "Na" finds Na3 alone, while "N" fits four knight moves. A bare "e8"
            // for a promotion fits all four pieces and is refused.
            if (hasPrefix(longText, typed) || hasPrefix(san, typed)) {
                // A second match ends the search at once, without trying the pass that ignores
                // case, since that could only match more moves.
                if (found >= 0)
                    return Move();
                found = i;
            }
        }
        if (found >= 0)
            return moves.moves[found];
    }
    return Move();
}

std::string TextIO::uciMoveString(const Move& m) {
    // UCI writes the null move as "0000"; without this test it would come out as "a1a1".
    if (m.from == 0 && m.to == 0)
        return "0000";
    return coordMoveString(m);
}

std::string TextIO::coordMoveString(const Move& m) {
    std::string ret;
    appendSquare(ret, m.from);
    appendSquare(ret, m.to);
    if (const char c = coordPromotionLetter(m.promotion))
        ret += c;
    return ret;
}

// Checks only the shape of the text, so the result need not be legal, or even possible, in any
// given position. "0000" gives a default Move because '0' names no file.
Move TextIO::parseUCIMove(const std::string& s) {
    if (s.size() != 4 && s.size() != 5)
        return Move();
    const int from = parseSquare(s.substr(0, 2));
    const int to = parseSquare(s.substr(2, 2));
    if (from < 0 || to < 0)
        return Move();
    int promotion = Piece::EMPTY;
    if (s.size() == 5) {
        // The text does not say who moves, so the promoted piece takes its colour from the target
        // rank: the eighth means White, the first Black. A fifth character with any other target
        // rank is refused.
        bool white;
        if (Position::getY(to) == 7)
            white = true;
        else if (Position::getY(to) == 0)
            white = false;
        else
            return Move();
        switch (s[4]) {
        // A trailing space counts as no promotion; makeColor leaves EMPTY as it is.
        case ' ': break;
        case 'q': promotion = Piece::WHITE_QUEEN; break;
        case 'r': promotion = Piece::WHITE_ROOK; break;
        case 'b': promotion = Piece::WHITE_BISHOP; break;
        case 'n': promotion = Piece::WHITE_KNIGHT; break;
        default: return Move();
        }
        promotion = Piece::makeColor(promotion, white);
    }
    return Move(from, to, promotion, 0);
}

// --------------------------------------------------------------- text board

std::string TextIO::boardString(const Position& pos) {
    static const std::string frame = "    +----+----+----+----+----+----+----+----+\n";
    std::string ret = frame;
    for (int y = 7; y >= 0; y--) {
        ret += "    |";
        for (int x = 0; x < 8; x++) {
            ret += ' ';
            const int p = pos.board[Position::getSquare(x, y)];
            if (p == Piece::EMPTY) {
                // An even x + y is a dark square (a1 is 0 + 0), shown as dots. Each cell is five
                // characters wide, including the leading space and closing bar, to line up with
                // the frame.
                ret += (x + y) % 2 == 0 ? ".. |" : "   |";
            } else {
                ret += Piece::isBlack(p) ? '*' : ' ';
                const std::string letter = pieceLetter(p);
                // pieceLetter returns nothing for a pawn, as move notation wants, so the board
                // supplies the "P" itself.
                ret += letter.empty() ? "P" : letter;
                ret += " |";
            }
        }
        ret += '\n';
        ret += frame;
    }
    return ret;
}

std::string TextIO::pieceLetter(int p) {
    switch (Piece::makeWhite(p)) {
    case Piece::WHITE_KING: return "K";
    case Piece::WHITE_QUEEN: return "Q";
    case Piece::WHITE_ROOK: return "R";
    case Piece::WHITE_BISHOP: return "B";
    case Piece::WHITE_KNIGHT: return "N";
    default: return "";
    }
}

std::string TextIO::stripCheckMark(const std::string& s) {
    if (!s.empty() && (s.back() == '+' || s.back() == '#'))
        return s.substr(0, s.size() - 1);
    return s;
}

std::ostream& operator<<(std::ostream& os, const Position& pos) {
    // Formatting goes through a separate stream so that std::hex does not stay set on the caller's
    // stream and change how it prints later numbers.
    std::ostringstream text;
    text << TextIO::boardString(pos) << (pos.whiteToMove ? "white\n" : "black\n") << std::hex
         << pos.hashKey;
    return os << text.str();
}
