/*
 * Checks that release101 is true exactly when the macro VORNIK_RELEASE_101 is nonzero.
 */
#include <gtest/gtest.h>
#include "release.h"
TEST(Smoke, ReleaseSwitch) { EXPECT_EQ(release101, VORNIK_RELEASE_101 != 0); }
