/*
 * Tests the opening book along its whole path: a line of SAN moves is encoded to two-byte codes, a
 * build turns the lines into a table from position hash to entries, and a request draws one entry
 * by weight. Table, move count and generator are static members of Book, so they are shared by its
 * objects and the fixture calls staticInitialize around each test. A test that needs known draws
 * must set the seed after the build, which reseeds. Expected moves come from TextIO, and the
 * built-in lines are also replayed as text to check the table against them.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book.h"
#include "globals.h"
#include "moveGen.h"
#include "position.h"
#include "textio.h"
#include "util.h"

namespace {

// Every test starts from the state the program starts in: no table yet.
class BookTest : public ::testing::Test {
protected:
    // A table outlives the Book that built it, and a second build keeps the table it finds, so
    // without this reset a test would see the lines of the one before. TearDown does the same for
    // whatever runs next.
    void SetUp() override { Book::staticInitialize(); }
    void TearDown() override { Book::staticInitialize(); }
};

Position startPos() { return TextIO::fromFEN(startPositionFEN); }

// The position after playing the given SAN moves from the initial position.
Position after(const std::string& moves) {
    Position pos = startPos();
    std::vector<std::string> words;
    splitWords(moves, words);
    for (std::string w : words) {
        if (w.back() == '?') // a line of the book, marks and all
            w.pop_back();
        Move m = TextIO::parseMove(pos, w);
        EXPECT_FALSE(m.isEmpty()) << w << " in " << moves;
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    return pos;
}

Move san(const std::string& moves, const std::string& move) {
    Position pos = after(moves);
    return TextIO::parseMove(pos, move);
}

// Uses find, because operator[] would insert an empty list for an unknown position and so change
// the table under test. A missing key and an empty list look the same to the caller.
std::vector<BookEntry> entriesOf(const Position& pos) {
    auto it = Book::bookTable.find(pos.hashKey);
    return it == Book::bookTable.end() ? std::vector<BookEntry>() : it->second;
}

std::vector<int> bytesOf(const std::vector<std::int8_t>& bin) {
    return std::vector<int>(bin.begin(), bin.end());
}

std::vector<std::string> builtinLines() {
    std::vector<std::string> lines;
    for (int i = 0; builtinBookLines[i] != nullptr; i++)
        lines.push_back(builtinBookLines[i]);
    return lines;
}

// The first rows of the built-in table, the Part's worked example.
const char* const firstRows[] = {
    "e4 e5 Nf3 d6 d4 exd4 Nxd4 Nf6 Nc3 Be7 Bf4 O-O Qd2 d5 exd5 Nxd5 Nxd5 Qxd5 Nb5 Qe4+",
    "e4 e5 Nf3 d6? d4 exd4 Qxd4 Nf6 Nc3 Be7 Bg5 Nc6 Bb5 O-O",
    "e4 e5 Nf3 d6? d4 Nd7 Bc4 c6 Ng5 Nh6 O-O Nb6",
    nullptr,
};

} // namespace

// Squares run from a1 = 0 rank by rank, so e2 is 12 and e4 is 28. A code is from + 64 * to + 4096
// * promotion index, high byte first: 1804 is 7 * 256 + 12. A question mark adds 32768, which
// gives 34572. The pair 0, 0 can end a line because no move goes from a1 to a1.
TEST_F(BookTest, EncodesMovesAsBigEndianCodesWithFlagAndEndPair) {
    std::vector<std::int8_t> bin;
    ASSERT_TRUE(Book::encodeBookLine("e4", bin));
    EXPECT_EQ(bytesOf(bin), (std::vector<int>{7, 12, 0, 0})); // 12 + 28 * 64 = 1804

    bin.clear();
    ASSERT_TRUE(Book::encodeBookLine("e4? e5", bin));
    ASSERT_EQ(bin.size(), 6u);
    EXPECT_EQ(bin[0], -121); // 135 as a signed byte
    EXPECT_EQ(bin[1], 12);
    EXPECT_EQ(static_cast<std::uint8_t>(bin[0]) * 256 + static_cast<std::uint8_t>(bin[1]), 34572);
    // e7-e5 unflagged, then the end pair.
    const int e5 = 52 + 36 * 64;
    EXPECT_EQ(bytesOf(bin), (std::vector<int>{-121, 12, e5 >> 8, e5 & 255, 0, 0}));
}

TEST_F(BookTest, PromotionIndexIgnoresColourAndDecodesToTheMover) {
    struct Case {
        int index, white, black;
    };
    const Case cases[] = {{1, Piece::WHITE_QUEEN, Piece::BLACK_QUEEN},
                          {2, Piece::WHITE_ROOK, Piece::BLACK_ROOK},
                          {3, Piece::WHITE_BISHOP, Piece::BLACK_BISHOP},
                          {4, Piece::WHITE_KNIGHT, Piece::BLACK_KNIGHT}};
    for (const Case& c : cases) {
        EXPECT_EQ(Book::promotionCode(c.white), c.index);
        EXPECT_EQ(Book::promotionCode(c.black), c.index);
        EXPECT_EQ(Book::promotionPiece(c.index, true), c.white);
        EXPECT_EQ(Book::promotionPiece(c.index, false), c.black);
    }
    for (int p : {Piece::EMPTY, Piece::WHITE_KING, Piece::WHITE_PAWN, Piece::BLACK_KING,
                  Piece::BLACK_PAWN})
        EXPECT_EQ(Book::promotionCode(p), 0) << p;
    // The index has three bits between the square bits and the mark, so a code can hold 5, 6 or 7
    // although no piece is encoded to them; they must decode to no promotion, as 0 does.
    for (int index : {0, 5, 6, 7}) {
        EXPECT_EQ(Book::promotionPiece(index, true), Piece::EMPTY) << index;
        EXPECT_EQ(Book::promotionPiece(index, false), Piece::EMPTY) << index;
    }
}

// The stored index has no colour, so the piece must get it from the side to move, or Black's
// promotion would come back as a white knight.
TEST_F(BookTest, PromotionsInLinesComeBackAsThePieceOfTheSideToMove) {
    const std::string whiteLine = "a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8Q";
    const std::string blackLine = "b4 a5 Nf3 axb4 Ng1 b3 Nf3 bxc2 Ng1 cxd1N";

    std::vector<std::int8_t> bin;
    ASSERT_TRUE(Book::encodeBookLine(whiteLine, bin));
    // Nine moves and the end pair take 20 bytes, so the promotion stands at 16 and 17. Its code is
    // 49 + 3584 + 4096 = 7729, that is the bytes 30 and 49.
    ASSERT_EQ(bin.size(), 20u);
    const int bxa8Q = 49 + 56 * 64 + 1 * 4096;
    EXPECT_EQ(bin[16], static_cast<std::int8_t>(bxa8Q >> 8));
    EXPECT_EQ(bin[17], static_cast<std::int8_t>(bxa8Q & 255));

    const char* const lines[] = {whiteLine.c_str(), blackLine.c_str(), nullptr};
    // The temporary Book is gone after this line; the checks below read the static table it
    // leaves.
    Book(false).buildBookTable(lines);

    std::vector<BookEntry> e = entriesOf(after("a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, Move(49, 56, Piece::WHITE_QUEEN));
    e = entriesOf(after("b4 a5 Nf3 axb4 Ng1 b3 Nf3 bxc2 Ng1"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, Move(10, 3, Piece::BLACK_KNIGHT));
}

TEST_F(BookTest, WeightGrowsLessThanTheCount) {
    // The pinned weights fit 100 * count^0.75 + 1 with the fraction cut off: 10 gives 563.3 and so
    // 563. For 16 and 81 the power is a whole number, 8 and 27, so a result a hair too small would
    // drop to 800 or 2700.
    const std::pair<int, int> table[] = {{1, 101},  {2, 169},  {3, 228},   {4, 283},
                                         {5, 335},  {10, 563}, {16, 801},  {20, 946},
                                         {50, 1881}, {81, 2701}, {100, 3163}};
    Book book(false);
    for (auto [count, weight] : table)
        EXPECT_EQ(book.moveWeight(count), weight) << count;
}

TEST_F(BookTest, FirstRowsGiveTheWorkedExample) {
    Book book(false);
    book.buildBookTable(firstRows);

    std::vector<BookEntry> e = entriesOf(startPos());
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, san("", "e4"));
    EXPECT_EQ(e[0].count, 3);

    // The marked d6 of rows 1 and 2 is played but not counted.
    e = entriesOf(after("e4 e5 Nf3"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, san("e4 e5 Nf3", "d6"));
    EXPECT_EQ(e[0].count, 1);

    // ...but the lines go on after it.
    e = entriesOf(after("e4 e5 Nf3 d6"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].count, 3);

    // Entries keep the order the build met them in.
    Position pos = after("e4 e5 Nf3 d6 d4");
    e = entriesOf(pos);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].move, san("e4 e5 Nf3 d6 d4", "exd4"));
    EXPECT_EQ(e[0].count, 2);
    EXPECT_EQ(e[1].move, san("e4 e5 Nf3 d6 d4", "Nd7"));
    EXPECT_EQ(e[1].count, 1);
    EXPECT_EQ(book.bookMovesText(pos), "exd4(2) Nd7(1) ");

    // The last move of a line is counted before it; nothing after it.
    EXPECT_EQ(entriesOf(after(firstRows[0])).size(), 0u);
    EXPECT_EQ(entriesOf(after(firstRows[2])).size(), 0u);
    e = entriesOf(after("e4 e5 Nf3 d6? d4 Nd7 Bc4 c6 Ng5 Nh6 O-O"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, san("e4 e5 Nf3 d6 d4 Nd7 Bc4 c6 Ng5 Nh6 O-O", "Nb6"));

    // Row 0 brings 20 entries; row 1 shares its first five counted moves and
    // adds 8, row 2 shares four and adds 7.
    EXPECT_EQ(Book::bookMoveCount, 35);
}

// The draw r maps to exd4 below 169 and to Nd7 from 169 to 269, and each pick
// takes exactly one draw from the book's generator.
TEST_F(BookTest, EachPickTakesOneWeightedDraw) {
    Book book(false);
    // The position tested offers exd4 with count 2 and Nd7 with count 1, so the weights are 169
    // and 101 and a draw runs from 0 to 269.
    book.buildBookTable(firstRows);
    Position pos = after("e4 e5 Nf3 d6 d4");
    const Move exd4 = san("e4 e5 Nf3 d6 d4", "exd4");
    const Move nd7 = san("e4 e5 Nf3 d6 d4", "Nd7");
    const std::string fenBefore = TextIO::toFEN(pos);

    // Must come after the build, which takes a new seed from the clock. From here shadow gives the
    // same draws as the book as long as a pick takes exactly one; a second draw would shift all
    // later comparisons.
    Book::bookRandom.setSeed(12345);
    Random shadow(12345);
    int seenExd4 = 0, seenNd7 = 0;
    for (int i = 0; i < 400; i++) {
        const int r = shadow.nextInt(169 + 101);
        Move m;
        book.getBookMove(pos, m);
        EXPECT_EQ(m, r < 169 ? exd4 : nd7) << "draw " << r;
        EXPECT_EQ(m.score, 0);
        (m == exd4 ? seenExd4 : seenNd7)++;
    }
    EXPECT_GT(seenExd4, seenNd7); // 169 : 101
    EXPECT_GT(seenNd7, 0);
    EXPECT_EQ(TextIO::toFEN(pos), fenBefore);
}

// The one build takes a fresh seed from the clock; later requests do not.
TEST_F(BookTest, OnlyTheBuildReseedsTheGenerator) {
    Book::bookRandom.setSeed(1);
    Book book(false);
    book.buildBookTable(firstRows);
    EXPECT_NE(Book::bookRandom.nextU64(), Random(1).nextU64());

    Book::bookRandom.setSeed(1);
    // The table exists by now, so this call must change nothing: e4 still counts 3, not 6, and the
    // generator is still at its first output. Writing the book moves as text takes no draw either.
    book.buildBookTable(firstRows);
    Position pos = startPos();
    EXPECT_EQ(book.bookMovesText(pos), "e4(3) ");
    EXPECT_EQ(Book::bookRandom.nextU64(), Random(1).nextU64());
}

TEST_F(BookTest, PositionOutsideTheBookGivesNothing) {
    Book book(false);
    book.buildBookTable(firstRows);
    Position pos = after("h4");
    // Starts with its squares set, so the check passes only if getBookMove overwrites the move
    // when it has none to give.
    Move m(1, 2, 0, 7);
    book.getBookMove(pos, m);
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(book.bookMovesText(pos), "");
}

// A key shared by another position: one stored move that is illegal here makes
// the whole entry list untrustworthy.
TEST_F(BookTest, AnIllegalStoredMoveGivesTheEmptyMove) {
    Book book(false);
    book.buildBookTable(firstRows);
    Position pos = after("e4 e5 Nf3 d6 d4");
    Book::bookTable[pos.hashKey].push_back(BookEntry{Move(12, 36, 0), 1}); // e2-e5
    // The weights are now 169, 101 and 101, so a check of the drawn move alone would let a legal
    // one through in about 73 of 100 tries. Twenty tries make it all but certain that such a check
    // would be noticed.
    for (int i = 0; i < 20; i++) {
        Move m;
        book.getBookMove(pos, m);
        EXPECT_TRUE(m.isEmpty());
    }
}

TEST_F(BookTest, FailedLineIsReportedAndLeavesNothingBehind) {
    std::vector<std::int8_t> bin;
    ASSERT_TRUE(Book::encodeBookLine("d4", bin));
    const std::vector<std::int8_t> before = bin;
    // The first two moves are good and the third is not, so bytes already produced for this line
    // must not stay in bin.
    EXPECT_FALSE(Book::encodeBookLine("c4 e5 Nxe5 Nc6", bin));
    EXPECT_EQ(bin, before);
    // Without its mark the second word is empty, which must fail like an unknown move and not end
    // the line early.
    EXPECT_FALSE(Book::encodeBookLine("e4 ?", bin));
    EXPECT_FALSE(Book::encodeBookLine("e4 e5 Nf3+", bin)); // no check, so no match
    EXPECT_EQ(bin, before);

    const char* const lines[] = {"e4 e5", "c4 e5 Nxe5 Nc6", "d4 d5", nullptr};
    testing::internal::CaptureStdout();
    // The reported number counts from 0. The bad line is left out as a whole, its good moves c4
    // and e5 included, and the next line is still read; what remains is e4, e5, d4 and d5, hence
    // the count of 4.
    Book(false).buildBookTable(lines);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Book parse error, line:1\n");

    std::vector<BookEntry> e = entriesOf(startPos());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].move, san("", "e4"));
    EXPECT_EQ(e[1].move, san("", "d4"));
    e = entriesOf(after("d4"));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].move, san("d4", "d5"));
    EXPECT_EQ(entriesOf(after("c4")).size(), 0u);
    EXPECT_EQ(Book::bookMoveCount, 4);
}

TEST_F(BookTest, SummaryLineOnlyOnceAndOnlyWhenVerbose) {
    const std::regex summary(R"(Book moves:[0-9]+ \(parse time:[0-9]+\.[0-9]{3}\)\n)");

    testing::internal::CaptureStdout();
    Book(false).buildBookTable(firstRows);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The second Book is verbose but finds the table already built, so it has nothing to report.
    testing::internal::CaptureStdout();
    Book(true).buildBookTable(firstRows);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    Book::staticInitialize();
    testing::internal::CaptureStdout();
    Book verbose(true);
    verbose.buildBookTable(firstRows);
    Position pos = startPos();
    Move m;
    verbose.getBookMove(pos, m);
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output has to match, so a second summary from getBookMove would fail. The time
    // differs from run to run and is checked for its form only.
    EXPECT_TRUE(std::regex_match(out, summary)) << out;
    EXPECT_EQ(out.substr(0, out.find(" (")), "Book moves:" + intToString(Book::bookMoveCount));
}

// The built-in lines meet the stated counts and are written exactly as the
// program writes SAN: every move legal, a check mark exactly where a move
// gives check.
TEST_F(BookTest, BuiltinLinesAreCanonicalAndMeetTheirCounts) {
    const std::vector<std::string> lines = builtinLines();
    ASSERT_EQ(static_cast<int>(lines.size()), builtinBookLineCount);
    EXPECT_EQ(builtinBookLines[builtinBookLineCount], nullptr);
    EXPECT_EQ(builtinBookLineCount, release101 ? 174 : 187);

    std::map<std::string, int> first, firstMarked;
    int withMark = 0, minMoves = 1000, maxMoves = 0;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        std::vector<std::string> words;
        splitWords(line, words);
        // Single blanks between the moves.
        std::string joined;
        for (const std::string& w : words)
            joined += (joined.empty() ? "" : " ") + w;
        EXPECT_EQ(joined, line) << "line " << i;

        minMoves = std::min(minMoves, static_cast<int>(words.size()));
        maxMoves = std::max(maxMoves, static_cast<int>(words.size()));
        if (line.find('?') != std::string::npos)
            withMark++;
        std::string f = words[0];
        if (f.back() == '?') {
            f.pop_back();
            firstMarked[f]++;
        }
        first[f]++;

        Position pos = startPos();
        for (std::string w : words) {
            if (w.back() == '?')
                w.pop_back();
            const Move m = TextIO::parseMove(pos, w);
            ASSERT_FALSE(m.isEmpty()) << "line " << i << ": " << w;
            // Writing the move back must give the same text, so a missing check sign or a needless
            // origin square fails here even if the parser accepts it.
            EXPECT_EQ(TextIO::moveString(pos, m, false), w) << "line " << i;
            UndoInfo ui;
            pos.makeMove(m, ui);
        }
    }
    EXPECT_EQ(minMoves, 5);
    EXPECT_EQ(maxMoves, 30);
    if constexpr (release101) {
        EXPECT_EQ(first, (std::map<std::string, int>{{"e4", 104}, {"d4", 32}, {"c4", 14},
                                                      {"Nf3", 9}, {"Nc3", 5}, {"g3", 4},
                                                      {"f4", 4}, {"b3", 2}}));
        EXPECT_EQ(withMark, 70);
    } else {
        EXPECT_EQ(first, (std::map<std::string, int>{{"e4", 115}, {"d4", 33}, {"c4", 14},
                                                      {"Nf3", 9}, {"Nc3", 5}, {"g3", 5},
                                                      {"f4", 4}, {"b3", 2}}));
        EXPECT_EQ(firstMarked, (std::map<std::string, int>{{"c4", 1}, {"Nf3", 7}, {"Nc3", 5},
                                                            {"g3", 4}, {"f4", 2}, {"b3", 2}}));
        EXPECT_EQ(withMark, 73);
        // firstRows holds copies of these lines, and this keeps the worked example tied to the
        // real book.
        for (int i : {0, 1, 2})
            EXPECT_EQ(lines[i], firstRows[i]);
        EXPECT_EQ(lines[6], "e4 e5 d4? exd4 c3? d5 exd5 Qxd5 Nf3 Nc6 Be2 Nf6");
        EXPECT_EQ(lines[7], "e4 e5 d4? exd4 c3? d5 exd5 Qxd5 Nf3 Nc6 Be2 Bg4 O-O O-O-O cxd4");
        EXPECT_EQ(lines[186], "b3? e6 Bb2 Nf6 e3 c5 Nf3 Be7 d4 O-O Bd3 d5 O-O Nc6");
    }
}

TEST_F(BookTest, BuiltinBookBuildsCleanlyAndOffersOnlyUnmarkedMoves) {
    Book book(false);
    testing::internal::CaptureStdout();
    book.buildBookTable();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // From the text alone: which moves some line plays unmarked in each
    // position, and how many lines do.
    std::map<U64, std::map<std::string, int>> unmarked;
    std::map<U64, Position> positions;
    for (const std::string& line : builtinLines()) {
        std::vector<std::string> words;
        splitWords(line, words);
        Position pos = startPos();
        for (std::string w : words) {
            const bool marked = w.back() == '?';
            if (marked)
                w.pop_back();
            // A marked move is not counted in its position but must still be played below, because
            // the line goes on from there.
            if (!marked) {
                unmarked[pos.hashKey][w]++;
                positions.emplace(pos.hashKey, pos);
            }
            const Move m = TextIO::parseMove(pos, w);
            UndoInfo ui;
            pos.makeMove(m, ui);
        }
    }
    int entries = 0;
    for (const auto& [key, list] : Book::bookTable) {
        ASSERT_TRUE(unmarked.count(key));
        const std::map<std::string, int>& expected = unmarked[key];
        // With no move stored twice, equal sizes and the search below make the stored and the
        // expected moves the same set. The size check after the loop does the same for the
        // positions, so none can be missing from the table.
        EXPECT_EQ(list.size(), expected.size());
        for (const BookEntry& entry : list) {
            const std::string text = TextIO::moveString(positions[key], entry.move, false);
            auto it = expected.find(text);
            ASSERT_NE(it, expected.end()) << text << " is offered but marked in every line";
            EXPECT_EQ(entry.count, it->second) << text;
        }
        entries += static_cast<int>(list.size());
    }
    EXPECT_EQ(Book::bookTable.size(), unmarked.size());
    EXPECT_EQ(Book::bookMoveCount, entries);

    // Transpositions share one list: these two orders meet after move 22.
    const Position a =
        after("e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be2 e6 O-O Be7 f4 O-O Kh1 Qc7 a4 Nc6 Be3");
    const Position b =
        after("e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nf6 Nc3 d6 Be2 Be7 O-O O-O f4 Nc6 Be3 a6 a4 Qc7 Kh1");
    ASSERT_EQ(a.hashKey, b.hashKey);
    // The list is found by hash alone, not by the path to it, so lines with different move orders
    // add to the same count of Re8.
    EXPECT_EQ(book.bookMovesText(a), "Re8(2) ");

    // Only unmarked openings appear, in the order in which lines first play them: 9 lines open
    // with Nf3 and 7 of them mark it, which leaves 2. Nc3 and b3 are missing because no line plays
    // them unmarked.
    const std::string firstMoves =
        release101 ? "e4(104) d4(32) c4(13) Nf3(2) g3(1) f4(2) "
                   : "e4(115) d4(33) c4(13) Nf3(2) g3(1) f4(2) ";
    EXPECT_EQ(book.bookMovesText(startPos()), firstMoves);
}

TEST_F(BookTest, BookMovesFromTheStartAreOfferedFirstMoves) {
    // No build is requested here: the book must set up the built-in table by itself before the
    // first move is drawn.
    Book book(false);
    const std::set<std::string> offered = {"e4", "d4", "c4", "Nf3", "g3", "f4"};
    Position pos = startPos();
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; i++) {
        Move m;
        book.getBookMove(pos, m);
        ASSERT_FALSE(m.isEmpty());
        const std::string text = TextIO::moveString(pos, m, false);
        EXPECT_TRUE(offered.count(text)) << text;
        seen[text]++;
    }
    // The seed comes from the clock, so exact numbers cannot be pinned. Counts of 115 and 33 weigh
    // about 3500 and 1400, which in practice keeps e4 ahead over 300 draws.
    EXPECT_GT(seen["e4"], seen["d4"]);
    EXPECT_GT(seen["d4"], 0);

    // The replies after 1.e4 e5 2.Nf3 include the marked d6 only through row 0.
    pos = after("e4 e5 Nf3");
    const std::string replies = book.bookMovesText(pos);
    EXPECT_NE(replies.find("d6(1) "), std::string::npos) << replies;
}
