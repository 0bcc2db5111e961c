#pragma once

// The exception every text parser throws for malformed input (a bad FEN, an
// invalid move in a test-suite line). Thrown by value, caught by reference.

#include <exception>
#include <string>
#include <utility>

class ChessParseError : public std::exception {
public:
    explicit ChessParseError(std::string message) : message(std::move(message)) {}
    ~ChessParseError() override = default;

    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};
