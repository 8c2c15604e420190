// The search layer's split: where a stretch is cut, and two pieces of work
// run side by side with their errors brought back in order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/search/Pieces.h"

namespace {

TEST(Pieces, HalfwayIsTheMiddleRoundedDownToWholePieces) {
    struct Row {
        std::int64_t size;
        std::size_t piece;
        std::int64_t half;
    };
    for (const Row& row : std::vector<Row>{{0, 1, 0},
                                           {1, 1, 0},
                                           {2, 1, 1},
                                           {7, 1, 3},
                                           {4096, 256, 2048},
                                           {4096 + 255, 256, 2048},
                                           {4096 + 512, 256, 2304},
                                           {511, 256, 0},  // not two whole pieces: not cut
                                           {512, 256, 256},
                                           {std::int64_t(5) << 32, std::size_t(1) << 20, std::int64_t(5) << 31},
                                           {100, 0, 0}}) {
        EXPECT_EQ(HalfwayPiece(row.size, row.piece), row.half) << row.size << " in pieces of " << row.piece;
    }
}

TEST(Pieces, SideBySideRunsBothOnTwoThreads) {
    std::thread::id firstOn, secondOn;
    SideBySide([&] { firstOn = std::this_thread::get_id(); }, [&] { secondOn = std::this_thread::get_id(); });
    EXPECT_EQ(firstOn, std::this_thread::get_id());
    EXPECT_NE(secondOn, std::thread::id());
    EXPECT_NE(secondOn, firstOn);
}

// Whichever fails, the error comes back here once both have ended; the first's
// when both fail.
TEST(Pieces, SideBySideBringsBackErrorsAfterBothEnd) {
    struct Row {
        bool firstFails, secondFails;
        std::string error;  // empty: none
    };
    for (const Row& row :
         std::vector<Row>{{false, false, ""}, {true, false, "first"}, {false, true, "second"}, {true, true, "first"}}) {
        SCOPED_TRACE(std::to_string(row.firstFails) + std::to_string(row.secondFails));
        bool firstEnded = false, secondEnded = false;
        std::string caught;
        try {
            SideBySide(
                [&] {
                    firstEnded = true;
                    if (row.firstFails) throw std::runtime_error("first");
                },
                [&] {
                    std::this_thread::yield();
                    secondEnded = true;
                    if (row.secondFails) throw std::runtime_error("second");
                });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, row.error);
        EXPECT_TRUE(firstEnded);
        EXPECT_TRUE(secondEnded);
    }
}

}  // namespace
