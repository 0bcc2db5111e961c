#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "release.h"
#include "support/treeLogWriter.h"
#include "textio.h"
#include "treeLogReader.h"

namespace {

// The output of a browser session cut at each prompt: part 0 is what came
// before the first prompt, part k what command k printed.
std::vector<std::string> session(const std::vector<unsigned char>& bytes,
                                 const std::string& script) {
    TempFile file(bytes);
    std::istringstream in(script);
    std::ostringstream out;
    EXPECT_EQ(TreeLogReader::run(file.path(), in, out), 0);
    std::vector<std::string> parts;
    const std::string text = out.str();
    const std::string prompt = "Command:";
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(prompt, from)) != std::string::npos;
         from = at + prompt.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<std::string> sampleSession(const std::string& script) {
    return session(sampleTree().bytes(), script);
}

// The older release writes the empty and the marker move as squares.
std::string mv(const std::string& text) {
    if (release101 && text == "null")
        return "a1a1";
    if (release101 && text == "----")
        return "b1b1";
    return text;
}

std::string keyLine(const Position& pos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016" PRIx64 "\n", static_cast<std::uint64_t>(pos.tableKey()));
    return buf;
}

std::string view(const std::string& pathLine, const std::string& nodeLine, const Position& pos,
                 const std::string& childLines = "") {
    return pathLine + "\n" + nodeLine + "\n" + TextIO::boardString(pos) + TextIO::toFEN(pos) +
           "\n" + keyLine(pos) + childLines;
}

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// The node indexes of the node lines in a part, in order.
std::vector<int> indexesOf(const std::string& part) {
    std::vector<int> ids;
    std::istringstream lines(part);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int number, index;
        if (words >> number >> index)
            ids.push_back(index);
    }
    return ids;
}

const std::string passLines = "Computing forward pointers...\nComputing forward pointers... done\n";

// The node lines of the sample tree.
const std::string line0 =
    "  0        0 e2e4 a:   -50 b:    50 p: 0 d: 3 s:=     12 e:     9 sub:3\n";
const std::string line8 =
    "  1        8 d2d4 a:   -50 b:    50 p: 0 d: 3 s:=      3 e:     0 sub:3\n";
const std::string line16 =
    "  2       16 e2e4 a:   -50 b:    50 p: 0 d: 3 s:=     20 e:     9 sub:0\n";
const std::string line18 = "  3       18 g1f3 a:   -50 b:    50 p: 0 d: 3\n";
const std::string line9 =
    "  0        9 " + mv("null") + " a:   -50 b:    50 p: 1 d: 2 s:>=   100 e:     0 sub:0\n";
const std::string line11 =
    "  1       11 " + mv("----") + " a:   -50 b:    50 p: 1 d: 2 s:=     -3 e:     0 sub:1\n";
const std::string line12 =
    "  0       12 g8f6 a:   -50 b:    50 p: 2 d: 1 s:=      3 e:     0 sub:0\n";
const std::string topLine = "      -1 entries:20\n";

Position startPos() { return TextIO::fromFEN(startFEN); }
Position sampleAt(int node) { return sampleTree().positionOf(node); }

TEST(TreeLogBrowser, StartsAtTheTopAndListsTheTopLevelNodes) {
    const auto parts = sampleSession("l\nl \nq\n");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], passLines + view("", topLine.substr(0, topLine.size() - 1), startPos()));
    EXPECT_EQ(parts[1], line0 + line8 + line16 + line18);
    EXPECT_EQ(parts[2], parts[1]);
    EXPECT_EQ(parts[3], "");
}

