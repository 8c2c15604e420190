// The table of save-state formats: each file is read by the reader its
// first bytes name, and by no other; bytes no row names are no state.
#include "core/state/SaveState.h"

#include <gtest/gtest.h>

#include "core/state/StateBuilders.h"
#include "core/state/StateError.h"

namespace {

using namespace state_test;

// Besides the name, the row itself is compared by its address, so a cut of 16 bytes has to lead to
// the same row as the whole file. The loop at the end compares readers and not rows, so that rows
// sharing a reader are not expected to refuse each other's states.
TEST(SaveState, EachFormatIsKnownByItsFirstBytes) {
    Bytes oldMagic = MednafenState(TypicalSections(Cram()));
    std::copy_n("MEDNAFENSVESTATE", 16, oldMagic.begin());
    const struct {
        const char* what;
        Bytes state;
        std::string format;
    } cases[] = {
        {"blastem", TypicalBlastemState(), "blastem state"},
        {"GST", GstState(Cram()), "GST state"},
        {"mednafen, gzip", Gzip(MednafenState(TypicalSections(Cram()))), "mednafen state"},
        {"mednafen, plain", MednafenState(TypicalSections(Cram())), "mednafen state"},
        {"mednafen, old magic", oldMagic, "mednafen state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StateFormat* format = StateFormatOf(c.state);
        // Stops the test here when no row matches, as the pointer is followed below.
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, c.format);
        // The first 16 bytes name it, as a command that peeks at a file's start sees them.
        EXPECT_EQ(StateFormatOf(Cut(c.state, 16)), format);
        const VideoState video = ReadVideoState(c.state);
        EXPECT_EQ(video.format, c.format);
        EXPECT_EQ(video.cram, Cram());
        EXPECT_TRUE(video.vram == VideoMemory());
        EXPECT_EQ(video.vsram, ScrollMemory());
        EXPECT_EQ(video.registers, Registers());
        // Any other row's reader refuses it.
        for (const StateFormat& other : StateFormats())
            if (other.read != format->read) EXPECT_THROW(other.read(c.state), StateError) << other.name;
    }
}

TEST(SaveState, BytesNoRowNamesAreNoState) {
    // Near misses: nothing at all, two letters of GST, gzip's two magic bytes with a method other
    // than 8 (deflate), four letters of blastem's magic, plain data, and seven of the eight
    // letters of MDFNSVST.
    const Bytes cases[] = {{},
                           {'G', 'S'},
                           {0x1F, 0x8B, 0x09},
                           {'B', 'L', 'S', 'T'},
                           Bytes(128, 0x0E),
                           {'M', 'D', 'F', 'N', 'S', 'V', 'S'}};
    for (const Bytes& bytes : cases) {
        EXPECT_FALSE(IsSaveState(bytes));
        try {
            ReadVideoState(bytes);
            ADD_FAILURE() << bytes.size();
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "not a save state this program knows");
        }
    }
}

TEST(SaveState, EveryTruncationFailsCleanlyOrStillHoldsTheColours) {
    // Steps of one byte up to 600 take in the GST state's registers, colours and scroll memory,
    // which end at 0x1E2 = 482. Cuts too short to be known as a state are skipped, and an
    // exception other than StateError fails the test.
    for (const Bytes& state : {TypicalBlastemState(), GstState(Cram()), MednafenState(TypicalSections(Cram()))}) {
        // Every cut within the headers and around the colour memory, and a sample of the rest.
        for (std::size_t length = 0; length < state.size(); length += length < 600 ? 1 : 97) {
            const Bytes cut = Cut(state, length);
            if (!IsSaveState(cut)) continue;
            try {
                const VideoState video = ReadVideoState(cut);
                EXPECT_EQ(video.cram, Cram()) << "cut at " << length;
                // The video memory may be absent, but a shortened or partly filled one fails.
                EXPECT_TRUE(video.vram.empty() || video.vram == VideoMemory()) << "cut at " << length;
            } catch (const StateError&) {}
        }
    }
}

TEST(SaveState, RequirePartsNamesEveryPartLacking) {
    // The cut leaves the registers and the colours, so of the three parts asked for below two are
    // lacking. The state's note follows them in brackets; its 402 bytes are 0x192.
    VideoState video = ReadVideoState(Cut(GstState(Cram()), 0x192));
    const char* const all[] = {VideoMemoryPart, ScrollMemoryPart, VideoRegistersPart};
    try {
        RequireParts(video, all);
        ADD_FAILURE() << "no error";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(),
                     "GST state: no video memory, vertical-scroll memory in this state (the state ends early (402 "
                     "bytes), before its vertical-scroll memory at 0x192; its colour memory is whole)");
    }
    // A cut state still serves a caller that needs only what it holds.
    const char* const registers[] = {VideoRegistersPart};
    EXPECT_NO_THROW(RequireParts(video, registers));
    EXPECT_NO_THROW(RequireParts(ReadVideoState(GstState(Cram())), all));
}

}  // namespace
