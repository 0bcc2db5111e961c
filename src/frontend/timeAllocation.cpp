// How long to think: the limits of the next search from a "go" command.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engineControl.h"
#include "release.h"

namespace {

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

} // namespace

// Any keyword limit wins over the clock, in the order depth, mate, movetime,
// nodes. On the clock, the time left less a reserve is spread over the moves
// to go (at most 45), counting the increments still to come. Interface values
// may be as large as an int can hold, so the plan is worked out in 64 bits;
// and a limit is never below 1 ms, since a negative one would mean no limit
// at all on an empty clock.
EngineControl::PlannedLimits EngineControl::computeTimeLimits(const GoParams& params,
                                                              bool whiteToMove,
                                                              bool ponderAllowed) {
    PlannedLimits limits;
    if (params.infinite)
        return limits;
    if (params.depth > 0) {
        limits.depth = params.depth;
        return limits;
    }
    if (params.mate > 0) {
        limits.depth = clampToInt(2 * std::int64_t{params.mate} - 1);
        return limits;
    }
    if (params.moveTime > 0) {
        limits.minTimeMs = limits.maxTimeMs = params.moveTime;
        return limits;
    }
    if (params.nodes > 0) {
        limits.nodes = params.nodes;
        return limits;
    }

    const std::int64_t time = whiteToMove ? params.wTime : params.bTime;
    const std::int64_t inc = whiteToMove ? params.wInc : params.bInc;
    std::int64_t moves = params.movesToGo != 0 ? params.movesToGo : 999;
    moves = std::min<std::int64_t>(moves, 45);
    if constexpr (release101) {
        // The older release pondered by spreading the time over fewer moves.
        // Rounding up takes a count of -1 to 0; a negative count stays
        // negative, so that it plans like any other negative count.
        if (ponderAllowed) {
            const auto fewer = static_cast<std::int64_t>(std::ceil(static_cast<double>(moves) * 0.65));
            moves = moves < 0 ? std::min<std::int64_t>(fewer, -1) : fewer;
        }
    }
    const std::int64_t margin = std::min<std::int64_t>(time * 9 / 10, 1000);
    const std::int64_t t = (time + inc * (moves - 1) - margin) / moves;
    auto minT = static_cast<std::int64_t>(static_cast<double>(t) * 0.85);
    if constexpr (!release101) {
        if (ponderAllowed)
            minT = static_cast<std::int64_t>(std::ceil(static_cast<double>(minT) / 0.65));
    }
    const double factor = std::clamp(static_cast<double>(moves) * 0.5, 2.5, 4.0);
    const auto maxT = static_cast<std::int64_t>(factor * static_cast<double>(minT));
    const std::int64_t available = time - margin;
    limits.minTimeMs = clampToInt(std::max<std::int64_t>(1, std::min(minT, available)));
    limits.maxTimeMs = clampToInt(std::max<std::int64_t>(1, std::min(maxT, available)));
    return limits;
}

void EngineControl::planTimeLimits(const GoParams& params) {
    const PlannedLimits limits = computeTimeLimits(params, rootPos.whiteToMove, ponderAllowed);
    minTimeMs = limits.minTimeMs;
    maxTimeMs = limits.maxTimeMs;
    depthLimit = limits.depth;
    nodeLimit = limits.nodes;
}