TEST(TreeLogBrowser, HelpText) {
    const auto parts = sampleSession("?\nquit");
    ASSERT_EQ(parts.size(), 3u);
    std::string help = "  p              - Print move sequence\n"
                       "  n              - Print node info corresponding to move sequence\n"
                       "  l [move]       - List child nodes, optionally only for one move\n"
                       "  d [n1 [n2...]] - Go to child \"n\"\n"
                       "  move           - Go to child \"move\", if unique\n"
                       "  u [levels]     - Move up\n";
    if (release101)
        help += "  h [key]        - Find nodes with current (or given) hash key\n";
    else
        help +=
            "  h [key]        - Find nodes with current or given hash key\n"
            "  hp [key]       - Find nodes with current or given hash key before current node\n";
    help += "  num            - Go to node \"num\"\n"
            "  q              - Quit\n"
            "  ?              - Print this help\n";
    EXPECT_EQ(parts[1], help);
}

TEST(TreeLogBrowser, MovesChooseAChild) {
    const auto parts = sampleSession("e2e4\nd2d4\nE2E4\ne7e8q\n" + mv("----") + "\nd 1\ng8f6\nq\n");
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[1], "Ambiguous move\n" + line0 + line16);
    const std::string at8 =
        view(" d2d4", line8.substr(0, line8.size() - 1), sampleAt(8), line9 + line11);
    EXPECT_EQ(parts[2], at8);
    EXPECT_EQ(parts[3], "No such move\n");
    EXPECT_EQ(parts[4], at8); // five letters are no move text
    // The marker's text is no move text either, but the older release's is.
    EXPECT_EQ(firstLine(parts[5]), release101 ? " d2d4 b1b1" : " d2d4");
    EXPECT_EQ(firstLine(parts[6]), release101 ? " d2d4 b1b1" : " d2d4 ----");
    EXPECT_EQ(parts[7], view(" d2d4 " + mv("----") + " g8f6", line12.substr(0, line12.size() - 1),
                             sampleAt(12)));
}

// An open node's line stops after the depth, and its first open child ends
// the child list.
TEST(TreeLogBrowser, OpenNodes) {
    const auto parts = sampleSession("g1f3\nd7d5\n");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], view(" g1f3", line18.substr(0, line18.size() - 1), sampleAt(18),
                             "  0       19 d7d5 a:   -50 b:    50 p: 1 d: 2\n"));
    EXPECT_EQ(firstLine(parts[2]), " g1f3 d7d5");
}

