/*
 * Checks the arithmetic of a palette preview that shows a fixed number of entries per frame.
 * PreviewFrames gives the whole frames in a palette, PreviewEntry maps a place within a frame to a
 * palette entry, and NextPreviewFrame steps the frame and wraps to 0. One test plays the three
 * together, as the frame count bounds both the steps and the entries shown.
 */
#include "core/palette/Preview.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

TEST(PreviewFrames, WholeFramesOnly) {
    const struct {
        std::int32_t length, width, frames;
    } cases[] = {
        {16, 1, 16}, {16, 4, 4}, {15, 4, 3}, {3, 4, 0}, {0, 4, 0}, {64, 16, 4}, {64, 5, 12}, {5, 0, 0}, {5, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewFrames(c.length, c.width), c.frames) << c.length << " colours, width " << c.width;
}

// A preview played to its end has shown every entry of its whole frames
// once, in order, and starts again at entry 0.
TEST(PreviewEntry, ThePlayedFramesWalkThePaletteInOrder) {
    const struct { std::int32_t length, width; } cases[] = {{16, 1}, {16, 4}, {15, 4}, {64, 5}, {3, 4}};
    for (const auto& c : cases) {
        const std::int32_t frames = PreviewFrames(c.length, c.width);
        std::vector<std::int64_t> shown;
        std::int32_t frame = 0;
        // For {15, 4} this runs 3 times and shows entries 0 to 11, leaving out the last 3. For {3,
        // 4} there is no whole frame, so nothing is shown and frame stays 0.
        for (std::int32_t tick = 0; tick < frames; ++tick) {
            for (std::int32_t k = 0; k < c.width; ++k) shown.push_back(PreviewEntry(k, c.width, frame));
            frame = NextPreviewFrame(frame, frames);
        }
        std::vector<std::int64_t> expected(std::size_t(frames) * std::size_t(c.width));
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = std::int64_t(i);
        EXPECT_EQ(shown, expected) << c.length << " colours, width " << c.width;
        EXPECT_EQ(frame, 0) << c.length << " colours, width " << c.width;
    }
}

TEST(NextPreviewFrame, StepsAndWraps) {
    const struct {
        std::int32_t frame, frames, next;
    } cases[] = {
        {0, 4, 1}, {2, 4, 3}, {3, 4, 0}, {0, 1, 0}, {0, 0, 0}, {5, 4, 0},
    };
    // A frame already past the count, such as 5 of 4, also goes to 0, as does frame 0 of 0.
    for (const auto& c : cases) EXPECT_EQ(NextPreviewFrame(c.frame, c.frames), c.next) << c.frame << " of " << c.frames;
}

TEST(PreviewEntry, LargeFramesDoNotOverflow) {
    // The result is near 2 to the 37th, so the multiplication itself has to be done in 64 bits.
    EXPECT_EQ(PreviewEntry(63, 64, INT32_MAX), 63 + 64 * std::int64_t(INT32_MAX));
}

}  // namespace
