/*
 * Supplies its own GoogleTest main so that initBoardTables() runs once before the tests.
 */
#include <gtest/gtest.h>

#include "position.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    initBoardTables();
    return RUN_ALL_TESTS();
}
