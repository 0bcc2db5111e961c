#pragma once

// The search-tree log: a binary file that records one search tree node by
// node, and the interactive browser over it ("tree FILE").
//
// The file is a 128-byte header (byte 0 the length n of the root FEN, bytes
// 1..n the FEN, byte 127 a flag) followed by 16-byte big-endian records. Every
// node has a start record, written when the search entered it, and usually an
// end record, written when it left; the records between the two are the
// node's subtree. A record is a start record when its first field f is -1 or
// above its own index, an end record when f is below it:
//
//   start: endIndex s32, parentIndex s32, move u16, alpha s16, beta s16,
//          ply s8, depth s8
//   end:   startIndex s32, score s16, scoreType s16, evalScore s16,
//          positionKey u48 (the low 48 bits of Position::tableKey)
//
// The writer cannot know a node's end index when it writes the start record,
// so the first opening of a file fills those forward pointers in and sets the
// flag; later openings change nothing. The file is outside input: it is
// checked as a whole before anything is written, and a file that breaks the
// layout is refused rather than trusted.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "move.h"
#include "position.h"

class TreeLogReader {
public:
    static constexpr int HEADER_SIZE = 128;
    static constexpr int ENTRY_SIZE = 16;

    struct StartEntry {
        std::int32_t endIndex = -1;    // -1 until completed, and for a node without an end record
        std::int32_t parentIndex = -1; // -1 for a top-level node
        Move move;                     // from = to = 1 is the marker move
        std::int16_t alpha = 0;
        std::int16_t beta = 0;
        std::int8_t ply = 0;
        std::int8_t depth = 0;
    };

    struct EndEntry {
        std::int32_t startIndex = 0;
        std::int16_t score = 0;
        std::int16_t scoreType = 0; // 0 exact, 1 lower bound, 2 upper bound
        std::int16_t evalScore = 0;
        std::uint64_t positionKey = 0; // 48 bits
    };

    // The marker move, from = to = 1 whatever the promotion bits hold, stands
    // for no move and is never played. It belongs to the file layout, so all
    // code that reads or writes tree logs asks here.
    static constexpr bool isMarker(const Move& m) { return m.from == 1 && m.to == 1; }

    // A file that is no tree log, or whose records break the tree layout. The
    // message is one line saying what is wrong.
    class BadFile : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The whole browser mode: opens and completes the file, then reads
    // commands from in until "q" or the end of input. A file that cannot be
    // used is reported on out in one line; returns 0, or 1 after such a report.
    static int run(const std::string& fileName, std::istream& in = std::cin,
                   std::ostream& out = std::cout);

    // Opens fileName for reading and writing, checks the header and every
    // record, and runs the completion pass, whose progress lines go to out.
    // Throws BadFile for a file it refuses and std::ios_base::failure when
    // reading or writing fails.
    explicit TreeLogReader(const std::string& fileName, std::ostream& out = std::cout);

    TreeLogReader(const TreeLogReader&) = delete;
    TreeLogReader& operator=(const TreeLogReader&) = delete;

    int entryCount() const { return numEntries; }

    // The root FEN text of the header.
    std::string readHeader();
    // The position of that FEN, parsed once when the file was opened.
    const Position& root() const { return rootPosition; }
    // Fills the entry that matches record i's kind; true for a start record.
    bool readEntry(int i, StartEntry& se, EndEntry& ee);
    // Both entries of the node that record i belongs to (i may be either of
    // its records); false, with only se filled, for a node without an end record.
    bool readStartEntry(int i, StartEntry& se, EndEntry& ee);

    // Navigation. A node is named by its start index; -1 is the top, the
    // virtual parent of the top-level nodes.
    int parentIndex(int i);
    void childIndexes(int i, std::vector<int>& children);
    // The place of i among its parent's children, -1 when it is none of them.
    int childNumber(int i);
    // From -1 down to i.
    void pathIndexes(int i, std::vector<int>& path);
    // The moves from the top-level node down to i.
    void movesToNode(int i, std::vector<Move>& moves);
    // The root position with the moves of the path to i played on it.
    Position positionAtNode(const Position& rootPos, int i);
    // The start indexes, ascending, of the nodes whose end record among
    // records 0..count-1 holds the low 48 bits of key.
    void findNodesByHash(std::uint64_t key, std::vector<int>& nodes, int count);

    // The browser.
    void mainLoop(const Position& rootPos, std::istream& in);
    void printNodeInfo(int i, const std::string& filter = "");
    void printHelp();

    static std::string moveText(const Move& m);
    static bool isMoveText(const std::string& s);
    static std::string argumentAfterSpace(const std::string& s, const std::string& defaultValue);
    static int intArgument(const std::string& s, int defaultValue);
    static std::uint64_t hashKeyArgument(const std::string& s, std::uint64_t defaultKey);
    static void parseChildPath(const std::string& s, int defaultValue, std::vector<int>& path);

private:
    // Offsets in 64 bits on every build: a record index may reach 2^31 - 1.
    static constexpr std::int64_t entryOffset(std::int64_t i) {
        return HEADER_SIZE + ENTRY_SIZE * i;
    }

    void checkRecords();
    void computeForwardPointers();
    void writeForwardPointers(std::vector<std::pair<std::int64_t, std::int32_t>>& pending);
    std::uint32_t readInt(std::int64_t offset, int bytes);
    void writeInt(std::int64_t offset, int bytes, std::uint32_t value);
    [[noreturn]] void damaged(int i, const std::string& what) const;

    void printView(const Position& rootPos, int node);
    void printPath(int node);
    void listBest(int node, const std::string& filter);
    void goToMove(int& node, const std::string& text, bool& redisplay);

    unsigned char entryBuffer[ENTRY_SIZE] = {};
    std::fstream file;
    std::int64_t filePos = -1;
    std::int64_t fileSize = 0;
    std::int32_t numEntries = 0;
    Position rootPosition;

    std::ostream& out;
    // The children of one parent, kept for childNumber: printing a list of
    // siblings would otherwise walk the parent's children once per line.
    int cachedParent = -2;
    std::vector<int> cachedChildren;
};
