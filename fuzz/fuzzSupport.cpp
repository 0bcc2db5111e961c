/*
 * Sets up the process once for fuzzing and gives the fuzz targets their common helpers. One
 * discarding buffer serves both std::cout, after initialisation, and the stream from nullStream().
 * The scratch file is created on first request and its name kept in a process-wide string, so
 * later inputs overwrite the same file. File failures go through check(), and so end the process
 * just as a broken invariant does.
 */
#include "fuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>

#include "globals.h"

namespace {

// Swallows everything and stays in a good state, so code that writes to
// standard output behaves as it would on a terminal.
class NullBuffer : public std::streambuf {
protected:
    // Returning eof would mark the stream as bad, so not_eof turns an eof argument into some other
    // value.
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nothing;

// Empty until scratchFile() has made the file, which is how both it and the exit handler tell
// whether one exists.
std::string scratchName;

void removeScratchFile() {
    if (!scratchName.empty())
        std::remove(scratchName.c_str());
}

} // namespace

// Runs once before the first input: the program's own start-up, then the
// engine's standard output is silenced (libFuzzer reports on standard error).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initGlobals();
    std::cout.rdbuf(&nothing);
    return 0;
}

namespace Fuzz {

std::string text(const std::uint8_t* data, std::size_t size) {
    // The explicit size keeps zero bytes inside the input; the text does not stop at the first
    // one.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::ostream& nullStream() {
    static std::ostream stream(&nothing);
    return stream;
}

void check(bool ok, const char* what, const std::string& detail) {
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s\n  %s\n", what, detail.c_str());
    std::abort();
}

// A field left out of this chain can differ unnoticed, so a new field of Position needs a line
// here.
bool samePosition(const Position& a, const Position& b) {
    return std::equal(std::begin(a.board), std::end(a.board), std::begin(b.board)) &&
           // Row EMPTY of the bitboards is not kept up to date: it means nothing.
           std::equal(std::begin(a.pieceBitboards) + 1, std::end(a.pieceBitboards),
                      std::begin(b.pieceBitboards) + 1) &&
           std::equal(std::begin(a.pieceSquareMid), std::end(a.pieceSquareMid),
                      std::begin(b.pieceSquareMid)) &&
           std::equal(std::begin(a.pieceSquareEnd), std::end(a.pieceSquareEnd),
                      std::begin(b.pieceSquareEnd)) &&
           a.whiteOccupied == b.whiteOccupied && a.blackOccupied == b.blackOccupied &&
           a.whiteToMove == b.whiteToMove && a.halfMoveClock == b.halfMoveClock &&
           a.fullMoveNumber == b.fullMoveNumber && a.castleRights == b.castleRights &&
           a.epSquare == b.epSquare && a.hashKey == b.hashKey && a.pawnHashKey == b.pawnHashKey &&
           a.materialId == b.materialId && a.whiteKingSquare == b.whiteKingSquare &&
           a.blackKingSquare == b.blackKingSquare && a.whiteMaterial == b.whiteMaterial &&
           a.blackMaterial == b.blackMaterial && a.whitePawnMaterial == b.whitePawnMaterial &&
           a.blackPawnMaterial == b.blackPawnMaterial;
}

const std::string& scratchFile() {
    if (scratchName.empty()) {
        const char* dir = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset: "/work" puts the file under /work, "" under /tmp.
        std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                              "/vornik-fuzz-XXXXXX";
        // mkstemp creates the file and writes the chosen name over the X's, hence the writable
        // buffer.
        const int fd = mkstemp(pattern.data());
        check(fd >= 0, "cannot make a scratch file", pattern);
        close(fd);
        scratchName = pattern;
        std::atexit(removeScratchFile);
    }
    return scratchName;
}

void writeScratchFile(const std::uint8_t* data, std::size_t size) {
    // Truncation matters: 10 bytes written after an input of 50 must leave 10, not 40 old ones
    // behind them.
    std::ofstream f(scratchFile(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write that fails only then is still seen by the check
    // below.
    f.close();
    check(!f.fail(), "cannot write the scratch file", scratchFile());
}

} // namespace Fuzz
