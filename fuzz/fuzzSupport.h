#pragma once

// What the fuzz targets share: start-up, a silent standard output, a scratch
// file per process, position comparison and the failure report. A target
// reports a broken invariant with check(), which aborts, so that libFuzzer
// keeps the input as a crash.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "position.h"

namespace Fuzz {

// The input as text.
std::string text(const std::uint8_t* data, std::size_t size);

// A stream that takes everything and stays good.
std::ostream& nullStream();

// Aborts with a message on standard error unless ok.
void check(bool ok, const char* what, const std::string& detail);

// Whether two positions agree in every field.
bool samePosition(const Position& a, const Position& b);

// A file of this process's own under the temporary directory, removed at exit.
const std::string& scratchFile();
void writeScratchFile(const std::uint8_t* data, std::size_t size);

} // namespace Fuzz
