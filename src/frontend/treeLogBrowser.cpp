// The tree-log browser: a command loop over one tree-log file that keeps a
// current node, shows it, and moves up and down the tree on short commands.

#include <climits>
#include <cstdint>

#include "release.h"
#include "textio.h"
#include "treeLogReader.h"
#include "util.h"

namespace {

std::string rightAligned(long long value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

std::string hex16(std::uint64_t key) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int k = 15; k >= 0; k--, key >>= 4)
        s[k] = digits[key & 15];
    return s;
}

const char* boundMark(int scoreType) {
    switch (scoreType) {
    case 0: return "= ";
    case 1: return ">=";
    case 2: return "<=";
    default: return "  ";
    }
}

} // namespace

// --------------------------------------------------------------------- run

int TreeLogReader::run(const std::string& fileName, std::istream& in, std::ostream& out) {
    // A file that cannot be browsed ends the mode with one line, never an abort.
    try {
        TreeLogReader reader(fileName, out);
        reader.mainLoop(reader.root(), in);
    } catch (const BadFile& e) {
        out << e.what() << std::endl;
        return 1;
    } catch (const std::ios_base::failure& e) {
        out << "IO error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

void TreeLogReader::mainLoop(const Position& rootPos, std::istream& in) {
    int node = -1;
    bool redisplay = true;
    std::string previous;
    for (;;) {
        if (redisplay)
            printView(rootPos, node);
        out << "Command:" << std::flush;
        std::string cmd;
        if (!std::getline(in, cmd))
            return;
        if (cmd.empty())
            cmd = previous;

        // First match wins; the prefix tests look only at the first letters,
        // and a move text goes before the letter commands (d2d4, h2h4).
        if (hasPrefix(cmd, "q")) {
            return;
        } else if (hasPrefix(cmd, "?")) {
            printHelp();
            redisplay = false;
        } else if (isMoveText(cmd)) {
            goToMove(node, cmd, redisplay);
        } else if (hasPrefix(cmd, "u")) {
            const int n = intArgument(cmd, 1);
            for (int k = 0; k < n && node >= 0; k++)
                node = parentIndex(node);
            redisplay = true;
        } else if (hasPrefix(cmd, "l")) {
            const std::string filter = argumentAfterSpace(cmd, "");
            // The older release had no "lb": there it lists like "l".
            if (!release101 && hasPrefix(cmd, "lb")) {
                listBest(node, filter);
            } else {
                std::vector<int> children;
                childIndexes(node, children);
                for (int c : children)
                    printNodeInfo(c, filter);
            }
            redisplay = false;
        } else if (hasPrefix(cmd, "n")) {
            std::vector<int> path;
            pathIndexes(node, path);
            for (int i : path)
                printNodeInfo(i);
            redisplay = false;
        } else if (hasPrefix(cmd, "d")) {
            std::vector<int> numbers;
            parseChildPath(cmd, 0, numbers);
            for (int n : numbers) {
                std::vector<int> children;
                childIndexes(node, children);
                if (n < 0 || n >= static_cast<int>(children.size()))
                    break;
                node = children[n];
            }
            redisplay = true;
        } else if (hasPrefix(cmd, "p")) {
            printPath(node);
            redisplay = false;
        } else if (hasPrefix(cmd, "h")) {
            const std::uint64_t key =
                hashKeyArgument(cmd, positionAtNode(rootPos, node).tableKey());
            // The older release had no "hp": there it searches like "h".
            const bool before = !release101 && hasPrefix(cmd, "hp");
            std::vector<int> found;
            findNodesByHash(key, found, before ? node + 1 : numEntries);
            for (int i : found)
                printNodeInfo(i);
            redisplay = false;
        } else {
            int n;
            if (stringToInt(cmd, n) && n >= -1 && n < numEntries)
                node = n;
            redisplay = true;
        }
        previous = cmd;
    }
}

void TreeLogReader::printView(const Position& rootPos, int node) {
    printPath(node);
    printNodeInfo(node);
    const Position pos = positionAtNode(rootPos, node);
    out << TextIO::boardString(pos) << std::flush;
    out << TextIO::toFEN(pos) << std::endl;
    out << hex16(pos.tableKey()) << std::endl;
    if (node >= 0) {
        std::vector<int> children;
        childIndexes(node, children);
        for (int c : children)
            printNodeInfo(c);
    }
}

void TreeLogReader::printPath(int node) {
    std::vector<Move> moves;
    movesToNode(node, moves);
    std::string line;
    for (const Move& m : moves)
        line += " " + moveText(m);
    out << line << std::endl;
}

// The child whose move text is exactly the typed text (case and all).
void TreeLogReader::goToMove(int& node, const std::string& text, bool& redisplay) {
    std::vector<int> children;
    childIndexes(node, children);
    std::vector<int> matches;
    StartEntry se;
    EndEntry ee;
    for (int c : children) {
        readStartEntry(c, se, ee);
        if (moveText(se.move) == text)
            matches.push_back(c);
    }
    redisplay = matches.size() == 1;
    if (matches.empty()) {
        out << "No such move" << std::endl;
    } else if (matches.size() == 1) {
        node = matches[0];
    } else {
        out << "Ambiguous move" << std::endl;
        for (int c : matches)
            printNodeInfo(c);
    }
}

// The children that raised the best result at node: for each depth, the
// moves that improved on the best score so far, leaving out fail-highs and
// a result that a re-search of the same move at the same depth replaced.
void TreeLogReader::listBest(int node, const std::string& filter) {
    std::vector<int> children;
    childIndexes(node, children);
    int bestDepth = -1;
    int bestScore = INT_MIN;
    StartEntry se, nextSe;
    EndEntry ee, nextEe;
    for (std::size_t k = 0; k < children.size(); k++) {
        if (!readStartEntry(children[k], se, ee))
            continue;
        if (ee.scoreType == 1 || isMarker(se.move))
            continue;
        if (ee.scoreType == 0 && ee.score > se.beta)
            continue;
        const int d = se.depth;
        if (d < bestDepth || (d == bestDepth && -ee.score <= bestScore))
            continue;
        if (node >= 0 && k + 1 < children.size()) {
            if (readStartEntry(children[k + 1], nextSe, nextEe) && nextSe.depth == se.depth &&
                nextSe.move == se.move) {
                if (nextEe.scoreType == 1 || (nextEe.scoreType == 0 && nextEe.score == ee.score))
                    continue;
            }
        }
        printNodeInfo(children[k], filter);
        bestDepth = d;
        bestScore = -ee.score;
    }
}

void TreeLogReader::printNodeInfo(int i, const std::string& filter) {
    if (i < 0) {
        out << rightAligned(i, 8) << " entries:" << numEntries << std::endl;
        return;
    }
    StartEntry se;
    EndEntry ee;
    const bool complete = readStartEntry(i, se, ee);
    const std::string m = moveText(se.move);
    if (!filter.empty() && filter != m)
        return;
    std::string line = rightAligned(childNumber(i), 3) + " " + rightAligned(i, 8) + " " + m;
    line += " a:" + rightAligned(se.alpha, 6);
    line += " b:" + rightAligned(se.beta, 6);
    line += " p:" + rightAligned(se.ply, 2);
    line += " d:" + rightAligned(se.depth, 2);
    if (complete) {
        line += std::string(" s:") + boundMark(ee.scoreType) + rightAligned(ee.score, 6);
        line += " e:" + rightAligned(ee.evalScore, 6);
        line +=
            " sub:" + std::to_string((static_cast<long long>(se.endIndex) - ee.startIndex - 1) / 2);
    }
    out << line << std::endl;
}

void TreeLogReader::printHelp() {
    out << "  p              - Print move sequence" << std::endl;
    out << "  n              - Print node info corresponding to move sequence" << std::endl;
    out << "  l [move]       - List child nodes, optionally only for one move" << std::endl;
    out << "  d [n1 [n2...]] - Go to child \"n\"" << std::endl;
    out << "  move           - Go to child \"move\", if unique" << std::endl;
    out << "  u [levels]     - Move up" << std::endl;
    if constexpr (release101) {
        out << "  h [key]        - Find nodes with current (or given) hash key" << std::endl;
    } else {
        out << "  h [key]        - Find nodes with current or given hash key" << std::endl;
        out << "  hp [key]       - Find nodes with current or given hash key before current node"
            << std::endl;
    }
    out << "  num            - Go to node \"num\"" << std::endl;
    out << "  q              - Quit" << std::endl;
    out << "  ?              - Print this help" << std::endl;
}

// ------------------------------------------------------------ text helpers

std::string TreeLogReader::moveText(const Move& m) {
    // The older release printed every move as from-to text.
    if constexpr (!release101) {
        if (m.isEmpty())
            return "null";
        if (isMarker(m))
            return "----";
    }
    return TextIO::coordMoveString(m);
}

bool TreeLogReader::isMoveText(const std::string& s) {
    if (s.size() != 4)
        return false;
    const std::string t = lowerCase(s);
    return TextIO::parseSquare(t.substr(0, 2)) >= 0 && TextIO::parseSquare(t.substr(2)) >= 0;
}

std::string TreeLogReader::argumentAfterSpace(const std::string& s,
                                              const std::string& defaultValue) {
    const std::size_t blank = s.find(' ');
    return blank == std::string::npos ? defaultValue : s.substr(blank + 1);
}

// A missing argument reads as blank text, which stringToInt refuses.
int TreeLogReader::intArgument(const std::string& s, int defaultValue) {
    int value;
    return stringToInt(argumentAfterSpace(s, ""), value) ? value : defaultValue;
}

// Whatever parseHexU64 leaves is the key: a missing or blank argument keeps
// the default, text without a hexadecimal digit gives 0.
std::uint64_t TreeLogReader::hashKeyArgument(const std::string& s, std::uint64_t defaultKey) {
    std::string text = argumentAfterSpace(s, "");
    if (hasPrefix(text, "0x"))
        text.erase(0, 2);
    std::uint64_t key = defaultKey;
    parseHexU64(text, key);
    return key;
}

// The numbers after the command word; a word that is no number drops them all.
void TreeLogReader::parseChildPath(const std::string& s, int defaultValue, std::vector<int>& path) {
    std::vector<std::string> words;
    splitWords(s, words);
    for (std::size_t k = 1; k < words.size(); k++) {
        int n;
        if (!stringToInt(words[k], n)) {
            path.clear();
            break;
        }
        path.push_back(n);
    }
    if (path.empty())
        path.push_back(defaultValue);
}
