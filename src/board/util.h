#pragma once

// Small shared services: the program's one time source, its random generator
// and the string and number conversions every text parser uses. None of them
// keeps global state.

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "release.h"

// Wall-clock time in milliseconds since the epoch.
std::int64_t nowMillis();

// A 64-bit Mersenne Twister. The draws depend only on the seed, never on the
// platform, so every build that is given the same seed picks the same numbers.
class Random {
public:
    // Seeded from the clock.
    Random();
    explicit Random(std::uint64_t seed) : gen(seed) {}

    void setSeed(std::uint64_t seed) { gen.seed(seed); }
    std::uint64_t nextU64() { return gen(); }
    // Uniform in 0..n-1; n must be at least 1.
    int nextInt(int n);

private:
    std::mt19937_64 gen;
};

// Only A..Z change.
std::string lowerCase(const std::string& s);
bool hasPrefix(const std::string& s, const std::string& prefix);
std::string trimSpace(const std::string& s);
// Appends the white-space separated words of s to words.
void splitWords(const std::string& s, std::vector<std::string>& words);
std::string intToString(int value);

// Reads an optional sign and decimal digits after leading white space; text
// after the digits is ignored. Blank text fails and leaves out alone, text
// without digits fails with 0, a value beyond the int range fails with the
// nearest int limit.
bool stringToInt(const std::string& s, int& out);

// The same for hexadecimal digits, with an optional "0x" or "0X" before them;
// overflow gives the largest 64-bit value. The 1.01 release gave no success
// result here, only the value; its one caller reads nothing else.
using HexParseResult = std::conditional_t<release101, void, bool>;
HexParseResult parseHexU64(const std::string& s, std::uint64_t& out);
