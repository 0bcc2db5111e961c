// The tree-log file: opening and checking it, the one-time completion of its
// forward pointers, record decoding and the navigation the browser asks for.

#include "treeLogReader.h"

#include <algorithm>
#include <limits>

#include "chessParseError.h"
#include "moveGen.h"
#include "release.h"
#include "textio.h"

namespace {

// Bytes are assembled as unsigned values and only then converted, so the
// decoding is the same where plain char is signed (x86) and unsigned (ARM).
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int k = 0; k < bytes; k++)
        v = v << 8 | p[k];
    return v;
}

std::int32_t s32(const unsigned char* p) { return static_cast<std::int32_t>(bigEndian(p, 4)); }
std::int16_t s16(const unsigned char* p) { return static_cast<std::int16_t>(bigEndian(p, 2)); }
std::int8_t s8(const unsigned char* p) { return static_cast<std::int8_t>(p[0]); }

void putBigEndian(unsigned char* p, int bytes, std::uint32_t value) {
    for (int k = bytes - 1; k >= 0; k--) {
        p[k] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

constexpr int FLAG_OFFSET = 127;
constexpr std::uint32_t POINTERS_DONE = 0x80;
constexpr std::size_t maxPendingPointers = 1000000;
constexpr int blockSize = 4096;

// A pass by the side to move, as the search plays it: the side changes and
// the en-passant square goes; the clocks count it as a quiet move. Position's
// makeMove is not used for it, since it would treat a1 as the moving piece.
void makeNullMove(Position& pos) {
    const bool white = pos.whiteToMove;
    pos.setEpSquare(-1);
    pos.halfMoveClock++;
    if (!white)
        pos.fullMoveNumber++;
    pos.setWhiteToMove(!white);
}

// Plays m when it is legal in pos, the only moves a search descends into.
// The file is outside input: a move that does not fit the position could
// otherwise index past the piece tables or capture a king.
bool replayMove(Position& pos, const Move& m) {
    if (m.isEmpty()) {
        if (MoveGen::sideToMoveInCheck(pos))
            return false;
        makeNullMove(pos);
        return true;
    }
    const Move legal = MoveGen::legalMoveMatching(pos, m);
    if (legal.isEmpty())
        return false;
    UndoInfo ui;
    pos.makeMove(legal, ui);
    return true;
}

} // namespace

// ------------------------------------------------------------------ opening

TreeLogReader::TreeLogReader(const std::string& fileName, std::ostream& out) : out(out) {
    // in | out without trunc: the file must exist and is never emptied.
    file.open(fileName, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open())
        throw BadFile("Cannot open " + fileName + " for reading and writing");
    file.exceptions(std::ios::failbit | std::ios::badbit);

    file.seekg(0, std::ios::end);
    fileSize = static_cast<std::int64_t>(file.tellg());
    filePos = -1;
    if (fileSize < HEADER_SIZE)
        throw BadFile("Not a tree log file: shorter than its 128-byte header");
    const std::int64_t count = (fileSize - HEADER_SIZE) / ENTRY_SIZE;
    if (count > std::numeric_limits<std::int32_t>::max())
        throw BadFile("Not a tree log file: more records than an index can name");
    numEntries = static_cast<std::int32_t>(count);

    // Everything is checked before the first write, so a file that is no
    // tree log leaves here as it came.
    try {
        rootPosition = TextIO::fromFEN(readHeader());
    } catch (const ChessParseError& e) {
        throw BadFile(std::string("Not a tree log file: invalid FEN in the header: ") + e.what());
    }
    checkRecords();
    computeForwardPointers();
}

std::string TreeLogReader::readHeader() {
    char header[HEADER_SIZE];
    file.seekg(0);
    file.read(header, HEADER_SIZE);
    filePos = HEADER_SIZE;
    const int n = static_cast<std::int8_t>(static_cast<unsigned char>(header[0]));
    if (n < 0 || n > HEADER_SIZE - 2)
        throw BadFile("Not a tree log file: header FEN length " + std::to_string(n) +
                      " is outside 0..126");
    return std::string(header + 1, n);
}

void TreeLogReader::damaged(int i, const std::string& what) const {
    throw BadFile("Damaged tree log file: record " + std::to_string(i) + " " + what);
}

// One read-only pass over the records that the reader's trust rests on. It
// keeps the chain of open nodes: a start record must hang below one of them,
// and an end record must close one of them. Nodes left open when a sibling
// or an ancestor's end follows were abandoned by the writer (a search that was
// stopped); they stay incomplete. Once this holds, every index the navigation
// follows lies inside the file, every parent lies before its child and the
// completion pass writes only into start records that an end record closes.
void TreeLogReader::checkRecords() {
    struct OpenNode {
        std::int32_t index;
        std::int32_t endField; // as found in the file
    };
    std::vector<OpenNode> open;
    // Finds index among the open nodes; their indexes ascend.
    auto findOpen = [&open](std::int32_t index) -> std::ptrdiff_t {
        for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(open.size()) - 1; k >= 0; k--) {
            if (open[k].index == index)
                return k;
            if (open[k].index < index)
                break;
        }
        return -1;
    };
    auto abandonAbove = [&](std::size_t keep) {
        while (open.size() > keep) {
            const OpenNode& n = open.back();
            if (n.endField != -1)
                damaged(n.index, "points to end record " + std::to_string(n.endField) +
                                     ", which does not close it");
            open.pop_back();
        }
    };

    StartEntry se;
    EndEntry ee;
    for (std::int32_t i = 0; i < numEntries; i++) {
        if (readEntry(i, se, ee)) {
            if (se.endIndex >= numEntries)
                damaged(i, "has end index " + std::to_string(se.endIndex) + " beyond the file");
            const std::int32_t p = se.parentIndex;
            if (p == -1) {
                abandonAbove(0);
            } else {
                if (p < -1 || p >= i)
                    damaged(i,
                            "has parent " + std::to_string(p) + ", which is not an earlier node");
                const std::ptrdiff_t k = findOpen(p);
                if (k < 0)
                    damaged(i, "has parent " + std::to_string(p) + ", which is not an open node");
                abandonAbove(static_cast<std::size_t>(k) + 1);
            }
            open.push_back({i, se.endIndex});
        } else {
            const std::int32_t s = ee.startIndex;
            const std::ptrdiff_t k = s < 0 ? -1 : findOpen(s);
            if (k < 0)
                damaged(i, "has start index " + std::to_string(s) + ", which names no open node");
            abandonAbove(static_cast<std::size_t>(k) + 1);
            if (open.back().endField != -1 && open.back().endField != i)
                damaged(s, "points to end record " + std::to_string(open.back().endField) +
                               " but is closed by record " + std::to_string(i));
            open.pop_back();
        }
    }
    abandonAbove(0);
}