TEST(TreeLogBrowser, UpAndDown) {
    struct Case {
        const char* commands; // run after going to node 12
        const char* path;
    };
    const Case cases[] = {
        {"u", " d2d4 ----"},        {"u 3", ""},
        {"u x", " d2d4 ----"},      {"up", " d2d4 ----"},
        {"u 0", " d2d4 ---- g8f6"}, {"u -1", " d2d4 ---- g8f6"},
        {"u 2\nd 1", " d2d4 ----"}, {"-1\nd", " e2e4"},
        {"-1\nd 1 x", " e2e4"},     {"-1\nd 1 1 0", " d2d4 ---- g8f6"},
        {"-1\nd 2 0", " e2e4"},     {"-1\nd 5", ""},
        {"-1\nd 0 -1", " e2e4"},    {"-1\nd 3 0 0", " g1f3 d7d5"},
        {"u 2000000000", ""},       {"u ", " d2d4 ----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        const auto parts = sampleSession(std::string("12\n") + c.commands + "\n");
        std::string expected = c.path;
        for (const char* marker = "----"; expected.find(marker) != std::string::npos && release101;)
            expected.replace(expected.find(marker), 4, mv(marker));
        EXPECT_EQ(firstLine(parts[parts.size() - 2]), expected);
    }
}

// Four characters naming two squares, in either case; anything else goes on
// to the letter commands. "\341" is a byte above 127, negative where char is
// signed.
TEST(TreeLogBrowser, MoveTextNamesTwoSquares) {
    const struct {
        const char* text;
        bool isMove;
    } cases[] = {
        {"a1h8", true},   {"H8a1", true},  {"e2E4", true},  {"i1a1", false},    {"a1i1", false},
        {"a0a1", false},  {"a1a9", false}, {"`1a1", false}, {"\3411a1", false}, {"a1h", false},
        {"a1h8q", false}, {"", false},     {"h 12", false}, {"hp12", false},    {"a1 h", false},
        {"1a1a", false},  {"aa11", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeLogReader::isMoveText(c.text), c.isMove) << c.text;
}

TEST(TreeLogBrowser, NumbersNameRecords) {
    const auto parts = sampleSession("8\n20\n-2\n-1\n13\n7x\n");
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(firstLine(parts[1]), " d2d4");
    EXPECT_EQ(parts[2], parts[1]); // the record count is no node
    EXPECT_EQ(parts[3], parts[1]);
    EXPECT_EQ(firstLine(parts[4]), "");
    // An end record shows its node, with no child number and no children.
    EXPECT_EQ(parts[5],
              view(" d2d4 " + mv("----") + " g8f6",
                   " -1       13 g8f6 a:   -50 b:    50 p: 2 d: 1 s:=      3 e:     0 sub:0",
                   sampleAt(12)));
    EXPECT_EQ(firstLine(parts[6]), " e2e4"); // digits then text read as the number
}

TEST(TreeLogBrowser, PathAndNodeLines) {
    const auto parts = sampleSession("12\np\nn\n");
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[2], " d2d4 " + mv("----") + " g8f6\n");
    EXPECT_EQ(parts[3], topLine + line8 + line11 + line12);
}

TEST(TreeLogBrowser, FilteredLists) {
    const auto parts = sampleSession("l e2e4\nl g1f3\nl e7e5\n0\nl e7e5\n");
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[1], line0 + line16);
    EXPECT_EQ(parts[2], line18);
    EXPECT_EQ(parts[3], "");
    EXPECT_EQ(indexesOf(parts[5]), std::vector<int>{1});
}

TEST(TreeLogBrowser, KeySearch) {
    const std::uint64_t afterE4 = sampleAt(0).tableKey();
    char hex[40], upper[40];
    std::snprintf(hex, sizeof hex, "0x%" PRIx64, afterE4);
    std::snprintf(upper, sizeof upper, "%" PRIX64, afterE4);
    const std::string script = std::string("h\n0\nh\nh \nhelp\nh ") + hex + "\n\n-1\nh " +
                               (hex + 2) + "\nh " + upper + "\nh zz\n16\nhp\n-1\nhp\nh2h4\n";
    const auto parts = sampleSession(script);
    ASSERT_EQ(parts.size(), 18u);
    EXPECT_EQ(parts[1], "");             // the root position is no node's
    EXPECT_EQ(parts[3], line0 + line16); // at node 0: its own position
    EXPECT_EQ(parts[4], parts[3]);
    EXPECT_EQ(parts[5], parts[3]); // "help" is the key search
    EXPECT_EQ(parts[6], parts[3]);
    EXPECT_EQ(parts[7], parts[3]); // an empty line repeats the search
    EXPECT_EQ(parts[9], parts[3]); // from the top, with the key given
    EXPECT_EQ(parts[10], parts[3]);
    EXPECT_EQ(parts[11], ""); // no digits: key 0
    // Before node 16 only node 0 was closed; at the top nothing lies before.
    EXPECT_EQ(parts[13], release101 ? line0 + line16 : line0);
    EXPECT_EQ(parts[15], "");
    EXPECT_EQ(parts[16], "No such move\n"); // h2h4 is a move text, not "h"
}

TEST(TreeLogBrowser, EmptyLinesRepeat) {
    const auto parts = sampleSession("\nd\n\n\n");
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[1], parts[0].substr(passLines.size()));
    EXPECT_EQ(firstLine(parts[2]), " e2e4");
    EXPECT_EQ(firstLine(parts[3]), " e2e4 e7e5");
    EXPECT_EQ(firstLine(parts[4]), " e2e4 e7e5 g1f3");
}

