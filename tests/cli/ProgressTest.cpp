// The progress bar's line: a file that grows while it is read once drew
// "102%" and then threw from a negative count of blank cells.
#include <gtest/gtest.h>

#include "cli/Progress.h"

namespace {

TEST(Progress, SharesStayWithinTheBarWhateverTheFileDoes) {
    const std::int64_t huge = std::int64_t(1) << 62;
    const struct {
        std::int64_t done, total;
        int percent;
    } cases[] = {
        {0, 1000, 0},      {-5, 1000, 0},     {500, 1000, 50},      {999, 1000, 99},
        {1000, 1000, 100}, {1020, 1000, 100},  // grew by 2% while read
        {huge, 1000, 100}, {5, 0, 0},         {huge / 2, huge, 50}, {huge, huge, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        const int percent = ProgressPercent(c.done, c.total);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(ProgressLine("scanning x", percent, 30).size(), std::string("\rscanning x [] 100%").size() + 30);
    }
}

TEST(Progress, TheLineFillsInProportion) {
    const struct {
        int percent;
        std::string line;
    } cases[] = {
        {0, "\rf [          ]   0%"},   {55, "\rf [#####     ]  55%"},
        {100, "\rf [##########] 100%"}, {102, "\rf [##########] 100%"},  // never more than the bar
        {-1, "\rf [          ]   0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine("f", c.percent, 10), c.line) << c.percent;
}

}  // namespace
