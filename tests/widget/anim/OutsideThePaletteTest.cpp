// Ticks whose frame reaches past the palette: nothing loaded, no palette, a
// palette narrower than the width, or the palette, file or width changed
// while the preview runs. Only entries inside the palette are drawn, the
// rest of the frame is the background, and the frame number stays in range.
#include "AnimTest.h"

namespace {

// Ticks n times, each time checking the frame against the palette as it is now.
class RunningPreview : public AnimTest {
protected:
    void TickAndCheck(int n, const std::vector<std::uint16_t>& words, int palLength, int width) {
        for (int t = 0; t < n; ++t) {
            const int frame = expectedFrame;
            Tick();
            ExpectFrame(words, palLength, width, frame);
            expectedFrame = frame + 1 >= State.AnimFrames ? 0 : frame + 1;
            ASSERT_EQ(State.AnimFrame, expectedFrame);
            ASSERT_LE(State.AnimFrame, std::max(State.AnimFrames - 1, 0));
        }
    }
    int expectedFrame = 0;
};

TEST_F(RunningPreview, TicksWithNothingToShowDrawTheBackground) {
    const struct {
        const char* name;
        bool load;
        bool choose;
    } cases[] = {{"nothing loaded", false, false}, {"no palette chosen", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.load) LoadThroughButton(WriteFixture("rom.bin", WordBytes(DifferentColours(32))));
        Start(3);
        EXPECT_EQ(State.AnimFrames, 0);
        expectedFrame = 0;
        TickAndCheck(4, {}, 0, 3);
        EXPECT_TRUE(AreaCleared());
        Stop();
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunningPreview, APaletteNarrowerThanTheWidthShowsWhatItHas) {
    auto words = DifferentColours(2);
    words.push_back(0xFFFF);  // no colour: the counted length is 2
    LoadColours(words);
    ASSERT_EQ(State.PalLength, 2);
    Start(6);
    EXPECT_EQ(State.AnimFrames, 0);
    TickAndCheck(5, words, 2, 6);
}

TEST_F(RunningPreview, ASmallerFileLoadedMidRunShowsOnlyItsPalette) {
    const auto big = DifferentColours(64, 2);
    LoadColours(big, "big.bin");
    Start(1);
    ASSERT_EQ(State.AnimFrames, 64);
    TickAndCheck(40, big, 64, 1);

    const auto small = DifferentColours(8, 5);
    LoadColours(small, "small.bin");  // the length search stops at the data's end
    ASSERT_EQ(State.PalLength, 8);
    TickAndCheck(30, small, 8, 1);  // frames 40 to 63, then 0 to 5

    LoadThroughButton(WriteFixture("tiny.bin", {0x0E}));  // no palette, one byte
    TickAndCheck(70, {}, 0, 1);
    EXPECT_EQ(State.AnimFrames, 64);
}

TEST_F(RunningPreview, AShorterPaletteChosenMidRunShowsOnlyItsEntries) {
    const auto words = DifferentColours(64);
    LoadColours(words);
    Start(4);
    ASSERT_EQ(State.AnimFrames, 16);
    TickAndCheck(5, words, 64, 4);
    ChoosePalette(*form, "$0", Length16);
    ASSERT_EQ(State.PalLength, 16);
    TickAndCheck(20, words, 16, 4);
}

// A wider width reaches further into the palette than AnimFrames allowed for.
TEST_F(RunningPreview, AWidthWidenedMidRunShowsOnlyEntriesInsideThePalette) {
    const auto words = DifferentColours(16);
    LoadColours(words);
    Start(1);
    TickAndCheck(10, words, 16, 1);
    SetWidth(6);
    TickAndCheck(20, words, 16, 6);
    ChoosePalette(*form, "$8", Length16);  // 12 words left from there
    ASSERT_EQ(State.PalLength, 12);
    const std::vector<std::uint16_t> fromEight(words.begin() + 4, words.end());
    TickAndCheck(20, fromEight, 12, 6);
}

}  // namespace
