/*
 * Checks the random generator, the clock and the string helpers. Random runs beside a second
 * generator with the same seed, or against fixed numbers, so a change in the raw stream or in how
 * nextInt uses it shows up. The two number parsers go through tables of text, success and value;
 * out starts at 99 there, which tells an untouched result from a stored 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "util.h"

namespace {

TEST(RandomTest, GeneratorIsTheStandardMersenneTwister) {
    // The published check value of MT19937-64 with its default seed.
    Random rnd(5489);
    std::uint64_t x = 0;
    for (int i = 0; i < 10000; i++)
        x = rnd.nextU64();
    EXPECT_EQ(x, 9981545732273789042ULL);

    rnd.setSeed(5489);
    std::mt19937_64 reference(5489);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(rnd.nextU64(), reference());
}

// nextInt must draw the same numbers on every build: recompute the rejection
// rule from raw outputs of an identically seeded generator.
TEST(RandomTest, NextIntIsDeterministicRejection) {
    for (int n : {1, 2, 3, 7, 1000, 0x40000000, INT_MAX}) {
        const std::uint64_t seed = 12345 + static_cast<std::uint64_t>(n);
        Random a(seed);
        Random raw(seed);
        // Raw outputs fall into buckets of width d, and those above bucket n - 1 are drawn again.
        // For n = 3, d is 6148914691236517205 and the three buckets end just below UINT64_MAX, so
        // only that one output gives v = 3 and is rejected.
        const std::uint64_t d = UINT64_MAX / static_cast<std::uint64_t>(n);
        for (int i = 0; i < 200; i++) {
            std::uint64_t v;
            do {
                v = raw.nextU64() / d;
            } while (v > static_cast<std::uint64_t>(n - 1));
            int got = a.nextInt(n);
            ASSERT_EQ(static_cast<std::uint64_t>(got), v) << "n=" << n << " i=" << i;
            ASSERT_GE(got, 0);
            ASSERT_LT(got, n);
        }
    }
    // Pinned draws: the 32-bit builds must pick exactly these too.
    Random r(5489);
    std::vector<int> got;
    for (int i = 0; i < 8; i++)
        got.push_back(r.nextInt(100));
    EXPECT_EQ(got, (std::vector<int>{78, 25, 71, 94, 1, 40, 25, 2}));
    Random big(1);
    got.clear();
    for (int i = 0; i < 4; i++)
        got.push_back(big.nextInt(INT_MAX));
    EXPECT_EQ(got, (std::vector<int>{287497903, 292931879, 968976627, 45149186}));
}

// With n = 1 the bucket width is UINT64_MAX, so only that raw output would be redrawn. A shortcut
// that returned 0 without drawing would leave the two streams out of step at the end.
TEST(RandomTest, NextIntOfOneIsAlwaysZeroAndConsumesOneOutput) {
    Random a(77);
    Random b(77);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(a.nextInt(1), 0);
    for (int i = 0; i < 50; i++)
        b.nextU64();
    EXPECT_EQ(a.nextU64(), b.nextU64());
}

TEST(ClockTest, NowMillisIsWallClock) {
    std::int64_t t = nowMillis();
    EXPECT_GT(t, 1577836800000LL); // after 2020-01-01
    EXPECT_LE(t, nowMillis());
}

TEST(StringTest, LowerCaseTrimAndPrefix) {
    // The signs at the end stand directly before or after A-Z and a-z in ASCII, so a range check
    // that is off by one would change them.
    EXPECT_EQ(lowerCase("AbZ09 xY-[@`{"), "abz09 xy-[@`{");
    EXPECT_EQ(lowerCase("\xC4"), "\xC4"); // non-ASCII bytes stay

    EXPECT_EQ(trimSpace("  word  "), "word");
    EXPECT_EQ(trimSpace(" \t\r\n\v\f"), "");
    EXPECT_EQ(trimSpace(""), "");
    EXPECT_EQ(trimSpace("\ta  b\r\n"), "a  b");

    EXPECT_TRUE(hasPrefix("testsuite file 10", "testsuite "));
    EXPECT_TRUE(hasPrefix("abc", ""));
    EXPECT_TRUE(hasPrefix("abc", "abc"));
    EXPECT_FALSE(hasPrefix("test", "testsuite "));
    EXPECT_FALSE(hasPrefix("Abc", "abc"));
}

TEST(StringTest, SplitWordsAppends) {
    std::vector<std::string> words{"kept"};
    splitWords(" one  two\tthree ", words);
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "one", "two", "three"}));
    splitWords("", words);
    // Blanks alone add no empty word, so code that calls back() on a word needs no check first.
    splitWords(" \t\n", words);
    EXPECT_EQ(words.size(), 4u);
}

TEST(StringTest, IntToString) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(42), "42");
    EXPECT_EQ(intToString(-7), "-7");
    EXPECT_EQ(intToString(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in int, so negating it first would overflow.
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
}

TEST(StringTest, StringToIntCases) {
    // Failure takes three forms: a number out of range gives the nearest limit, text without
    // digits where the number should start gives 0, and blank text leaves out alone. Text after
    // the digits is no failure.
    struct Case {
        const char* text;
        bool ok;
        int value; // expected out; 99 = left unchanged from its start value 99
    };
    const Case cases[] = {
        {"42", true, 42},
        {" 42", true, 42},
        {"\t-17", true, -17},
        {"+5", true, 5},
        {"-0", true, 0},
        {"007", true, 7},
        {"12abc", true, 12},
        {"3 4", true, 3},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, INT_MAX},
        {"-2147483649", false, INT_MIN},
        {"99999999999", false, INT_MAX},
        {"-99999999999999999999999999", false, INT_MIN},
        {"abc", false, 0},
        {"-", false, 0},
        {"+ 5", false, 0},
        {"x12", false, 0},
        {"", false, 99},
        {"   ", false, 99},
    };
    for (const Case& c : cases) {
        int out = 99;
        EXPECT_EQ(stringToInt(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

TEST(StringTest, ParseHexU64Cases) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t value; // 99 = left unchanged
    };
    // Only significant digits count towards the limit: 22 digits that are nearly all zeros pass,
    // while a 1 with 16 zeros needs 65 bits and gives UINT64_MAX. A minus sign wraps the value, so
    // -1 gives UINT64_MAX too, but as a success.
    const Case cases[] = {
        {"1f", true, 31},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"  ff", true, 255},
        {"0", true, 0},
        {"10g", true, 16},
        {"ffffffffffffffff", true, UINT64_MAX},
        {"0000000000000000000001", true, 1},
        {"DeadBeef01234567", true, 0xDEADBEEF01234567ULL},
        {"-1", true, UINT64_MAX},
        {"10000000000000000", false, UINT64_MAX},
        {"0x", false, 0},
        {"g", false, 0},
        {"0xz", false, 0},
        {"", false, 99},
        {" \t", false, 99},
    };
    // The 1.01 release's parser gives no success result, only the value.
    auto parse = [](const std::string& text, auto& out) -> std::optional<bool> {
        // The parameter out is auto so that this condition depends on a template type: the branch
        // not taken is then not instantiated, and returning a void call as optional<bool> does not
        // stop the build.
        if constexpr (std::is_void_v<decltype(parseHexU64(text, out))>) {
            parseHexU64(text, out);
            return std::nullopt;
        } else {
            return parseHexU64(text, out);
        }
    };
    for (const Case& c : cases) {
        std::uint64_t out = 99;
        const std::optional<bool> ok = parse(c.text, out);
        EXPECT_EQ(ok.has_value(), !release101);
        if (ok) {
            EXPECT_EQ(*ok, c.ok) << '"' << c.text << '"';
        }
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

} // namespace
