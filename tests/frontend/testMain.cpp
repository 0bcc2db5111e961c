#include <gtest/gtest.h>

#include "book.h"
#include "position.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    initBoardTables();
    Book::staticInitialize();
    return RUN_ALL_TESTS();
}
