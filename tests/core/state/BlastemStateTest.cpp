// blastem's own states built after its serializer's layout: the sections
// walked to the video chip's, each version of that section, every cut, and
// lengths and sizes that lie.
#include <gtest/gtest.h>

#include "core/state/SaveState.h"
#include "core/state/StateBuilders.h"
#include "core/state/StateError.h"

namespace {

using namespace state_test;

// Checks what ReadVideoState recovers from whole, shortened and inconsistent states. The end of
// the colour memory is the dividing line: a state that stops before it throws StateError, while
// one that stops later still gives a VideoState, with lost parts in missing and the reason in
// note. The tests assemble states from pairs of section number and payload, then cut them or
// overwrite bytes. Error turns the outcome into text, "no error" if nothing was thrown, so
// messages can be compared whole.
std::string Error(const Bytes& bytes) {
    try {
        ReadVideoState(bytes);
    } catch (const StateError& error) {
        return error.what();
    }
    return "no error";
}

TEST(BlastemState, WalksTheSectionsToTheVideoChip) {
    const struct {
        const char* what;
        Bytes state;
        std::vector<std::string> missing;
    } cases[] = {
        {"typical", TypicalBlastemState(), {}},
        {"the video chip alone", BlastemState({{3, BlastemVideoSection(Cram())}}), {}},
        // blastem loads the first 64 KiB of a larger memory; a smaller one draws nothing.
        {"128 KiB of video memory", BlastemState({{3, BlastemVideoSection(Cram(), 3, 128)}}), {}},
        {"no video memory",
         BlastemState({{0, {}}, {7, Bytes(3)}, {3, BlastemVideoSection(Cram(), 3, 0)}}),
         {VideoMemoryPart}},
        {"16 KiB of video memory", BlastemState({{3, BlastemVideoSection(Cram(), 3, 16)}}), {VideoMemoryPart}},
        {"version 2", BlastemState({{3, BlastemVideoSection(Cram(), 2)}}), {}},
        // Version 1 keeps 40 words of vertical-scroll memory, not 64.
        {"version 1", BlastemState({{3, BlastemVideoSection(Cram(), 1)}}), {}},
        // Before the version byte (older blastem versions) the section starts with the size.
        {"no version byte", BlastemState({{3, BlastemVideoSection(Cram(), 0)}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT leaves the whole test at the first state not recognised, so the later cases are
        // not run.
        ASSERT_TRUE(IsSaveState(c.state));
        const VideoState video = ReadVideoState(c.state);
        EXPECT_EQ(video.format, "blastem state");
        EXPECT_EQ(video.cram, Cram());
        EXPECT_EQ(video.vsram, ScrollMemory());
        EXPECT_EQ(video.registers, Registers());
        EXPECT_EQ(video.missing, c.missing);
        // Only video memory is ever missing in this table, so an empty list means all 64 KiB must
        // match. The 16 KiB case must give no video memory at all, not a partial copy.
        EXPECT_TRUE(video.vram == (c.missing.empty() ? VideoMemory() : Bytes{}));
        EXPECT_EQ(video.note, "");
    }
}

TEST(BlastemState, ANewerVersionIsReadAsTheNewestKnownSayingSo) {
    const VideoState video = ReadVideoState(BlastemState({{3, BlastemVideoSection(Cram(), 9)}}));
    EXPECT_EQ(video.registers, Registers());
    EXPECT_EQ(video.note, "the video chip's section is of version 9, read as version 3");
}

TEST(BlastemState, HostileStatesSayWhy) {
    Bytes hugeLength = BlastemState({{1, {}}});
    // The signature takes 8 bytes and the section number 2, so bytes 10 to 13 are the length of
    // section 1. All ones reads as 4294967295 in either byte order.
    hugeLength[10] = hugeLength[11] = hugeLength[12] = hugeLength[13] = 0xFF;
    Bytes pastEnd = TypicalBlastemState();
    // Keeps the signature, section 1 whole (6 bytes of header, 90 of data), then the header of
    // section 2 and 100 of its 8222 bytes. That header starts at 8 + 6 + 90 = 104, the offset in
    // the message.
    pastEnd.resize(8 + 6 + 90 + 6 + 100);
    // "Ends early" means the state stops before the length a section claims; "ends before" means
    // the claimed length is itself too small. Counts include the section's two header bytes, so a
    // cut 1000 bytes past them reports 1002. In the 261122-byte case, 255 KiB of video memory
    // takes 261120 bytes, leaving no room for 128 bytes of colour memory.
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {BlastemState({}), "blastem state: no video chip section"},
        {Bytes{'B', 'L', 'S', 'T', 'S', 'Z'}, "blastem state: the signature is cut short or unknown"},
        {Bytes{'B', 'L', 'S', 'T', 'S', 'Z', 9, 9, 0}, "blastem state: the signature is cut short or unknown"},
        {BlastemState({{1, Bytes(4)}, {2, {}}}), "blastem state: no video chip section"},
        {hugeLength,
         "blastem state: section 1 (68000) ends early (it claims 4294967295 bytes at byte 8, only 0 follow), before "
         "the video chip section"},
        {pastEnd,
         "blastem state: section 2 (Z80) ends early (it claims 8222 bytes at byte 104, only 100 follow), before the "
         "video chip section"},
        {Cut(TypicalBlastemState(), 8 + 6 + 90 + 3),
         "blastem state: the state ends early, inside a section header at byte 104, before the video chip section"},
        {Cut(TypicalBlastemState(), TypicalVideoAt + 2 + 1000),
         "blastem state: the video chip's section ends early, before the end of its colour memory (1002 of 66178 "
         "bytes)"},
        {Cut(TypicalBlastemState(), TypicalVideoAt + 1),
         "blastem state: the video chip's section ends early, inside its header"},
        {BlastemState({{3, {2}}}), "blastem state: the video chip's section ends before its header"},
        {BlastemState({{3, Bytes{2, 64, 0, 0}}}),
         "blastem state: the video chip's section (4 bytes) ends before its colour memory"},
        {BlastemState({{3, Bytes(2 + 255 * 1024, 255)}}),
         "blastem state: the video chip's section (261122 bytes) ends before its colour memory"},
        // Version 64 would be the old layout's size byte: read so, the memory is missing.
        {BlastemState({{3, Bytes{64, 64, 0, 0}}}),
         "blastem state: the video chip's section (4 bytes) ends before its colour memory"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.bytes), c.error);
}

// A section whose header claims less than the parts after the colour memory.
TEST(BlastemState, AShortVideoSectionKeepsItsColourMemory) {
    const Bytes whole = BlastemVideoSection(Cram());
    // Two header bytes, 64 KiB of video memory and 128 bytes of colour memory: 65666, counted from
    // the start of the section's data.
    const std::size_t cramEnd = 2 + 65536 + 128;
    const struct {
        // Scroll memory occupies 128 bytes, yet its first 80 are enough for it to count as
        // present. The 24 register bytes must all be there: 23 of them count as missing.
        std::size_t length;
        std::vector<std::string> missing;
        std::string note;
    } cases[] = {
        {cramEnd,
         {ScrollMemoryPart, VideoRegistersPart},
         "the video chip's section (65666 bytes) ends before its vertical-scroll memory; its colour memory is whole"},
        {cramEnd + 80,
         {VideoRegistersPart},
         "the video chip's section (65746 bytes) ends before its registers; its colour memory is whole"},
        {cramEnd + 128 + 320 + 23,
         {VideoRegistersPart},
         "the video chip's section (66137 bytes) ends before its registers; its colour memory is whole"},
        {cramEnd + 128 + 320 + 24, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Cutting the data before the state is built makes the section's header agree with the
        // shorter length. Section 4 follows so that bytes do exist past the end; the reader must
        // not take them for the missing registers.
        const VideoState video = ReadVideoState(BlastemState({{3, Cut(whole, c.length)}, {4, Bytes(10)}}));
        EXPECT_EQ(video.cram, Cram());
        EXPECT_EQ(video.missing, c.missing);
        EXPECT_EQ(video.note, c.note);
    }
}

TEST(BlastemState, ACutAfterTheColourMemoryKeepsItAndSaysSo) {
    const Bytes state = TypicalBlastemState();
    // These are offsets into the whole state, unlike the section offsets of the test above. The
    // scroll memory's end is set at 80 bytes, the part that must be present, though the registers
    // lie beyond its full 128.
    const std::size_t cramEnd = TypicalVideoAt + 2 + 65536 + 128, vsramEnd = cramEnd + 80,
                      registersEnd = cramEnd + 128 + 320 + 24;
    const std::size_t sectionFour = TypicalVideoAt + BlastemVideoSection(Cram()).size();
    // Starts 172 bytes before the colour memory, then tries every length through the header of
    // section 4 and a few bytes of its data. After that nothing changes from byte to byte, so
    // steps of 7 suffice.
    for (std::size_t length = cramEnd - 300; length < state.size(); length += length < sectionFour + 10 ? 1 : 7) {
        SCOPED_TRACE(length);
        const Bytes cut = Cut(state, length);
        if (length < cramEnd) {
            // rfind with position 0 returns 0 only when the message starts with this text; the
            // byte counts after it differ with each cut.
            EXPECT_EQ(Error(cut).rfind("blastem state: the video chip's section ends early, before the end of its "
                                       "colour memory",
                                       0),
                      0u);
            continue;
        }
        const VideoState video = ReadVideoState(cut);
        EXPECT_EQ(video.cram, Cram());
        EXPECT_TRUE(video.vram == VideoMemory());
        std::vector<std::string> missing;
        // The order matters, since the lists are compared as vectors: scroll memory comes before
        // registers.
        if (length < vsramEnd) missing.push_back(ScrollMemoryPart);
        if (length < registersEnd) missing.push_back(VideoRegistersPart);
        // Past the registers nothing is missing, but a cut in the section's last 40 bytes must
        // still leave a note.
        EXPECT_EQ(video.missing, missing);
        // Cut between two sections, the state looks whole: its sections have no count.
        if (length == sectionFour) EXPECT_EQ(video.note, "");
        else EXPECT_EQ(video.note.rfind("the state ends early, inside ", 0), 0u) << video.note;
    }
    EXPECT_EQ(ReadVideoState(Cut(state, cramEnd)).note,
              "the state ends early, inside section 3 (video chip); its colour memory is whole");
    EXPECT_EQ(ReadVideoState(Cut(state, state.size() - 1)).note,
              "the state ends early, inside section 4 (YM2612); its colour memory is whole");
    // Section 4 has 400 bytes of data, so going back 402 leaves only 4 of the 6 bytes of its
    // header.
    EXPECT_EQ(ReadVideoState(Cut(state, state.size() - 400 - 2)).note,
              "the state ends early, inside a section header; its colour memory is whole");
    // The loop stops short of the full length, so the uncut state is checked here.
    EXPECT_EQ(ReadVideoState(state).note, "");
}

}  // namespace