// -------------------------------------------------------- completion pass

void TreeLogReader::computeForwardPointers() {
    if (readInt(FLAG_OFFSET, 1) & POINTERS_DONE)
        return;
    out << "Computing forward pointers..." << std::endl;
    StartEntry se;
    EndEntry ee;
    if constexpr (release101) {
        // The older release wrote each pointer on its own, in record order.
        for (std::int32_t i = 0; i < numEntries; i++)
            if (!readEntry(i, se, ee))
                writeInt(entryOffset(ee.startIndex), 4, static_cast<std::uint32_t>(i));
    } else {
        std::vector<std::pair<std::int64_t, std::int32_t>> pending;
        pending.reserve(std::min<std::size_t>(maxPendingPointers, numEntries));
        for (std::int32_t i = 0; i < numEntries; i++) {
            if (readEntry(i, se, ee))
                continue;
            pending.emplace_back(entryOffset(ee.startIndex), i);
            if (pending.size() == maxPendingPointers) {
                writeForwardPointers(pending);
                pending.clear();
            }
        }
        writeForwardPointers(pending);
    }
    writeInt(FLAG_OFFSET, 1, POINTERS_DONE);
    file.flush();
    out << "Computing forward pointers... done" << std::endl;
}

// Writes a batch of pointers in file order through a 4096-byte block, so a
// large tree costs a few big writes instead of one small write per node.
void TreeLogReader::writeForwardPointers(
    std::vector<std::pair<std::int64_t, std::int32_t>>& pending) {
    if (pending.empty())
        return;
    std::sort(pending.begin(), pending.end());
    std::vector<char> block(blockSize);
    std::int64_t b = -1; // start of the loaded block, -1 for none
    auto length = [this](std::int64_t start) {
        return static_cast<std::streamsize>(std::min<std::int64_t>(fileSize - start, blockSize));
    };
    auto load = [&](std::int64_t start) {
        file.seekg(start);
        file.read(block.data(), length(start));
        b = start;
    };
    auto store = [&]() {
        file.seekp(b);
        file.write(block.data(), length(b));
    };
    for (const auto& [p, v] : pending) {
        if (b < 0) {
            load(p);
        } else if (p < b || p > b + blockSize - 4) {
            store();
            load(p);
        }
        putBigEndian(reinterpret_cast<unsigned char*>(block.data()) + (p - b), 4,
                     static_cast<std::uint32_t>(v));
    }
    if (b >= 0)
        store();
    filePos = -1;
}

std::uint32_t TreeLogReader::readInt(std::int64_t offset, int bytes) {
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(entryBuffer), bytes);
    filePos = -1;
    return bigEndian(entryBuffer, bytes);
}

void TreeLogReader::writeInt(std::int64_t offset, int bytes, std::uint32_t value) {
    putBigEndian(entryBuffer, bytes, value);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(entryBuffer), bytes);
    filePos = -1;
}

// ---------------------------------------------------------------- records

