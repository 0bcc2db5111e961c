#pragma once

// Console tests: standard input read from a text and standard output
// collected, for the lifetime of the object.

#include <iostream>
#include <sstream>
#include <string>

class ConsoleStreams {
public:
    explicit ConsoleStreams(const std::string& inputText = "")
        : input(inputText), oldIn(std::cin.rdbuf(input.rdbuf())),
          oldOut(std::cout.rdbuf(output.rdbuf())) {
        std::cin.clear();
    }
    ~ConsoleStreams() {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cin.clear();
    }
    std::string text() const { return output.str(); }

private:
    std::istringstream input;
    std::ostringstream output;
    std::streambuf* oldIn;
    std::streambuf* oldOut;
};
