/*
 * Builds a tree log in memory as a 128-byte header followed by 16-byte records, whose index is
 * their place after the header. Opening a node appends a start record and pushes its position on a
 * stack; closing it pops the stack and appends an end record pointing back to the start. Ends must
 * therefore come in the reverse order of begins. Positions and start/end pairs are kept beside the
 * bytes, so tests can ask for a node's position or for the file with its forward pointers filled
 * in.
 */
#include "treeLogWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include "textio.h"
#include "treeLogReader.h"

TreeLogWriter::TreeLogWriter(const std::string& fen) : data(128, 0), root(TextIO::fromFEN(fen)) {
    data[0] = static_cast<unsigned char>(fen.size());
    // Stops at byte 126 so that byte 127, the flag, stays zero even for a longer text.
    for (std::size_t k = 0; k < fen.size() && k < 126; k++)
        data[1 + k] = static_cast<unsigned char>(fen[k]);
}

Move TreeLogWriter::parseMove(const std::string& text) {
    if (text == "null")
        return Move();
    if (text == "----")
        return Move(1, 1, 0);
    const Move m = TextIO::parseUCIMove(text);
    // An empty result here means unreadable text; throwing keeps a mistyped move from being logged
    // as a pass.
    if (m.isEmpty())
        throw std::invalid_argument("bad move text " + text);
    return m;
}

// Stores the low bytes big-endian, filling from the last byte back: 0x1234 in two bytes gives
// 0x12, 0x34. The range must already exist, so callers resize first.
void TreeLogWriter::put(std::size_t offset, int bytes, std::uint64_t value) {
    for (int k = bytes - 1; k >= 0; k--, value >>= 8)
        data[offset + k] = static_cast<unsigned char>(value & 0xff);
}

int TreeLogWriter::begin(const std::string& move, int alpha, int beta, int depth) {
    const Move m = parseMove(move);
    Position pos = open.empty() ? root : open.back().pos;
    if (m.isEmpty()) {
        // A pass: the side changes and the en-passant square goes.
        const bool white = pos.whiteToMove;
        pos.setEpSquare(-1);
        pos.halfMoveClock++;
        if (!white)
            pos.fullMoveNumber++;
        pos.setWhiteToMove(!white);
    } else if (!TreeLogReader::isMarker(m)) {
        // A marker move reaches neither branch, so its node keeps the parent's position.
        UndoInfo ui;
        pos.makeMove(m, ui);
    }
    const int parent = open.empty() ? -1 : open.back().index;
    // The ply is the stack size before the push, so top-level nodes get ply 0 and parent -1.
    const int index =
        rawStart(-1, parent, pack(m), alpha, beta, static_cast<int>(open.size()), depth);
    open.push_back({index, pos});
    positions.emplace_back(index, pos);
    return index;
}

// Needs an open node, and reads its key before endWithKey pops it.
int TreeLogWriter::end(int score, int scoreType, int evalScore) {
    return endWithKey(score, scoreType, evalScore, open.back().pos.tableKey());
}

int TreeLogWriter::endWithKey(int score, int scoreType, int evalScore, std::uint64_t key) {
    const int start = open.back().index;
    open.pop_back();
    const int index = rawEnd(start, score, scoreType, evalScore, key);
    closed.emplace_back(start, index);
    return index;
}

int TreeLogWriter::rawStart(std::int32_t endIndex, std::int32_t parentIndex, std::uint16_t move,
                            int alpha, int beta, int ply, int depth) {
    const int index = recordCount();
    const std::size_t at = data.size();
    data.resize(at + 16);
    put(at, 4, static_cast<std::uint32_t>(endIndex));
    put(at + 4, 4, static_cast<std::uint32_t>(parentIndex));
    put(at + 8, 2, move);
    put(at + 10, 2, static_cast<std::uint16_t>(alpha));
    put(at + 12, 2, static_cast<std::uint16_t>(beta));
    put(at + 14, 1, static_cast<std::uint8_t>(ply));
    put(at + 15, 1, static_cast<std::uint8_t>(depth));
    return index;
}

int TreeLogWriter::rawEnd(std::int32_t startIndex, int score, int scoreType, int evalScore,
                          std::uint64_t key) {
    const int index = recordCount();
    const std::size_t at = data.size();
    data.resize(at + 16);
    put(at, 4, static_cast<std::uint32_t>(startIndex));
    put(at + 4, 2, static_cast<std::uint16_t>(score));
    put(at + 6, 2, static_cast<std::uint16_t>(scoreType));
    put(at + 8, 2, static_cast<std::uint16_t>(evalScore));
    // Six bytes remain in the record, so only the key's low 48 bits are stored.
    put(at + 10, 6, key & 0xffffffffffffULL);
    return index;
}

std::vector<unsigned char> TreeLogWriter::completed() const {
    std::vector<unsigned char> ret(data);
    // Only nodes closed through the stack are patched; open nodes and raw records keep the pointer
    // they were written with. In the sample tree node 0 ends at record 7, so bytes 128 to 131
    // become 0, 0, 0, 7.
    for (const auto& [start, end] : closed) {
        const std::size_t at = 128 + 16 * static_cast<std::size_t>(start);
        for (int k = 0; k < 4; k++)
            ret[at + k] =
                static_cast<unsigned char>(static_cast<std::uint32_t>(end) >> (24 - 8 * k));
    }
    ret[127] = 0x80;
    return ret;
}

// Takes the index of a start record made by begin; an end record's index throws.
Position TreeLogWriter::positionOf(int node) const {
    for (const auto& [index, pos] : positions)
        if (index == node)
            return pos;
    throw std::invalid_argument("no node " + std::to_string(node));
}

TempFile::TempFile(const std::vector<unsigned char>& bytes) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/treeLogXXXXXX";
    // mkstemp creates the file and writes the unique name into pattern, so the name is taken only
    // afterwards.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    name = pattern;
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TempFile::~TempFile() { std::remove(name.c_str()); }

// Reads the disk again, so changes made to the file since construction show up.
std::vector<unsigned char> TempFile::bytes() const {
    std::ifstream f(name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f),
                                      std::istreambuf_iterator<char>());
}

TreeLogWriter sampleTree() {
    TreeLogWriter w(startFEN);
    w.begin("e2e4", -50, 50, 3);
    w.begin("e7e5", -50, 50, 2);
    w.begin("g1f3", -50, 50, 1);
    w.end(12, 0, 8);
    w.end(-12, 0, -8);
    w.begin("c7c5", -50, 50, 2);
    w.end(-30, 2, -5);
    w.end(12, 0, 9);
    w.begin("d2d4", -50, 50, 3);
    w.begin("null", -50, 50, 2);
    w.end(100, 1, 0);
    w.begin("----", -50, 50, 2);
    w.begin("g8f6", -50, 50, 1);
    w.end(3);
    w.end(-3);
    w.end(3);
    w.begin("e2e4", -50, 50, 3);
    w.end(20, 0, 9);
    // Both nodes stay on the returned writer's stack, so a caller can still close them.
    w.begin("g1f3", -50, 50, 3);
    w.begin("d7d5", -50, 50, 2);
    return w;
}
