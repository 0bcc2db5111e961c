/*
 * Checks that opening a tree log completes it in place, that the finished records can be
 * navigated, and that damaged files are refused untouched. TreeLogWriter builds a byte image,
 * TempFile puts it on disk, and constructing a TreeLogReader runs the pass that fills in end
 * indexes and sets the header flag. The navigation fixture then queries one sample tree by record
 * index, with -1 for the root. Refused files go through TreeLogReader::run, which turns the
 * failure into a message and the result 1. Start and end records share one numbering, so a closed
 * node owns two indexes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "release.h"
#include "support/treeLogWriter.h"
#include "textio.h"
#include "treeLogReader.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Opening is enough to trigger the pass: the constructor does the work and sends its progress text
// to out.
std::string openAndCapture(const std::string& path) {
    std::ostringstream out;
    TreeLogReader reader(path, out);
    return out.str();
}

// A pass reports at its start and at its end, so empty output is how the tests recognise that no
// pass ran.
const std::string passLines = "Computing forward pointers...\nComputing forward pointers... done\n";

// The seven tail bytes are fewer than one 16-byte record, so they cannot be taken for one and have
// to survive unchanged. The second opening relies on the flag that the first one left in the
// header.
TEST(TreeLogFile, CompletionFillsPointersOnceAndLeavesTheTail) {
    TreeLogWriter w = sampleTree();
    Bytes original = w.bytes();
    Bytes expected = w.completed();
    const Bytes tail = {1, 2, 3, 4, 5, 6, 7};
    original.insert(original.end(), tail.begin(), tail.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    TempFile file(original);

    EXPECT_EQ(openAndCapture(file.path()), passLines);
    EXPECT_EQ(file.bytes(), expected);

    // Completed files are never written again.
    EXPECT_EQ(openAndCapture(file.path()), "");
    EXPECT_EQ(file.bytes(), expected);
}

TEST(TreeLogFile, HeaderOnlyFileIsCompletedWithNoRecords) {
    TreeLogWriter w(startFEN);
    // The length byte and the 56 characters of startFEN fill bytes 0 to 56, so byte 100 is free.
    // It has to come back unchanged when the flag is written into the same header.
    w.bytes()[100] = 0x5a; // bytes after the FEN are the writer's own
    TempFile file(w.bytes());
    {
        std::ostringstream out;
        TreeLogReader reader(file.path(), out);
        EXPECT_EQ(out.str(), passLines);
        EXPECT_EQ(reader.entryCount(), 0);
        EXPECT_EQ(reader.readHeader(), startFEN);
        std::vector<int> children;
        reader.childIndexes(-1, children);
        EXPECT_TRUE(children.empty());
    }
    // The reader went out of scope with the block above, so whatever it had to write is in the
    // file before the comparison. Without records the flag in byte 127 is the one difference.
    Bytes expected = w.bytes();
    expected[127] = 0x80;
    EXPECT_EQ(file.bytes(), expected);
}

TEST(TreeLogFile, SetFlagMeansNothingIsWritten) {
    TreeLogWriter w = sampleTree();
    // Comparing the whole byte with 0x80 would miss this value and start a pass; the bit has to be
    // masked out.
    w.bytes()[127] = 0xff; // only bit 0x80 counts
    TempFile file(w.bytes());
    EXPECT_EQ(openAndCapture(file.path()), "");
    EXPECT_EQ(file.bytes(), w.bytes());
}

// A tree of a few thousand nodes spans many 4096-byte blocks; its last block
// is shorter than a full one. Every build must complete it exactly.
TEST(TreeLogFile, LargeTreeIsCompletedAcrossBlocks) {
    // The loop adds one record per turn: 128 + 6000 * 16 = 96128 bytes, which is 23 full blocks
    // and a last one of 1920 bytes, before the extra byte is appended.
    TreeLogWriter w(startFEN);
    std::mt19937 rng(12345);
    int open = 0;
    for (int k = 0; k < 6000; k++) {
        // Closing needs an open node and is forced once 41 are open, so the depth stays between 0
        // and 41. In both forced cases the random draw is skipped.
        const bool close = open > 0 && (open > 40 || rng() % 2 == 0);
        if (close) {
            // The compiler may evaluate these arguments in any order, so the same seed can give
            // different trees in different builds. The expected bytes therefore have to come from
            // this writer, not from stored values.
            w.endWithKey(static_cast<int>(rng() % 200) - 100, static_cast<int>(rng() % 3), 0,
                         rng());
            open--;
        } else {
            w.begin("----", -100, 100, static_cast<int>(rng() % 10));
            open++;
        }
    }
    Bytes original = w.bytes();
    Bytes expected = w.completed();
    // A lone byte after the last record is too short to be a record and must stay where it is.
    original.push_back(0xee);
    expected.push_back(0xee);
    TempFile file(original);
    EXPECT_EQ(openAndCapture(file.path()), passLines);
    EXPECT_EQ(file.bytes(), expected);
}

// More end records than one batch holds: the pass writes several batches.
TEST(TreeLogFile, TreeBeyondOneBatchIsCompleted) {
    if (release101)
        GTEST_SKIP() << "the older release writes no batches";
    TreeLogWriter w(startFEN);
    const int nodes = 1000001;
    // Node k is closed at once, so it owns records 2k and 2k + 1, and all nodes are siblings below
    // the root. The end index is left at -1 for the pass to fill.
    for (int k = 0; k < nodes; k++) {
        w.rawStart(-1, -1, 0x41); // marker moves
        w.rawEnd(2 * k);
    }
    Bytes expected = w.bytes();
    for (int k = 0; k < nodes; k++) {
        // Two 16-byte records per node put the start record of node k at 128 + 32k, and its first
        // four bytes hold the end index, high byte first. For k = 200 that is offset 6528 and end
        // index 401, stored as 00 00 01 91.
        const std::size_t at = 128 + 32 * static_cast<std::size_t>(k);
        const std::uint32_t end = 2 * k + 1;
        for (int b = 0; b < 4; b++)
            expected[at + b] = static_cast<unsigned char>(end >> (24 - 8 * b));
    }
    expected[127] = 0x80;
    TempFile file(w.bytes());
    EXPECT_EQ(openAndCapture(file.path()), passLines);
    EXPECT_TRUE(file.bytes() == expected);
}

// Opens the sample tree afresh for each test; since the reader completes the file while being
// constructed, the tests see end indexes already filled in. The tree has 20 records with
// root-level nodes at 0, 8, 16 and 18; node 18 and its child 19 are never closed.
class TreeLogNavigation : public ::testing::Test {
protected:
    TreeLogNavigation()
        : writer(sampleTree()), file(writer.bytes()), reader(file.path(), progress) {}

    std::vector<int> children(int i) {
        std::vector<int> list;
        reader.childIndexes(i, list);
        return list;
    }
    std::vector<int> path(int i) {
        std::vector<int> list;
        reader.pathIndexes(i, list);
        return list;
    }
    std::vector<std::string> moves(int i) {
        std::vector<Move> list;
        reader.movesToNode(i, list);
        std::vector<std::string> text;
        for (const Move& m : list)
            text.push_back(TreeLogReader::moveText(m));
        return text;
    }
    std::string fenAt(int i) {
        return TextIO::toFEN(reader.positionAtNode(TextIO::fromFEN(startFEN), i));
    }
    // The count bounds the records that are searched, not the number of hits returned.
    std::vector<int> found(std::uint64_t key, int count) {
        std::vector<int> list;
        reader.findNodesByHash(key, list, count);
        return list;
    }

    // Members are constructed in this order whatever the initializer list says. The file needs the
    // writer's bytes, and the reader needs both the file and a live progress stream, so reader has
    // to stay last.
    TreeLogWriter writer;
    TempFile file;
    std::ostringstream progress;
    TreeLogReader reader;
};

TEST_F(TreeLogNavigation, RecordsDecode) {
    TreeLogReader::StartEntry se;
    TreeLogReader::EndEntry ee;
    EXPECT_EQ(reader.entryCount(), 20);
    // The result tells the kind of record: true means a start record, decoded into se, and false
    // an end record, decoded into ee.
    EXPECT_TRUE(reader.readEntry(1, se, ee));
    EXPECT_EQ(se.endIndex, 4);
    EXPECT_EQ(se.parentIndex, 0);
    // Squares count from a1 = 0 rank by rank, so e7 is 6 * 8 + 4 = 52 and e5 is 4 * 8 + 4 = 36.
    EXPECT_EQ(se.move, Move(52, 36, 0));
    EXPECT_EQ(se.alpha, -50);
    EXPECT_EQ(se.beta, 50);
    EXPECT_EQ(se.ply, 1);
    EXPECT_EQ(se.depth, 2);
    EXPECT_FALSE(reader.readEntry(6, se, ee));
    EXPECT_EQ(ee.startIndex, 5);
    EXPECT_EQ(ee.score, -30);
    EXPECT_EQ(ee.scoreType, 2);
    EXPECT_EQ(ee.evalScore, -5);
    // An end record keeps the low 48 bits of the key, so the full key must be masked before
    // comparing.
    EXPECT_EQ(ee.positionKey, writer.positionOf(5).tableKey() & 0xffffffffffffULL);

    // Both entries from either record of a node; an open node has only one.
    TreeLogReader::StartEntry se2;
    TreeLogReader::EndEntry ee2;
    EXPECT_TRUE(reader.readStartEntry(5, se, ee));
    EXPECT_TRUE(reader.readStartEntry(6, se2, ee2));
    EXPECT_EQ(se.endIndex, se2.endIndex);
    EXPECT_EQ(ee.startIndex, ee2.startIndex);
    // For an open node the result is false and the end index stays -1, but the start entry is
    // still filled in.
    EXPECT_FALSE(reader.readStartEntry(18, se, ee));
    EXPECT_EQ(se.endIndex, -1);
    EXPECT_EQ(se.move, Move(6, 21, 0));
}

TEST_F(TreeLogNavigation, ChildrenSkipSubtreesAndStopAtAnOpenNode) {
    EXPECT_EQ(children(-1), (std::vector<int>{0, 8, 16, 18}));
    // Node 1 ends at record 4, so the next child is looked for at 5; that one ends at 6, and
    // record 7 closes node 0 itself.
    EXPECT_EQ(children(0), (std::vector<int>{1, 5}));
    EXPECT_EQ(children(1), (std::vector<int>{2}));
    EXPECT_EQ(children(2), std::vector<int>{});
    EXPECT_EQ(children(8), (std::vector<int>{9, 11}));
    EXPECT_EQ(children(18), std::vector<int>{19});
    EXPECT_EQ(children(7), std::vector<int>{}); // an end record has none

    EXPECT_EQ(reader.parentIndex(-1), -1);
    EXPECT_EQ(reader.parentIndex(0), -1);
    EXPECT_EQ(reader.parentIndex(12), 11);
    // An end record reports the parent of the node it closes, not that node.
    EXPECT_EQ(reader.parentIndex(13), 11); // g8f6's end record
    EXPECT_EQ(reader.parentIndex(14), 8);
    EXPECT_EQ(reader.parentIndex(19), 18);

    EXPECT_EQ(reader.childNumber(0), 0);
    EXPECT_EQ(reader.childNumber(16), 2);
    EXPECT_EQ(reader.childNumber(11), 1);
    EXPECT_EQ(reader.childNumber(19), 0);
    // Unlike parentIndex, childNumber does not accept an end record in place of its node and
    // answers -1.
    EXPECT_EQ(reader.childNumber(6), -1);
}

TEST_F(TreeLogNavigation, PathsAndMoves) {
    EXPECT_EQ(path(-1), std::vector<int>{-1});
    EXPECT_EQ(path(8), (std::vector<int>{-1, 8}));
    EXPECT_EQ(path(12), (std::vector<int>{-1, 8, 11, 12}));
    // The path to an end record finishes with that record's own index, while the ancestors are
    // those of its node.
    EXPECT_EQ(path(13), (std::vector<int>{-1, 8, 11, 13}));
    EXPECT_EQ(moves(-1), std::vector<std::string>{});
    EXPECT_EQ(moves(2), (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));
    // The marker at node 11 contributes an entry to the move list, although it is not played when
    // positions are rebuilt. Its text depends on the release.
    EXPECT_EQ(moves(12), (std::vector<std::string>{"d2d4", release101 ? "b1b1" : "----", "g8f6"}));
    EXPECT_EQ(moves(19), (std::vector<std::string>{"g1f3", "d7d5"}));
}

TEST_F(TreeLogNavigation, PositionsSkipMarkersAndPassOnNullMoves) {
    EXPECT_EQ(fenAt(-1), startFEN);
    EXPECT_EQ(fenAt(2), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(fenAt(3), fenAt(2));
    // The marker is no move: after d2d4 it is still Black who plays g8f6.
    EXPECT_EQ(fenAt(12), "rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 2");
    // The null move passes: White to move again, the en-passant square gone.
    EXPECT_EQ(fenAt(9), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 2");
    // The keys are checked against positions the writer tracked by itself, so replaying from the
    // root and building the tree must agree.
    for (int node : {0, 2, 5, 9, 12, 19})
        EXPECT_EQ(reader.positionAtNode(TextIO::fromFEN(startFEN), node).tableKey(),
                  writer.positionOf(node).tableKey())
            << node;
}

TEST_F(TreeLogNavigation, NodesByKey) {
    const std::uint64_t afterE4 = writer.positionOf(0).tableKey();
    EXPECT_EQ(found(afterE4, 20), (std::vector<int>{0, 16}));
    // Only the low 48 bits are stored.
    EXPECT_EQ(found(afterE4 ^ 0xabcd000000000000ULL, 20), (std::vector<int>{0, 16}));
    // The key is stored in the end record. Node 16 is closed by record 17, which lies just outside
    // a search of records 0 to 16, so its match is not found.
    EXPECT_EQ(found(afterE4, 17), std::vector<int>{0});
    EXPECT_EQ(found(afterE4, 0), std::vector<int>{});
    EXPECT_EQ(found(afterE4 ^ 1, 20), std::vector<int>{});
}

// ------------------------------------------------------- files refused

struct BadCase {
    // One refused file: make builds its bytes when the test asks for them, and message needs to
    // match only the beginning of the output.
    const char* name;
    std::function<Bytes()> make;
    const char* message; // the start of the one line reported
};

// The length byte is set independently of the text so that the two can disagree. Copying stops
// after 126 characters, which keeps byte 127, the one with the flag, at zero. A length byte of
// 0xc8 is read as signed, 200 - 256 = -56.
Bytes headerWithFEN(const std::string& fen, int lengthByte) {
    Bytes b(128, 0);
    b[0] = static_cast<unsigned char>(lengthByte);
    for (std::size_t k = 0; k < fen.size() && k < 126; k++)
        b[1 + k] = static_cast<unsigned char>(fen[k]);
    return b;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<BadCase>& badCases() {
    static const std::vector<BadCase> cases = {
        {"short file", [] { return Bytes(100, 0); }, "Not a tree log file: shorter than"},
        {"empty file", [] { return Bytes(); }, "Not a tree log file: shorter than"},
        {"text file",
         [] {
             // The first byte is 'T', 84, which passes as a FEN length, so the file gets as far as
             // the FEN check.
             std::string text;
             for (int k = 0; k < 20; k++)
                 text += "This is a line of plain text, not a tree log.\n";
             return Bytes(text.begin(), text.end());
         },
         "Not a tree log file: invalid FEN in the header"},
        {"FEN length 127", [] { return headerWithFEN(startFEN, 127); },
         "Not a tree log file: header FEN length 127"},
        {"negative FEN length", [] { return headerWithFEN(startFEN, 0xc8); },
         "Not a tree log file: header FEN length -56"},
        {"empty FEN", [] { return headerWithFEN("", 0); }, "Not a tree log file: invalid FEN"},
        {"FEN without kings", [] { return headerWithFEN("8/8/8/8/8/8/8/8 w - - 0 1", 25); },
         "Not a tree log file: invalid FEN"},
        {"start index -5",
         [] {
             TreeLogWriter w(startFEN);
             w.begin("e2e4");
             w.rawEnd(-5);
             return w.bytes();
         },
         "Damaged tree log file: record 1 has start index -5"},
        {"end record first",
         [] {
             TreeLogWriter w(startFEN);
             w.rawEnd(-2);
             return w.bytes();
         },
         "Damaged tree log file: record 0 has start index -2"},
        {"end record closing an end record",
         [] {
             TreeLogWriter w(startFEN);
             w.begin("e2e4");
             w.end(0);
             w.rawEnd(1);
             return w.bytes();
         },
         "Damaged tree log file: record 2 has start index 1"},
        {"node closed twice",
         [] {
             // Node 0 is properly closed by record 1 before the damage in record 2. The file must
             // still be unchanged afterwards, so nothing may be written before all records are
             // checked.
             TreeLogWriter w(startFEN);
             w.begin("e2e4");
             w.end(0);
             w.rawEnd(0);
             return w.bytes();
         },
         "Damaged tree log file: record 2 has start index 0"},
        {"parent is itself",
         [] {
             TreeLogWriter w(startFEN);
             w.begin("e2e4");
             w.rawStart(-1, 1, 0);
             return w.bytes();
         },
         "Damaged tree log file: record 1 has parent 1, which is not an earlier node"},
        {"parent later in the file",
         [] {
             TreeLogWriter w(startFEN);
             w.rawStart(-1, 1, 0);
             w.rawStart(-1, 0, 0);
             return w.bytes();
         },
         "Damaged tree log file: record 0 has parent 1"},
        {"parent below -1",
         [] {
             TreeLogWriter w(startFEN);
             w.rawStart(-1, -7, 0);
             return w.bytes();
         },
         "Damaged tree log file: record 0 has parent -7"},
        {"parent already closed",
         [] {
             TreeLogWriter w(startFEN);
             w.begin("e2e4");
             w.end(0);
             w.rawStart(-1, 0, 0);
             return w.bytes();
         },
         "Damaged tree log file: record 2 has parent 0, which is not an open node"},
        {"end index beyond the file",
         [] {
             TreeLogWriter w(startFEN);
             w.rawStart(1000, -1, 0);
             w.rawEnd(0);
             return w.bytes();
         },
         "Damaged tree log file: record 0 has end index 1000 beyond the file"},
        {"end index naming another end record",
         [] {
             // Record 4 exists, so a bounds check alone would accept this end index. It takes the
             // closing record 3, which names node 0, to expose the mismatch.
             TreeLogWriter w(startFEN);
             w.rawStart(4, -1, 0);
             w.rawStart(-1, 0, 0);
             w.rawEnd(1);
             w.rawEnd(0);
             w.rawStart(-1, -1, 0);
             return w.bytes();
         },
         "Damaged tree log file: record 0 points to end record 4 but is closed by record 3"},
        {"end index on a node never closed",
         [] {
             // Record 3 exists but is the start of d2d4, and no record names node 0 as closed.
             TreeLogWriter w(startFEN);
             w.rawStart(3, -1, 0);
             w.begin("e2e4");
             w.end(0);
             w.begin("d2d4");
             w.end(0);
             return w.bytes();
         },
         "Damaged tree log file: record 0 points to end record 3, which does not close it"},
    };
    return cases;
}

// Nothing about a refused file is written, and the browser reports it in
// one line and ends.
TEST(TreeLogFile, RefusedFilesAreReportedAndLeftUnchanged) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.make();
        TempFile file(original);
        // A command is waiting in the input; the single line of output shows that it was never
        // carried out.
        std::istringstream in("l\n");
        std::ostringstream out;
        EXPECT_EQ(TreeLogReader::run(file.path(), in, out), 1);
        const std::string text = out.str();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(file.bytes(), original);
    }
}

TEST(TreeLogFile, MissingFileIsReported) {
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(TreeLogReader::run("/nonexistent/dir/tree.bin", in, out), 1);
    EXPECT_EQ(out.str(), "Cannot open /nonexistent/dir/tree.bin for reading and writing\n");
}

// Moves that do not fit the position reached are not played: neither a
// promotion field past the piece codes, nor a king "castling" off the edge,
// nor a pass while in check. The replay stops at the first of them.
TEST(TreeLogFile, UnplayableMovesEndTheReplay) {
    const std::string rootFEN = "5K2/8/8/8/8/7k/8/R7 w - - 0 1";
    TreeLogWriter w(rootFEN);
    const int kingStep = w.begin("f8f7");
    w.end(0);
    // Built from packed moves because these need fields that do not describe a playable move. Each
    // is a child of the root and is tried from the root position.
    const int promotion15 = w.rawStart(-1, -1, TreeLogWriter::pack(Move(61, 60, 15)));
    w.rawEnd(promotion15);
    const int castle = w.rawStart(-1, -1, TreeLogWriter::pack(Move(61, 63, 0)));
    w.rawEnd(castle);
    // The rook goes from a1 to a3 and checks the king on h3 along the third rank.
    const int check = w.rawStart(-1, -1, TreeLogWriter::pack(Move(0, 16, 0)));
    const int pass = w.rawStart(-1, check, 0); // Black, in check, passes
    // If the pass were wrongly skipped or played, this rook move from a3 to a4 could change the
    // board. The expected position is still the one after the check, so nothing beyond the refused
    // move is replayed.
    const int after = w.rawStart(-1, pass, TreeLogWriter::pack(Move(16, 24, 0)));
    w.rawEnd(after);
    w.rawEnd(pass);
    w.rawEnd(check);
    TempFile file(w.bytes());
    std::ostringstream out;
    TreeLogReader reader(file.path(), out);
    const Position& root = reader.root(); // the header's, not the start position
    auto fenAt = [&](int i) { return TextIO::toFEN(reader.positionAtNode(root, i)); };

    EXPECT_EQ(fenAt(kingStep), "8/5K2/8/8/8/7k/8/R7 b - - 1 1");
    EXPECT_EQ(fenAt(promotion15), rootFEN);
    EXPECT_EQ(TreeLogReader::moveText(Move(61, 60, 15)), "f8e8");
    EXPECT_EQ(fenAt(castle), rootFEN);
    EXPECT_EQ(fenAt(check), "5K2/8/8/8/8/R6k/8/8 b - - 1 1");
    EXPECT_EQ(fenAt(pass), fenAt(check));
    EXPECT_EQ(fenAt(after), fenAt(check));
}

} // namespace
