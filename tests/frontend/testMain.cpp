#include <gtest/gtest.h>

#include "book.h"
#include "evaluate.h"
#include "position.h"

// The start-up tables the front end's tests rely on, built before any test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    initBoardTables();
    Book::staticInitialize();
    Evaluate::initTables();
    return RUN_ALL_TESTS();
}
