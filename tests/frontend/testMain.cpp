#include <gtest/gtest.h>

#include "globals.h"

// The front end's tests run on the program's own start-up: every table and
// global string built in its fixed order before any test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    initGlobals();
    return RUN_ALL_TESTS();
}
