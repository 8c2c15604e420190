// The frames the preview shows: w entries side by side, one frame per tick,
// back to the first after the last; entries past the last whole frame never.
#include <set>

#include "AnimTest.h"

namespace {

TEST_F(AnimTest, EachTickShowsTheNextFrameOfWholeEntries) {
    const struct {
        int colours, width, frames;
    } cases[] = {
        {16, 1, 16}, {16, 3, 5}, {16, 4, 4}, {16, 6, 2}, {64, 1, 64}, {64, 3, 21}, {64, 4, 16}, {64, 6, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, width " + std::to_string(c.width));
        const auto words = DifferentColours(c.colours, c.width);
        LoadColours(words);
        ASSERT_EQ(State.PalLength, c.colours);
        Start(c.width);
        EXPECT_EQ(State.AnimFrames, c.frames);
        EXPECT_EQ(State.AnimFrame, 0);
        EXPECT_TRUE(AreaCleared());

        std::set<int> shown;
        for (int t = 0; t < 2 * c.frames + 1; ++t) {
            const int frame = t % c.frames;
            Tick();
            ExpectFrame(words, c.colours, c.width, frame);
            EXPECT_EQ(State.AnimFrame, (frame + 1) % c.frames);
            for (int k = 0; k < c.width; ++k) shown.insert(frame * c.width + k);
            if (HasFailure()) break;
        }
        EXPECT_EQ(int(shown.size()), c.frames * c.width);
        EXPECT_EQ(*shown.rbegin(), c.frames * c.width - 1) << "entries past the last whole frame were shown";
        Stop();
        EXPECT_TRUE(dialogs.errors.empty());
        if (HasFailure()) return;
    }
}

// The canvas is only half of it: the user must see the frame through the
// see-through area once the tick has repainted.
TEST_F(AnimTest, ATickShowsItsFrameOnScreen) {
    const auto words = DifferentColours(16);
    LoadColours(words);
    Start(4);
    Tick();
    Tick();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ShownPixel(kAreaLeft + 25 * k + 12, kAreaTop + 20), Expected(words, 16, 4, 1, k)) << k;
}

TEST_F(AnimTest, StartingClearsTheWholeArea) {
    const auto words = DifferentColours(64);
    LoadColours(words);
    Start(6);
    Tick();
    Tick();
    ExpectFrame(words, 64, 6, 1);
    Stop();
    EXPECT_EQ(Swatch(5), DisplayRGB(words[11], 0)) << "stopping keeps the last frame";

    Start(2);
    EXPECT_TRUE(AreaCleared());
    Tick();
    ExpectFrame(words, 64, 2, 0);  // swatches 2 to 5 the background
    for (int k = 2; k < 6; ++k) EXPECT_EQ(ShownPixel(kAreaLeft + 25 * k + 12, kAreaTop + 20), kBackground) << k;
}

// Real ticks of the timer, each followed by a look at the canvas.
TEST_F(AnimTest, TheTimerPlaysTheFramesInTurn) {
    const auto words = DifferentColours(16);
    LoadColours(words);
    std::vector<RGB> seen;
    QObject::connect(&form->timerAnimation.Qt(), &QTimer::timeout, form.get(), [&] { seen.push_back(Swatch(0)); });
    Start(1, "4");
    EXPECT_EQ(form->timerAnimation.Interval(), 64);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 18; }, 60000));
    Stop();
    for (int t = 0; t < 18; ++t) EXPECT_EQ(seen[t], DisplayRGB(words[t % 16], 0)) << "tick " << t;

    const std::size_t ticks = seen.size();
    for (int round = 0; round < 10; ++round) QTest::qWait(10);
    EXPECT_EQ(seen.size(), ticks) << "a tick came after Stop";
}

// The tick reads the brightness mode afresh.
TEST_F(AnimTest, FramesFollowTheBrightnessMode) {
    const auto words = DifferentColours(16);
    LoadColours(words);
    Start(1);
    PickItem(form->menuBrightness, 1);
    Tick();
    EXPECT_EQ(Swatch(0), DisplayRGB(words[0], 1));
}

}  // namespace
