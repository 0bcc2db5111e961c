#pragma once

// The static evaluation: one integer score in centipawns for a position.
//
// Every term is computed from White's point of view (positive favours White)
// in 32-bit integer arithmetic, every division truncating toward zero; phase
// weights 0..1024 scale a term as x * w / 1024. Only evaluatePosition turns
// the final value to the side to move.
//
// What depends on part of the position only is kept in three process-wide,
// direct-mapped, always-replace caches: the material record by material
// identifier, the pawn record by pawn key and the pawn-shield score by king
// squares and pawns. They are sized once by initTables and never cleared,
// since a record depends on its key alone. They carry no lock: one thread
// evaluates at a time.

#include <cstdint>
#include <vector>

#include "bitBoard.h"

class Position;

class Evaluate {
public:
    // Material cache record: the material score and the phase weights of one
    // material configuration.
    struct MaterialEntry {
        std::int32_t id;     // Position::materialId it was built for; -1 when empty
        std::int32_t score;  // White's material score with its corrections
        std::int16_t wKingPawnWeight;
        std::int16_t bKingPawnWeight;
        std::int16_t wMinorWeight;
        std::int16_t bMinorWeight;
        std::int16_t castleWeight;
        std::int16_t wPassedPawnWeight;
        std::int16_t bPassedPawnWeight;
        std::int16_t kingSafetyWeight;
        std::int16_t oppositeBishopWeight;
        std::int16_t wKnightOutpostWeight;
        std::int16_t bKnightOutpostWeight;
    };

    // Pawn cache record: everything that depends on the pawns alone.
    struct PawnEntry {
        U64 key;                     // Position::pawnHashKey; all bits set when empty
        std::int32_t score;          // static structure score
        std::int16_t wPassedBonus;   // passed-pawn bonus before material scaling
        std::int16_t bPassedBonus;
        U64 wPassedPawns;
        U64 bPassedPawns;
        U64 wOutposts;               // squares a White pawn covers and no Black pawn ever can
        U64 bOutposts;
    };

    // King-safety cache record: the pawn-shield score of two king squares and
    // a pawn structure.
    struct KingSafetyEntry {
        U64 key;             // all bits set when empty
        std::int32_t score;
    };

    static constexpr U64 notFileA = 0xfefefefefefefefeULL;  // every square but the a-file
    static constexpr U64 notFileH = 0x7f7f7f7f7f7f7f7fULL;

    static constexpr int materialHashSize = 16384;
    static constexpr int pawnHashSize = 65536;
    static constexpr int kingSafetyHashSize = 32768;

    static std::vector<MaterialEntry> materialHashTable;
    static std::vector<PawnEntry> pawnHashTable;
    static std::vector<KingSafetyEntry> kingSafetyHashTable;

    // Built by initTables.
    static int castleFactor[256];      // by the castling pattern of one side
    static int knightMobility[64][9];  // by square and number of reachable squares

    // Endgame tables, constant data (generated; see tools/).
    static const int cornerDistance[64];         // steps to the nearer of a1 and h8
    static const std::uint8_t kpkTable[24576];   // one bit per KPK position: White wins
    static const std::uint8_t krkpTable[24576];  // one bit per kings-and-pawn placement: rook wins
    static const U64 krpkrTable[3072];           // per pawn, White king and side: won Black king squares

    // Zeroes the scratch sets and counters; the entry pointers are set by the
    // first evaluation.
    Evaluate();

    // Sizes and empties the caches, builds the derived tables and turns the
    // white piece-square tables. Runs once at start-up.
    static void initTables();

    // Score of pos in centipawns from the side to move's view.
    int evaluatePosition(const Position& pos);

    // The terms, in the order evaluatePosition applies them; each returns
    // White's view and reads what the earlier ones set in the scratch state.
    int pieceSquareScore(const Position& pos);
    int pawnStructureScore(const Position& pos);
    int castleScore(const Position& pos) const;
    int rookScore(const Position& pos);
    int bishopScore(const Position& pos, int scoreSoFar);
    int knightScore(const Position& pos);
    int threatScore(const Position& pos) const;
    int kingSafetyScore(const Position& pos);
    int kingPawnShieldScore(const Position& pos);

    // Takes the total of all other terms and returns the final White-view
    // score: special endgames and the rules against winning without pawns.
    static int endgameScore(const Position& pos, int s);
    // Small endgames, written for White as the side with the extra piece or
    // pawn; Black's cases call them with the board turned and negate.
    static int kpkScore(int wKing, int bKing, int wPawn, bool whiteMove);
    static int krkpScore(int wKing, int bKing, int bPawn, bool whiteMove);
    static int kqkpScore(int wKing, int wQueen, int bKing, int bPawn, bool whiteMove);
    static int krpkrScore(int wKing, int bKing, int wPawn, int wRook, int bRook, bool whiteMove);

    // Fill a material record, and the correction of the material difference.
    static void buildMaterialEntry(const Position& pos, MaterialEntry& entry);
    static int materialCorrection(const Position& pos);
    // Fills a pawn record from the pawns and this object's pawn attack sets.
    void computePawnHashEntry(const Position& pos, PawnEntry& entry) const;

    // Scratch state of one evaluation: every field a term reads is written
    // earlier in the same call of evaluatePosition.
    PawnEntry* pawnEntry = nullptr;
    U64 wKingZone;     // White king's neighbourhood, one rank more toward Black
    U64 bKingZone;
    int bKingAttacks;  // Black's weighted attacks on wKingZone
    int wKingAttacks;
    U64 wAttacks;      // squares attacked by White's queens, rooks, bishops, knights
    U64 bAttacks;
    U64 wPawnAttacks;
    U64 bPawnAttacks;
    const MaterialEntry* materialEntry = nullptr;

private:
    // endgameScore once little material is left. Apart, so that the common
    // early return above it costs no more than the comparison.
    static int smallMaterialScore(const Position& pos, int s);

    // The record of a position that does not use the material cache (every
    // position in the older release, which has none), rebuilt at each
    // evaluation.
    MaterialEntry localMaterialEntry{};
};
