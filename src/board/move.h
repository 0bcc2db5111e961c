#pragma once

// A move and what making it overwrites: small plain values, copied freely.

// From and to square, promotion piece code (colour included, 0 for none) and
// an ordering score that is not part of the move's identity. A default-made
// move is the empty move (from = to = 0).
struct Move {
    int from = 0;
    int to = 0;
    int promotion = 0;
    int score = 0;

    constexpr Move() = default;
    constexpr Move(int from, int to, int promotion, int score = 0)
        : from(from), to(to), promotion(promotion), score(score) {}

    constexpr bool isEmpty() const { return from == 0 && to == 0; }

    // Equality ignores the score.
    constexpr bool operator==(const Move& other) const {
        return from == other.from && to == other.to && promotion == other.promotion;
    }
};

// The values a move overwrites, filled by Position::makeMove and read back by
// Position::unmakeMove.
struct UndoInfo {
    int capturedPiece = 0; // EMPTY for a quiet move and for en passant
    int castleRights = 0;
    int epSquare = -1;
    int halfMoveClock = 0;
};
