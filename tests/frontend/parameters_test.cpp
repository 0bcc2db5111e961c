/*
 * Checks the parameter kinds on their own and the registry they are looked up in, both directly
 * and through the "setoption" path of UciLoop and EngineControl. The single-kind tests use local
 * objects and leave the registry alone. Values set through the registry last until the process
 * ends, so the order of the tests that touch it matters: the one that expects an empty list comes
 * before the one that fills it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engineControl.h"
#include "parameters.h"
#include "release.h"
#include "uciLoop.h"

// The registry is one per process, so the tests that register parameters
// run last and each knows what the earlier ones left.
namespace {

using P = Parameters;

std::vector<std::string> visible() {
    // The seed entry must not survive, which shows that visibleNames replaces the contents of the
    // vector.
    std::vector<std::string> names = {"left over"};
    P::shared().visibleNames(names);
    return names;
}

std::string optionLines() {
    std::ostringstream os;
    EngineControl::writeOptions(os);
    return os.str();
}

TEST(ParametersTest, ReleaseRegistryListsNothing) {
    EXPECT_TRUE(visible().empty());
    // Looking up does not register.
    EXPECT_EQ(P::shared().lookup("foo"), nullptr);
    EXPECT_EQ(P::shared().lookup(""), nullptr);
    // Setting an unknown name is silently ignored. The checks that follow make sure it did not
    // create a parameter either.
    P::shared().setByName("foo", "3");
    P::shared().setByName("", "");
    EXPECT_TRUE(visible().empty());
    EXPECT_EQ(P::shared().lookup("foo"), nullptr);
}

// The older release's five hidden tuning values: "setoption" reaches them,
// "uci" does not list them.
TEST(ParametersTest, OlderReleaseHiddenSpinParameters) {
    // The release is fixed at compile time. A build without these parameters checks that the keys
    // are absent and stops there.
    if constexpr (!release101) {
        for (const char* key : {"qv", "rv", "bv", "nv", "pv"})
            EXPECT_EQ(P::shared().lookup(key), nullptr) << key;
        return;
    }
    for (const char* key : {"qv", "rv", "bv", "nv", "pv"}) {
        auto p = P::shared().lookup(key);
        ASSERT_NE(p, nullptr) << key;
        EXPECT_EQ(p->type, P::SPIN);
        EXPECT_FALSE(p->visible);
        EXPECT_EQ(p->getIntPar(), 0);
    }
    // The key is the lower-cased name, while name keeps the capitals it was registered with.
    EXPECT_EQ(P::shared().lookup("qv")->name, "qV");
    EXPECT_EQ(P::shared().lookup("qV"), nullptr); // keys are lower case

    // QV reaches the same parameter as qV, so -200 replaces 50. 250 is out of range and leaves rV
    // at 0. "abc" reads as 0 and overwrites the 7 of bV, whereas the line without a value leaves
    // nV at 9.
    std::istringstream is("setoption name qV value 50\n"
                          "setoption name rV value 250\n"
                          "setoption name QV value -200\n"
                          "setoption name bV value 7\n"
                          "setoption name bV value abc\n"
                          "setoption name nV value 9\n"
                          "setoption name nV value\n");
    std::ostringstream os;
    UciLoop loop;
    // The input holds no "quit"; the loop returns when the text runs out. Refused values produce
    // no output either.
    loop.mainLoop(is, os, false);
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(P::shared().lookup("qv")->getIntPar(), -200);
    EXPECT_EQ(P::shared().lookup("rv")->getIntPar(), 0);
    EXPECT_EQ(P::shared().lookup("bv")->getIntPar(), 0);
    EXPECT_EQ(P::shared().lookup("nv")->getIntPar(), 9);
    EXPECT_TRUE(visible().empty());
    EXPECT_EQ(optionLines().find("qV"), std::string::npos);
}

TEST(ParametersTest, SpinValuesOutsideTheRangeAreIgnored) {
    P::SpinParam p("Depth", true, -5, 10, 3);
    struct Step {
        std::string text;
        int value;
    };
    // All steps act on one object, so their order matters: "11" is refused and leaves the 10
    // before it, and "" leaves the 4. "2x" counts by its leading number, and "abc" reads as 0,
    // which lies within -5 to 10 and is stored.
    const std::vector<Step> steps = {
        {"7", 7}, {"10", 10}, {"11", 10}, {"-5", -5}, {"-6", -5}, {"  4", 4},
        {"", 4},  {"2x", 2},  {"abc", 0}, {"99999999999", 0},
    };
    for (const Step& s : steps) {
        p.set(s.text);
        EXPECT_EQ(p.getIntPar(), s.value) << "[" << s.text << "]";
    }
    P::SpinParam positive("Width", true, 1, 9, 5);
    positive.set("abc"); // 0 is outside: the value stays
    EXPECT_EQ(positive.getIntPar(), 5);
}

TEST(ParametersTest, OtherKinds) {
    P::CheckParam check("Flag", true, false);
    check.set("TRUE");
    EXPECT_TRUE(check.getBoolPar());
    // Text other than "true" switches the flag off; it is not ignored as a bad spin value would
    // be.
    check.set("yes");
    EXPECT_FALSE(check.getBoolPar());

    P::ComboParam combo("Style", true, {"Solid", "Wild"}, "Solid");
    // Choices match without regard to capitals, but the listed spelling is what gets stored. An
    // unknown choice keeps the old one.
    combo.set("wild");
    EXPECT_EQ(combo.getStringPar(), "Wild");
    combo.set("tame");
    EXPECT_EQ(combo.getStringPar(), "Wild");

    P::StringParam text("Motto", true, "none");
    text.set("play on");
    EXPECT_EQ(text.getStringPar(), "play on");
}

// Reaching an operation a kind does not have is a programming error that
// stops the program in every build.
TEST(ParametersDeathTest, WrongKindStops) {
    P::ButtonParam button("Clear", true);
    P::SpinParam spin("Depth", true, 0, 9, 3);
    // EXPECT_DEATH runs the call in a child process and matches its error output, so this process
    // and its registry carry on.
    EXPECT_DEATH(button.getIntPar(), "Clear has no integer value");
    EXPECT_DEATH(spin.getBoolPar(), "Depth has no boolean value");
    EXPECT_DEATH(spin.getStringPar(), "Depth has no text value");
}

// Registering changes the registry for the rest of this program, so this
// test comes last.
TEST(ParametersTest, VisibleParametersAreListedAfterTheOptions) {
    P& reg = P::shared();
    reg.addParameter(std::make_shared<P::SpinParam>("Contempt", true, -100, 100, 0));
    reg.addParameter(std::make_shared<P::CheckParam>("Bold", true, true));
    reg.addParameter(std::make_shared<P::ComboParam>("Style", true, std::vector<std::string>{"Solid", "Wild"},
                                                     "Solid"));
    reg.addParameter(std::make_shared<P::ButtonParam>("Clear Log", true));
    reg.addParameter(std::make_shared<P::StringParam>("Motto", true, "none"));
    reg.addParameter(std::make_shared<P::SpinParam>("Hidden", false, 0, 5, 1));
    // The same key in other capitals replaces the earlier parameter.
    reg.addParameter(std::make_shared<P::SpinParam>("contempt", true, -50, 50, 10));

    // These are the lower-cased keys in sorted order. The hidden parameter is absent, and contempt
    // appears once because the second registration replaced the first.
    EXPECT_EQ(visible(), (std::vector<std::string>{"bold", "clear log", "contempt", "motto", "style"}));
    EXPECT_EQ(reg.lookup("contempt")->name, "contempt");

    const std::string lines = optionLines();
    const std::string tail = "option name Strength type spin default 1000 min 0 max 1000\n";
    // Fatal, because the substring below starts from the position found here.
    ASSERT_NE(lines.find(tail), std::string::npos);
    // Comparing everything after the last built-in option also catches an extra line, such as one
    // for the hidden parameter. Lines follow the order of the keys but print the names as
    // registered.
    EXPECT_EQ(lines.substr(lines.find(tail) + tail.size()),
              "option name Bold type check default true\n"
              "option name Clear Log type button\n"
              "option name contempt type spin default 10 min -50 max 50\n"
              "option name Motto type string default none\n"
              "option name Style type combo default Solid var Solid var Wild\n");

    // "setoption" reaches a registered parameter by its lower-cased name.
    std::ostringstream os;
    EngineControl engine(os);
    engine.applyOption("contempt", "-20");
    // Being hidden affects the listing alone; the parameter can still be set.
    engine.applyOption("hidden", "4");
    engine.applyOption("style", "wild");
    EXPECT_EQ(reg.lookup("contempt")->getIntPar(), -20);
    EXPECT_EQ(reg.lookup("hidden")->getIntPar(), 4);
    EXPECT_EQ(reg.lookup("style")->getStringPar(), "Wild");
}

} // namespace
