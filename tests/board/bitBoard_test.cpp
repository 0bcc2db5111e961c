#include <gtest/gtest.h>

#include "bitBoard.h"

TEST(BitBoard, RookCornerEmptyBoard) { EXPECT_EQ(BitBoard::popCount(BitBoard::rookAttacks(0, 0)), 14); }
