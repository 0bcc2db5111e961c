/*
 * Reads the wall clock, draws random numbers, and splits and converts text. Both number readers
 * first pass through skipSpaceAndSign, then gather digits in an accumulator that is checked before
 * the result is stored, so text out of range ends at a limit instead of wrapping round. Characters
 * are compared with ASCII ranges, so results do not depend on the locale. The functions keep
 * nothing between calls; generator state lives in each Random object.
 */
#include "util.h"

#include <chrono>
#include <limits>

std::int64_t nowMillis() {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // The cast drops the fraction, so 1999 microseconds give 1. The system clock can be set back
    // while the program runs, so the difference of two calls can be negative.
    return static_cast<std::int64_t>(static_cast<double>(micros) * 0.001);
}

// Two generators built within the same millisecond get the same seed and so the same draws.
Random::Random() : gen(static_cast<std::uint64_t>(nowMillis())) {}

// Rejection sampling by hand rather than a library distribution, whose
// algorithm differs between standard libraries and word sizes.
int Random::nextInt(int n) {
    // For n = 0 this would become the largest 64-bit value and r + 1 below would wrap to a zero
    // divisor, hence the lower bound on n.
    const std::uint64_t r = static_cast<std::uint64_t>(n - 1);
    const std::uint64_t d = std::numeric_limits<std::uint64_t>::max() / (r + 1);
    while (true) {
        std::uint64_t v = nextU64() / d;
        // Each result 0..r owns exactly d raw values, which makes the draw uniform. The few values
        // left at the top are drawn again: for n = 2, d is 2^63 - 1 and only the two largest raw
        // values give v = 2.
        if (v <= r)
            return static_cast<int>(v);
    }
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Moves i past leading white space and an optional sign, the start of every
// number reader. False when nothing but white space is left.
bool skipSpaceAndSign(const std::string& s, std::size_t& i, bool& negative) {
    while (i < s.size() && isSpace(s[i]))
        i++;
    if (i == s.size())
        return false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        i++;
    }
    // A lone sign also gets here, with i at the end; the callers then find no digits and fail with
    // 0.
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string lowerCase(const std::string& s) {
    std::string ret(s);
    for (char& c : ret)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ret;
}

bool hasPrefix(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string trimSpace(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isSpace(s[begin]))
        begin++;
    while (end > begin && isSpace(s[end - 1]))
        end--;
    // For blank text begin has reached end, and substr at the end of the string gives an empty
    // string.
    return s.substr(begin, end - begin);
}

void splitWords(const std::string& s, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i]))
            i++;
        std::size_t start = i;
        while (i < s.size() && !isSpace(s[i]))
            i++;
        // Trailing blanks cause one more round that finds no word; without this test "e4 " would
        // also yield an empty one.
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
}

std::string intToString(int value) { return std::to_string(value); }

bool stringToInt(const std::string& s, int& out) {
    std::size_t i = 0;
    bool negative = false;
    if (!skipSpaceAndSign(s, i, negative))
        return false;
    // The magnitude stops growing once it is past every int, so long digit
    // runs cannot overflow the accumulator.
    const std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++, digits++)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (s[i] - '0');
    if (digits == 0) {
        out = 0;
        return false;
    }
    // The sign is applied before the range tests because the limits differ: "-2147483648" is
    // accepted, while "2147483648" fails with 2147483647.
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) {
        out = std::numeric_limits<int>::max();
        return false;
    }
    if (value < std::numeric_limits<int>::min()) {
        out = std::numeric_limits<int>::min();
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

namespace {

// A minus sign gives the value's two's complement, as an unsigned reading of a
// negative number does.
bool readHexU64(const std::string& s, std::uint64_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (!skipSpaceAndSign(s, i, negative))
        return false;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X'))
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    std::size_t digits = 0;
    for (int h; i < s.size() && (h = hexValue(s[i])) >= 0; i++, digits++) {
        // Tested before the shift, which would push the top four bits out. Leading zeros do no
        // harm, so length alone is not overflow.
        if (value >> 60 != 0)
            overflow = true;
        value = value << 4 | static_cast<std::uint64_t>(h);
    }
    if (digits == 0) {
        out = 0;
        return false;
    }
    if (overflow) {
        out = std::numeric_limits<std::uint64_t>::max();
        return false;
    }
    out = negative ? ~value + 1 : value;
    return true;
}

} // namespace

HexParseResult parseHexU64(const std::string& s, std::uint64_t& out) {
    // When the result type is void the cast discards the bool, so one body serves both signatures.
    return static_cast<HexParseResult>(readHexU64(s, out));
}