TEST(TreeLogBrowser, LastLineWithoutLineEnd) {
    const auto parts = sampleSession("d 1");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(firstLine(parts[1]), " d2d4");
    EXPECT_EQ(parts[2], "");
}

TEST(TreeLogBrowser, AnyWordStartingWithQQuits) {
    for (const char* quit : {"q", "quit", "qwerty"}) {
        const auto parts = sampleSession(std::string(quit) + "\nl\n");
        EXPECT_EQ(parts.size(), 2u) << quit;
    }
}

// Every field at its extremes: widths are minimums and nothing is cut.
TEST(TreeLogBrowser, NodeLineFields) {
    TreeLogWriter w(startFEN);
    w.rawStart(-1, -1, TreeLogWriter::pack(Move(12, 28, 0)), -32768, 32767, 127, -128);
    w.rawEnd(0, -32768, 7, 32767);
    w.rawStart(-1, -1, TreeLogWriter::pack(Move(52, 60, 8)), 0, 0, -1, 10);
    w.rawEnd(2, 1, 0, -1);
    const auto parts = session(w.bytes(), "l\n");
    EXPECT_EQ(parts[1],
              "  0        0 e2e4 a:-32768 b: 32767 p:127 d:-128 s:  -32768 e: 32767 sub:0\n"
              "  1        2 e7e8q a:     0 b:     0 p:-1 d:10 s:=      1 e:    -1 sub:0\n");
}

// "lb" keeps the children that raised the best result, depth by depth.
TEST(TreeLogBrowser, BestChildren) {
    struct Child {
        const char* move;
        int depth;
        int score;
        int type; // -1: never closed
        int beta = 50;
    };
    const std::vector<Child> children = {
        {"a2a3", 1, 5, 0},    // shown: the first result
        {"b2b3", 1, 10, 1},   // a lower bound
        {"c2c3", 1, 3, 0},    // shown: better for the parent (-3 > -5)
        {"d2d3", 1, 60, 0},   // above beta
        {"e2e3", 1, 8, 2},    // worse than the best
        {"f2f3", 2, 20, 0},   // replaced by a fail-high re-search
        {"f2f3", 2, 30, 1},   // (the re-search)
        {"g2g3", 2, 15, 0},   // repeated with the same score
        {"g2g3", 2, 15, 0},   // shown: a deeper result
        {"----", 3, 1, 0},    // a marker
        {"h2h3", 1, -100, 2}, // a shallower result
        {"a2a4", 4, 0, -1},   // never closed
    };
    TreeLogWriter w(startFEN);
    auto addChildren = [&](std::vector<int>& ids) {
        for (const Child& c : children) {
            ids.push_back(w.begin(c.move, -50, c.beta, c.depth));
            if (c.type >= 0)
                w.end(c.score, c.type);
        }
    };
    // The same children at the top and below a node.
    std::vector<int> top, below;
    addChildren(top);
    const auto atTop = session(w.bytes(), "lb\nlb f2f3\n");
    w = TreeLogWriter(startFEN);
    w.begin("----");
    addChildren(below);
    const auto atNode = session(w.bytes(), "0\nlb\nlb g2g3\n");
    if (release101) { // "lb" is "l" there
        EXPECT_EQ(indexesOf(atTop[1]), top);
        EXPECT_EQ(indexesOf(atNode[2]), below);
        return;
    }
    // At a node, a result that a re-search of the same move replaced is left out.
    EXPECT_EQ(indexesOf(atNode[2]), (std::vector<int>{below[0], below[2], below[8]}));
    EXPECT_EQ(indexesOf(atNode[3]), std::vector<int>{below[8]});
    EXPECT_EQ(indexesOf(atTop[1]), (std::vector<int>{top[0], top[2], top[5], top[7]}));
    EXPECT_EQ(indexesOf(atTop[2]), std::vector<int>{top[5]});
}

} // namespace
