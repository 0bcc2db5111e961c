#pragma once

// An engine writing into a string stream, and the "go" parameters as the UCI
// loop reads them. The stream is read under the engine's output lock, since
// the search thread may be writing to it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engineControl.h"
#include "support/textLines.h"
#include "textio.h"
#include "uciLoop.h"
#include "util.h"

inline GoParams go(const std::string& line) {
    std::vector<std::string> words;
    UciLoop::tokenize(line, words);
    bool ponder;
    return UciLoop::parseGo(words, ponder);
}

class CapturedEngine {
public:
    std::ostringstream os;
    EngineControl engine{os};

    ~CapturedEngine() { engine.haltSearch(); }

    std::string output() {
        auto guard = engine.lockOutput();
        return os.str();
    }
    void clearOutput() {
        auto guard = engine.lockOutput();
        os.str("");
    }
    std::vector<std::string> lines() { return splitLines(output()); }
    int bestmoves() { return countPrefix(lines(), "bestmove "); }
    std::string lastBestmove() {
        std::string ret;
        for (const std::string& l : lines())
            if (hasPrefix(l, "bestmove "))
                ret = l;
        return ret;
    }

    // Polls until pred holds on the output; false after the time-out.
    bool waitFor(const std::function<bool(const std::string&)>& pred, int timeoutMs = 20000) {
        const std::int64_t end = nowMillis() + timeoutMs;
        while (nowMillis() < end) {
            if (pred(output()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred(output());
    }
    bool waitForBestmoves(int n, int timeoutMs = 20000) {
        return waitFor([n](const std::string& s) { return countPrefix(splitLines(s), "bestmove ") >= n; },
                       timeoutMs);
    }
    bool waitForText(const std::string& text) {
        return waitFor([&text](const std::string& s) { return s.find(text) != std::string::npos; });
    }

    void search(const std::string& fen, const std::string& goLine, const std::vector<Move>& moves = {}) {
        engine.beginSearch(TextIO::fromFEN(fen), moves, go(goLine));
    }
    void ponder(const std::string& fen, const std::string& goLine) {
        engine.beginPonder(TextIO::fromFEN(fen), {}, go(goLine));
    }
    // Runs a search of fen to its end and returns what it wrote.
    std::string searchToEnd(const std::string& fen, const std::string& goLine, int timeoutMs = 20000) {
        clearOutput();
        search(fen, goLine);
        EXPECT_TRUE(waitForBestmoves(1, timeoutMs)) << fen << " " << goLine;
        engine.haltSearch();
        return output();
    }
};
