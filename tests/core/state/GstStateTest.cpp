// Gens-family states built after their fixed layout: every part at its
// offset in its byte order, and every cut.
#include <gtest/gtest.h>

#include "core/state/SaveState.h"
#include "core/state/StateBuilders.h"
#include "core/state/StateError.h"

namespace {

using namespace state_test;

// The 24 registers at 0xFA end at 0x112, where the 128 bytes of colour memory start; the 80 bytes
// of scroll memory follow at 0x192. Words are compared as numbers: the first colour, 0x0024, lies
// as 24 00 and would come back as 0x2400 if read high byte first.
TEST(GstState, EveryPartAtItsOffsetInItsByteOrder) {
    const Bytes state = GstState(Cram());
    ASSERT_TRUE(IsSaveState(state));
    const VideoState video = ReadVideoState(state);
    EXPECT_EQ(video.format, "GST state");
    EXPECT_EQ(video.registers, Registers());
    EXPECT_EQ(video.cram, Cram());
    EXPECT_EQ(video.vsram, ScrollMemory());
    EXPECT_TRUE(video.vram == VideoMemory());
    EXPECT_EQ(video.missing, std::vector<std::string>{});
    EXPECT_EQ(video.note, "");
    // Kega Fusion's files run on past the video memory.
    Bytes longer = state;
    // A reader that measured from the end of the file would now land 5000 bytes off.
    longer.resize(longer.size() + 5000, 0x77);
    EXPECT_TRUE(ReadVideoState(longer).vram == VideoMemory());
}

TEST(GstState, ACutKeepsWhatLiesBeforeIt) {
    const Bytes state = GstState(Cram());
    // The lengths sit on the borders: 0x192 is just past the colours, 79 more bytes leave the
    // scroll memory one short, and with 80 it is whole and the complaint moves on to the video
    // memory.
    const struct {
        std::size_t length;
        std::vector<std::string> missing;
        std::string note;  // after "the state ends early (N bytes), before "
    } cases[] = {
        {0x192, {VideoMemoryPart, ScrollMemoryPart}, "its vertical-scroll memory at 0x192"},
        {0x192 + 79, {VideoMemoryPart, ScrollMemoryPart}, "its vertical-scroll memory at 0x192"},
        {0x192 + 80, {VideoMemoryPart}, "the end of its video memory at 0x12478"},
        {0x12478, {VideoMemoryPart}, "the end of its video memory at 0x12478"},
        {state.size() - 1, {VideoMemoryPart}, "the end of its video memory at 0x12478"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const VideoState video = ReadVideoState(Cut(state, c.length));
        EXPECT_EQ(video.cram, Cram());
        EXPECT_EQ(video.registers, Registers());
        EXPECT_EQ(video.missing, c.missing);
        EXPECT_TRUE(video.vram.empty());
        EXPECT_EQ(video.note, "the state ends early (" + std::to_string(c.length) + " bytes), before " + c.note +
                                  "; its colour memory is whole");
    }
    // Three bytes are enough to be known as a GST state; 0x191 is one byte short of the colour
    // memory's end, and a part of the colours is refused like none.
    for (std::size_t length : {std::size_t(3), std::size_t(0x112), std::size_t(0x191)}) {
        try {
            ReadVideoState(Cut(state, length));
            ADD_FAILURE() << length;
        } catch (const StateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "GST state of " + std::to_string(length) + " bytes ends before the colour memory at 0x112");
        }
    }
}

}  // namespace
