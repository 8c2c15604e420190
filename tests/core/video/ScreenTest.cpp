// The whole screen: layers by priority over the backdrop, what the
// registers switch off, the picture's size, and what is said not drawn.
#include "core/video/Screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "VideoScene.h"
#include "support/Printing.h"

namespace {

using namespace video_test;
using rows::PrintTo;

// One pixel at (8, 0) where each layer may put a colour: plane B colour 1
// on line 1, plane A colour 2 on line 2, a sprite colour 3 on line 3.
struct PriorityCase {
    const char* name;
    bool b, a, sprite;              // which layers are opaque there
    bool bHigh, aHigh, spriteHigh;  // their priority bits
    // The colour index expected in the picture, palette line included, so it tells which layer
    // won.
    std::uint8_t shown;
};

class LayerPriority : public testing::TestWithParam<PriorityCase> {};

TEST_P(LayerPriority, TheChipsOrder) {
    const PriorityCase& c = GetParam();
    Scene s;
    s.m.registers[7] = 0x05;  // backdrop: line 0 colour 5
    // Tile n is filled with colour n, so the tile numbers 1 to 3 below are also the colours of
    // plane B, plane A and the sprite.
    for (int colour = 1; colour <= 3; ++colour) s.Solid(colour, colour);
    // Cell 1 of row 0 covers x 8 to 15, which includes the pixel tested.
    if (c.b) s.Name(PlaneB, 64, 1, 0, std::uint16_t(1 | Line(1) | (c.bHigh ? High : 0)));
    if (c.a) s.Name(PlaneA, 64, 1, 0, std::uint16_t(2 | Line(2) | (c.aHigh ? High : 0)));
    // Sprite positions count from 128 pixels left of and above the screen, so 128 + 8 and 128 put
    // it at (8, 0).
    if (c.sprite) s.Sprite(0, 128 + 8, 128, 1, 1, std::uint16_t(3 | Line(3) | (c.spriteHigh ? High : 0)), 0);
    EXPECT_EQ(DrawScreen(s.m).Row(0)[8], c.shown);
}

// Chained together, the rows fix the whole order from front to back: high sprite, high A, high B,
// low sprite, low A, low B, backdrop.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerPriority,
    testing::Values(PriorityCase{"Backdrop", false, false, false, false, false, false, 5},
                    PriorityCase{"BOverBackdrop", true, false, false, false, false, false, Index(1, 1)},
                    PriorityCase{"AOverB", true, true, false, false, false, false, Index(2, 2)},
                    PriorityCase{"HighBOverLowA", true, true, false, true, false, false, Index(1, 1)},
                    PriorityCase{"HighAOverHighB", true, true, false, true, true, false, Index(2, 2)},
                    PriorityCase{"SpriteOverLowPlanes", true, true, true, false, false, false, Index(3, 3)},
                    PriorityCase{"HighAOverLowSprite", true, true, true, false, true, false, Index(2, 2)},
                    PriorityCase{"HighBOverLowSprite", true, false, true, true, false, false, Index(1, 1)},
                    PriorityCase{"HighSpriteOverHighPlanes", true, true, true, true, true, true, Index(3, 3)},
                    PriorityCase{"LowSpriteOverBackdrop", false, false, true, false, false, false, Index(3, 3)}),
    rows::ByName());

// The function changes a scene that is already filled; the size and the backdrop flag are what the
// picture must then show.
struct ScreenCase {
    const char* name;
    std::function<void(Scene&)> set;
    int width, height;
    bool allBackdrop;
};

class ScreenSettings : public testing::TestWithParam<ScreenCase> {};

