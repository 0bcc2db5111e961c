#pragma once

// The lines of a program's collected output, without their line ends, and
// how many of them begin with a given text.

#include <sstream>
#include <string>
#include <vector>

#include "util.h"

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

inline int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
        n += hasPrefix(l, prefix) ? 1 : 0;
    return n;
}
