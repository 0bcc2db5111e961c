#pragma once

// The one switch between the current release and the older 1.01 release.
// Every place where 1.01 behaves differently reads `release101` by name.
#ifndef VORNIK_RELEASE_101
#define VORNIK_RELEASE_101 0
#endif

inline constexpr bool release101 = VORNIK_RELEASE_101 != 0;
