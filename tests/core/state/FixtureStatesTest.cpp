// The fixture ROM's still picture as blastem saved it in its own format and
// in the GST format, and as mednafen saved it: every part of the video chip
// the same in all three, and what the ROM's code set up.
#include <gtest/gtest.h>

#include "core/FixtureData.h"
#include "core/state/Gunzip.h"
#include "core/state/SaveState.h"
#include "core/state/StateError.h"

namespace {

using namespace fixture;
using Bytes = std::vector<std::uint8_t>;

// The registers the ROM writes: its table of register words at 0x2F8, then
// 0x8144 (display on) once it has drawn.
Bytes RomRegisters() {
    const Bytes rom = Fixture("palettes.bin");
    Bytes registers(24, 0);
    for (std::size_t i = 0; i < 19; ++i) registers[rom[0x2F8 + 2 * i] & 0x1F] = rom[0x2F8 + 2 * i + 1];
    registers[1] = 0x44;
    return registers;
}

// The video memory the ROM draws, after clearing it: tile n (0-15) filled
// with colour n, and plane A at 0xC000 holding cell rows 4 to 11 from column
// 4: palette line L in rows 4+2L and 5+2L, colour c in columns 4+2c and 5+2c.
Bytes RomVideoMemory() {
    Bytes vram(65536, 0);
    for (std::size_t n = 0; n < 16; ++n)
        for (std::size_t i = 0; i < 32; ++i) vram[32 * n + i] = static_cast<std::uint8_t>(0x11 * n);
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t cell = 0; cell < 32; ++cell) {
            const std::size_t at = 0xC000 + 128 * (row + 4) + 8 + 2 * cell;
            vram[at] = static_cast<std::uint8_t>((row / 2) << 5);  // the palette line in bits 13-14
            vram[at + 1] = static_cast<std::uint8_t>(cell / 2);
        }
    return vram;
}

TEST(FixtureStates, TheThreeStatesHoldThePictureTheRomSetUp) {
    const struct {
        const char* file;
        const char* format;
    } cases[] = {
        {"palettes.state", "blastem state"}, {"palettes.gs0", "GST state"}, {"palettes.mc0", "mednafen state"}};
    const Bytes vram = RomVideoMemory(), registers = RomRegisters();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes state = Fixture(c.file);
        ASSERT_TRUE(IsSaveState(state));
        const VideoState video = ReadVideoState(state);
        EXPECT_EQ(video.format, c.format);
        EXPECT_EQ(video.cram, Cram());
        EXPECT_TRUE(video.vram == vram);
        EXPECT_EQ(video.vsram, Words(40, 0));  // cleared by the ROM
        EXPECT_EQ(video.registers, registers);
        EXPECT_EQ(video.missing, std::vector<std::string>{});
        EXPECT_EQ(video.note, "");
    }
}

// The unpacked mednafen state cut at each of its sections (offsets as
// tools/fixture_states.py walks them): the colour memory is kept exactly
// when the cut falls after it.
TEST(FixtureStates, TheMednafenStateCutAtEachSection) {
    const Unzipped unzipped = Gunzip(Fixture("palettes.mc0"), std::size_t(16) << 20);
    ASSERT_EQ(unzipped.end, Unzipped::End::Whole);
    const Bytes& state = unzipped.bytes;
    ASSERT_EQ(state.size(), 361244u);
    const std::size_t vdp = 0x46B86, cramEnd = 0x56FC4 + 128;
    const std::size_t cuts[] = {32,          0x34820, 0x348C4, 0x46974,  0x46AAA,       0x46B24,
                                0x46B55,     vdp,     vdp + 1, vdp + 36, 0x56FC4 - 1,   0x56FC4 + 64,
                                cramEnd - 1, cramEnd, 0x57265, 0x58232,  0x58232 + 100, state.size() - 1};
    for (std::size_t length : cuts) {
        SCOPED_TRACE(length);
        const Bytes cut(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            const VideoState video = ReadVideoState(cut);
            EXPECT_GE(length, cramEnd);
            EXPECT_EQ(video.cram, Cram());
            EXPECT_EQ(video.note.rfind("the state ends early, ", 0), 0u);
        } catch (const StateError& e) {
            EXPECT_LT(length, cramEnd) << e.what();
            const std::string error = e.what();
            if (length >= vdp + 36)  // past the section's name and size
                EXPECT_EQ(error.rfind("mednafen state: the section VDP ends early", 0), 0u) << error;
            else EXPECT_EQ(error.rfind("mednafen state: the state ends early", 0), 0u) << error;
        }
    }
}

TEST(FixtureStates, CutsOfTheRealStatesFailCleanlyOrStillHoldTheColours) {
    const Bytes vram = RomVideoMemory();
    for (const char* name : {"palettes.state", "palettes.gs0", "palettes.mc0"}) {
        const Bytes state = Fixture(name);
        for (std::size_t length = 0; length < state.size(); length += length < 0x200 ? 1 : 251) {
            const Bytes cut(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(length));
            if (!IsSaveState(cut)) continue;
            try {
                const VideoState video = ReadVideoState(cut);
                EXPECT_EQ(video.cram, Cram()) << name << " cut at " << length;
                // A part is whole or missing, never read in part.
                EXPECT_TRUE(video.vram.empty() || video.vram == vram) << name << " cut at " << length;
            } catch (const StateError&) {}
        }
    }
}

}  // namespace
