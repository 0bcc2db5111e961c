// Tree-log files: the browser opens a file written by some other program, so
// every byte of it is outside input. Whatever the file holds, opening it must
// either refuse it in one line or complete it, and browsing it must not crash,
// hang or read outside it.
//
// Input layout: the first byte n, then n bytes of browser commands, then the
// file. A command text that ends without "q" ends at the end of its input.

#include <cstdint>
#include <sstream>
#include <string>

#include "fuzzSupport.h"
#include "treeLogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8192)
        return 0;
    const std::size_t commandLength = data[0];
    if (1 + commandLength > size)
        return 0;
    std::istringstream commands(Fuzz::text(data + 1, commandLength));
    Fuzz::writeScratchFile(data + 1 + commandLength, size - 1 - commandLength);
    TreeLogReader::run(Fuzz::scratchFile(), commands, Fuzz::nullStream());
    return 0;
}