// Plane B's every cell is colour 1 of line 1; the backdrop is line 2 colour 7.
TEST_P(ScreenSettings, SizeAndWhatIsShown) {
    Scene s;
    s.m.registers[7] = 0x27;
    s.Solid(1, 1);
    for (int i = 0; i < 64 * 32; ++i) s.Word(PlaneB + std::uint32_t(2 * i), 1 | Line(1));
    // Runs after the common setup, so a case can set or clear single bits and leave the other
    // registers as the scene has them.
    GetParam().set(s);
    const Picture picture = DrawScreen(s.m);
    // The size is asserted first because the loops below take their bounds from the picture
    // itself.
    ASSERT_EQ(picture.width, GetParam().width);
    ASSERT_EQ(picture.height, GetParam().height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Bit 5 of register 0 blanks the leftmost 8 pixels. It is read from the scene, so the
            // case needs no field of its own for it.
            const bool blank = GetParam().allBackdrop || (x < 8 && (s.m.registers[0] & 0x20));
            ASSERT_EQ(picture.Row(y)[x], blank ? 0x27 : Index(1, 1)) << x << ", " << y;
        }
}

// Display off and Master System mode give a picture of the usual 320 x 224, filled with backdrop,
// rather than an empty one.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScreenSettings,
    testing::Values(ScreenCase{"Wide", [](Scene&) {}, 320, 224, false},
                    ScreenCase{"Narrow", [](Scene& s) { s.m.registers[12] = 0; }, 256, 224, false},
                    ScreenCase{"Tall", [](Scene& s) { s.m.registers[1] |= 0x08; }, 320, 240, false},
                    ScreenCase{"LeftColumnBlank", [](Scene& s) { s.m.registers[0] |= 0x20; }, 320, 224, false},
                    ScreenCase{"DisplayOff", [](Scene& s) { s.m.registers[1] &= ~0x40; }, 320, 224, true},
                    ScreenCase{"MasterSystemMode", [](Scene& s) { s.m.registers[1] &= ~0x04; }, 320, 224, true}),
    rows::ByName());

TEST(UndrawnFeatures, NamesWhatThePictureLeavesOut) {
    Scene s;
    EXPECT_TRUE(UndrawnFeatures(s.m).empty());
    // Sets the shadow and highlight bit (0x08) and both interlace bits (0x06) on top of 40-cell
    // mode.
    s.m.registers[12] = 0x81 | 0x08 | 0x06;
    s.m.registers[1] &= ~0x04;
    const auto undrawn = UndrawnFeatures(s.m);
    // Must stop the test on a mismatch, since the next lines index three entries. Their order is
    // part of what is checked.
    ASSERT_EQ(undrawn.size(), 3u);
    EXPECT_NE(undrawn[0].find("Master System"), std::string::npos);
    EXPECT_NE(undrawn[1].find("shadow and highlight"), std::string::npos);
    EXPECT_NE(undrawn[2].find("interlace"), std::string::npos);
    s.m.registers[12] = 0x81 | 0x02;  // plain interlace shows the same picture
    // Without this bit back, the Master System entry would still be listed.
    s.m.registers[1] |= 0x04;
    EXPECT_TRUE(UndrawnFeatures(s.m).empty());
}

// 0x0E42 holds blue 7, green 2 and red 1, each level in the upper three bits of its digit. Linear
// multiplies a level by 32, giving 32, 64 and 224; Real follows an uneven curve that reaches 255.
TEST(CramColours, TheBrightnessModesTable) {
    Scene s;
    s.m.cram[5] = 0x0E42;
    EXPECT_EQ(CramColours(s.m, Real)[5], (RGB{52, 87, 255}));
    EXPECT_EQ(CramColours(s.m, Linear)[5], (RGB{32, 64, 224}));
    EXPECT_EQ(CramColours(s.m, Real).size(), 64u);
}

// Each memory is given a length that does not fit: 3 bytes of video memory, 70 colours for 64
// places, no scroll memory and a single register. The checks look at the last value kept and the
// first one filled with zero.
TEST(MemoryOf, ShortMemoriesReadAsZerosLongOnesAreCut) {
    VideoState state;
    state.vram = {1, 2, 3};
    state.cram.assign(70, 0x0EEE);
    state.registers = {0x04};
    const VideoMemory m = MemoryOf(state);
    EXPECT_EQ(m.vram[2], 3);
    EXPECT_EQ(m.vram[3], 0);
    EXPECT_EQ(m.cram[63], 0x0EEE);
    EXPECT_EQ(m.vsram[0], 0);
    EXPECT_EQ(m.registers[0], 4);
    EXPECT_EQ(m.registers[1], 0);
}

}  // namespace
