// The UCI command loop fed arbitrary lines, as a chess interface (or line
// noise) might send them: no input may crash it, hang it or trip a sanitizer,
// and the loop must return at the end of the input with any search halted.
// Searches stay short because the end of the input halts them. The one
// change made to the input keeps the transposition table small: Hash values
// of two or more digits would make each run allocate gigabytes.

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzzSupport.h"
#include "uciLoop.h"
#include "util.h"

namespace {

// In a "setoption" line that names the hash table, every run of two or more
// digits becomes "8": at most 9 MB.
std::string tameLine(const std::string& line) {
    const std::string lower = lowerCase(line);
    if (lower.find("setoption") == std::string::npos || lower.find("hash") == std::string::npos)
        return line;
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t j = i;
        while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))
            j++;
        if (j - i >= 2) {
            out += '8';
            i = j;
        } else {
            out += line[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048)
        return 0;
    // Lines are cut at line feeds only, as the loop reads them.
    std::istringstream raw(Fuzz::text(data, size));
    std::string input, line;
    while (std::getline(raw, line)) {
        input += tameLine(line);
        if (!raw.eof())
            input += '\n';
    }
    std::istringstream in(input);
    UciLoop loop;
    loop.mainLoop(in, Fuzz::nullStream(), false);
    return 0;
}
