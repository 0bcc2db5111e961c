/*
 * Fills the board and evaluation tables before GoogleTest runs the tests.
 */
#include <gtest/gtest.h>

#include "evaluate.h"
#include "position.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    initBoardTables();
    Evaluate::initTables();
    return RUN_ALL_TESTS();
}
