#pragma once

// Builds tree-log files for tests as a logging search would write them: a
// start record when a node is entered, an end record when it is left, end
// records carrying the key of the node's position (this build's hash keys).
// Raw records and byte edits make damaged files.

#include <cstdint>
#include <string>
#include <vector>

#include "move.h"
#include "position.h"

class TreeLogWriter {
public:
    // The header: the FEN's length, the FEN, zeros, the flag byte clear.
    explicit TreeLogWriter(const std::string& fen);

    // Opens a node below the innermost open one, its move given as coordinate
    // text, "null" (the empty move) or "----" (the marker move); the move is
    // played on the parent's position. Returns the node's index.
    int begin(const std::string& move, int alpha = -32000, int beta = 32000, int depth = 1);
    // Closes the innermost open node; returns the end record's index.
    int end(int score, int scoreType = 0, int evalScore = 0);
    // The same with a key of the caller's choice.
    int endWithKey(int score, int scoreType, int evalScore, std::uint64_t key);

    // Records written as given, for damaged files.
    int rawStart(std::int32_t endIndex, std::int32_t parentIndex, std::uint16_t move, int alpha = 0,
                 int beta = 0, int ply = 0, int depth = 0);
    int rawEnd(std::int32_t startIndex, int score = 0, int scoreType = 0, int evalScore = 0,
               std::uint64_t key = 0);

    // The file as the writer leaves it: forward pointers -1, flag clear.
    const std::vector<unsigned char>& bytes() const { return data; }
    std::vector<unsigned char>& bytes() { return data; }
    // The file as the completion pass must leave it.
    std::vector<unsigned char> completed() const;
    int recordCount() const { return static_cast<int>((data.size() - 128) / 16); }

    // The position a node's end record describes (after its move).
    Position positionOf(int node) const;

    static std::uint16_t pack(const Move& m) {
        return static_cast<std::uint16_t>(m.from | m.to << 6 | m.promotion << 12);
    }
    static Move parseMove(const std::string& text);

private:
    struct Open {
        int index;
        Position pos;
    };
    void put(std::size_t offset, int bytes, std::uint64_t value);

    std::vector<unsigned char> data;
    Position root;
    std::vector<Open> open;
    std::vector<std::pair<int, int>> closed; // (start, end)
    std::vector<std::pair<int, Position>> positions;
};

inline const std::string startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A small search tree over the initial position (records by index):
//    0 e2e4 { 1 e7e5 { 2 g1f3 } 5 c7c5 }  8 d2d4 { 9 null  11 ---- { 12 g8f6 } }
//   16 e2e4 (a re-search)   18 g1f3 { 19 d7d5, never closed }, itself never closed
TreeLogWriter sampleTree();

// Temporary files that go away with the test.
class TempFile {
public:
    explicit TempFile(const std::vector<unsigned char>& bytes);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return name; }
    std::vector<unsigned char> bytes() const;

private:
    std::string name;
};