bool TreeLogReader::readEntry(int i, StartEntry& se, EndEntry& ee) {
    if (i < 0 || i >= numEntries)
        damaged(i, "is outside the file");
    const std::int64_t offset = entryOffset(i);
    // Records read one after another need no seek.
    if (offset != filePos)
        file.seekg(offset);
    file.read(reinterpret_cast<char*>(entryBuffer), ENTRY_SIZE);
    filePos = offset + ENTRY_SIZE;

    const unsigned char* b = entryBuffer;
    const std::int32_t f = s32(b);
    if (f == -1 || i < f) {
        se.endIndex = f;
        se.parentIndex = s32(b + 4);
        const std::uint32_t m = bigEndian(b + 8, 2);
        se.move = Move(m & 63, (m >> 6) & 63, m >> 12, 0);
        se.alpha = s16(b + 10);
        se.beta = s16(b + 12);
        se.ply = s8(b + 14);
        se.depth = s8(b + 15);
        return true;
    }
    ee.startIndex = f;
    ee.score = s16(b + 4);
    ee.scoreType = s16(b + 6);
    ee.evalScore = s16(b + 8);
    ee.positionKey = static_cast<std::uint64_t>(bigEndian(b + 10, 2)) << 32 | bigEndian(b + 12, 4);
    return false;
}

// The record checks of the constructor make the damage tests here dead on a
// file that was not changed behind the reader's back; they stay as the last
// guard against loops and reads outside the records.
bool TreeLogReader::readStartEntry(int i, StartEntry& se, EndEntry& ee) {
    StartEntry otherStart;
    EndEntry otherEnd;
    int start = i;
    bool complete;
    if (readEntry(i, se, otherEnd)) {
        complete = se.endIndex >= 0;
        if (complete && (readEntry(se.endIndex, otherStart, ee) || ee.startIndex != i))
            damaged(i, "points to a record that does not close it");
    } else {
        ee = otherEnd;
        start = ee.startIndex;
        if (!readEntry(start, se, otherEnd))
            damaged(i, "closes a record that is no start record");
        complete = true;
    }
    if (se.parentIndex < -1 || se.parentIndex >= start)
        damaged(start, "has a parent that is not an earlier node");
    return complete;
}

// ------------------------------------------------------------- navigation

int TreeLogReader::parentIndex(int i) {
    if (i < 0)
        return i;
    StartEntry se;
    EndEntry ee;
    readStartEntry(i, se, ee);
    return se.parentIndex;
}

void TreeLogReader::childIndexes(int i, std::vector<int>& children) {
    StartEntry se;
    EndEntry ee;
    // Each child's subtree is skipped by its forward pointer; an incomplete
    // child cannot be skipped and ends the list.
    for (int v = i + 1; v >= 0 && v < numEntries;) {
        const bool complete = readStartEntry(v, se, ee);
        if (se.parentIndex == i)
            children.push_back(v);
        if (!complete || ee.startIndex != v)
            break;
        v = se.endIndex + 1;
    }
}

int TreeLogReader::childNumber(int i) {
    const int parent = parentIndex(i);
    if (parent != cachedParent) {
        cachedChildren.clear();
        childIndexes(parent, cachedChildren);
        cachedParent = parent;
    }
    const auto it = std::find(cachedChildren.begin(), cachedChildren.end(), i);
    return it == cachedChildren.end() ? -1 : static_cast<int>(it - cachedChildren.begin());
}

void TreeLogReader::pathIndexes(int i, std::vector<int>& path) {
    path.clear();
    path.push_back(i);
    while (path.back() >= 0)
        path.push_back(parentIndex(path.back()));
    std::reverse(path.begin(), path.end());
}

void TreeLogReader::movesToNode(int i, std::vector<Move>& moves) {
    moves.clear();
    StartEntry se;
    EndEntry ee;
    while (i >= 0) {
        readStartEntry(i, se, ee);
        moves.push_back(se.move);
        i = se.parentIndex;
    }
    std::reverse(moves.begin(), moves.end());
}

// Marker moves stand for no move and are left out. A move the position does
// not allow ends the replay: the rest of the path would be read against the
// wrong position.
Position TreeLogReader::positionAtNode(const Position& rootPos, int i) {
    std::vector<Move> moves;
    movesToNode(i, moves);
    Position pos(rootPos);
    for (const Move& m : moves) {
        if (isMarker(m))
            continue;
        if (!replayMove(pos, m))
            break;
    }
    return pos;
}

void TreeLogReader::findNodesByHash(std::uint64_t key, std::vector<int>& nodes, int count) {
    const std::uint64_t k = key & 0xffffffffffffULL;
    StartEntry se;
    EndEntry ee;
    const int n = std::min(count, static_cast<int>(numEntries));
    for (int i = 0; i < n; i++)
        if (!readEntry(i, se, ee) && ee.positionKey == k)
            nodes.push_back(ee.startIndex);
    std::sort(nodes.begin(), nodes.end());
}
