// mednafen's save states built after their layout: found by name in every
// form, every cut of the state and of its gzip data, a gzip bomb, and the
// wrong names and sizes a state from elsewhere or a damaged one holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/state/SaveState.h"
#include "core/state/StateBuilders.h"
#include "core/state/StateError.h"

namespace {

using namespace state_test;

// Turns a refusal into text a test can compare. If the state is read after all, "no error" comes
// back and the comparison fails readably; an exception of another type is not caught here and
// fails the test.
std::string Error(const Bytes& bytes) {
    try {
        ReadVideoState(bytes);
    } catch (const StateError& error) {
        return error.what();
    }
    return "no error";
}

// Where a variable's data ends in a state built by MednafenState.
std::size_t VariableEnd(const Bytes& state, const std::string& name, std::uint32_t size) {
    // Searching for length byte, name and size together keeps a name's letters inside other data
    // from matching. The size has to be the stored one: for cram the header is 04, "cram", 80 00
    // 00 00, nine bytes, and the result is its position plus 9 plus 128. Without a match the
    // search gives the state's end, and the result lies past it.
    Bytes header = {std::uint8_t(name.size())};
    Append(header, name);
    PutLe(header, size, 4);
    const auto at = std::search(state.begin(), state.end(), header.begin(), header.end());
    return std::size_t(at - state.begin()) + header.size() + size;
}

std::size_t CramEnd(const Bytes& state) { return VariableEnd(state, "cram", 128); }

// The video memory as the console holds it, high byte first.
void ExpectWhole(const VideoState& video) {
    EXPECT_EQ(video.format, "mednafen state");
    EXPECT_EQ(video.cram, Cram());
    EXPECT_TRUE(video.vram == VideoMemory());
    // VdpSection pads the scroll memory to 64 words and the registers to 32 bytes; only the first
    // 40 words and 24 bytes may come back, without the filler.
    EXPECT_EQ(video.vsram, ScrollMemory());
    EXPECT_EQ(video.registers, Registers());
    EXPECT_EQ(video.missing, std::vector<std::string>{});
}

// Where a section's 32-byte name starts.
std::size_t SectionAt(const Bytes& state, const std::string& name) {
    Bytes field(name.begin(), name.end());
    // Padded with zeros to the full field, "VDP" matches a section's name and not three letters
    // elsewhere.
    field.resize(32, 0);
    return std::size_t(std::search(state.begin(), state.end(), field.begin(), field.end()) - state.begin());
}

TEST(MednafenState, FindsTheVideoStateByNameInEveryForm) {
    Bytes oldMagic = MednafenState(TypicalSections(Cram()));
    // The 16 letters cover the 8-byte magic and the 8-byte time after it; the version, length and
    // preview size behind them stay valid.
    std::copy_n("MEDNAFENSVESTATE", 16, oldMagic.begin());
    std::vector<Section> vdpFirst = TypicalSections(Cram());
    std::rotate(vdpFirst.begin(), vdpFirst.begin() + 2, vdpFirst.end());
    Section cramFirst = VdpSection(Cram());
    // The variables now run cram, vsram, reg, addr, sat, vram, so a reader that stopped at the
    // colours would miss the video memory.
    std::rotate(cramFirst.variables.begin(), cramFirst.variables.begin() + 2, cramFirst.variables.end());
    // A name of 32 letters has no zero to end it; a reader looking for one would run into the
    // section's size field.
    const Bytes longName = MednafenState({{std::string(32, 'X'), {{"x", {1}}}}, VdpSection(Cram())});
    const struct {
        const char* what;
        Bytes state;
    } cases[] = {
        {"gzip", Gzip(MednafenState(TypicalSections(Cram())))},
        {"uncompressed", MednafenState(TypicalSections(Cram()))},
        {"variables big-endian", MednafenState({VdpSection(Cram(), true)}, 4, 2, true)},
        {"no preview", MednafenState(TypicalSections(Cram()), 0, 0)},
        {"a real preview's size", Gzip(MednafenState(TypicalSections(Cram()), 320, 224))},
        {"the VDP section first", MednafenState(vdpFirst)},
        {"cram the first variable", MednafenState({cramFirst})},
        {"a name filling 32 bytes", longName},
        {"the old magic", oldMagic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(IsSaveState(c.state));
        const VideoState video = ReadVideoState(c.state);
        ExpectWhole(video);
        EXPECT_EQ(video.note, "");
    }
}

TEST(MednafenState, EveryCutBeforeTheColourMemoryEndsFailsAndEveryCutAfterKeepsIt) {
    const Bytes state = MednafenState(TypicalSections(Cram()));
    // These are the stored sizes: vsram has 128 bytes although 80 are used, and reg has 32 for 24
    // registers.
    const std::size_t cramEnd = CramEnd(state), vsramEnd = VariableEnd(state, "vsram", 128),
                      regEnd = VariableEnd(state, "reg", 32);
    // From its magic on: a shorter cut is no longer known as a state. Inside
    // the video memory's 64 KiB every cut is alike: a sample of them.
    const std::size_t vramEnd = VariableEnd(state, "vram", 65536), vramAt = vramEnd - 65536;
    // Steps by one byte, but by 251 inside the video memory, and there no further than vramEnd -
    // 1, so that the cuts one byte before its end and right at its end are both tried.
    const auto next = [&](std::size_t length) {
        return length > vramAt && length + 1 < vramEnd ? std::min(length + 251, vramEnd - 1) : length + 1;
    };
    for (std::size_t length = 8; length < state.size(); length = next(length)) {
        SCOPED_TRACE(length);
        const Bytes cut = Cut(state, length);
        if (length < cramEnd) {
            EXPECT_EQ(Error(cut).rfind("mednafen state: ", 0), 0u) << Error(cut);
            continue;
        }
        const VideoState video = ReadVideoState(cut);
        EXPECT_EQ(video.cram, Cram());
        EXPECT_TRUE(video.vram == VideoMemory());  // it comes before the colour memory
        EXPECT_EQ(video.note.rfind("the state ends early, ", 0), 0u);
        // What ends after the cut is missing, never read in part.
        std::vector<std::string> missing;
        // A part counts as missing up to the stored end of its variable: a cut 100 bytes into
        // vsram holds the 80 that are used, yet the part is expected missing. The order of the
        // names matters, as the lists are compared whole.
        if (length < vsramEnd) missing.push_back(ScrollMemoryPart);
        if (length < regEnd) missing.push_back(VideoRegistersPart);
        EXPECT_EQ(video.missing, missing);
        if (length >= vsramEnd) EXPECT_EQ(video.vsram, ScrollMemory());
        if (length >= regEnd) EXPECT_EQ(video.registers, Registers());
    }
}

TEST(MednafenState, ACutSaysWhichPartIsMissing) {
    const Bytes state = MednafenState(TypicalSections(Cram()));
    // The preview ends at 32 + 24 = 56. MDFNRINP takes 36 + 16 bytes, so MAIN starts at 108, and
    // its 36 + 326 bytes put VDP at 470.
    const std::size_t preview = 32 + 4 * 2 * 3, main = SectionAt(state, "MAIN"), vdp = SectionAt(state, "VDP"),
                      snd = SectionAt(state, "SND"), cramEnd = CramEnd(state);
    // An error lists only the sections passed in full, so main + 10, inside MAIN's name, names
    // MDFNRINP alone. vdp + 50 lies in the data of sat, and cramEnd - 128 - 3 in cram's size
    // field, which still counts as before the colour memory.
    const struct {
        std::size_t length;
        std::string error;
    } errors[] = {
        {8, "mednafen state: the header ends early (8 of 32 bytes)"},
        {31, "mednafen state: the header ends early (31 of 32 bytes)"},
        {33, "mednafen state: the state ends early, inside its 4x2 preview picture"},
        {preview, "mednafen state: the state ends early, before the video chip's section (VDP), after no sections"},
        {main + 10, "mednafen state: the state ends early, before the video chip's section (VDP), after MDFNRINP"},
        {vdp, "mednafen state: the state ends early, before the video chip's section (VDP), after MDFNRINP, MAIN"},
        {vdp + 36, "mednafen state: the section VDP ends early, before its colour memory (cram)"},
        {vdp + 50, "mednafen state: the section VDP ends early, before its colour memory (cram)"},
        {cramEnd - 128 - 3, "mednafen state: the section VDP ends early, before its colour memory (cram)"},
        {cramEnd - 1, "mednafen state: the section VDP ends early, inside its colour memory (cram)"},
    };
    for (const auto& e : errors) EXPECT_EQ(Error(Cut(state, e.length)), e.error) << e.length;
    // From the colour memory's end on, a cut gives a note and no error. At snd the section VDP is
    // whole, so the text turns from inside to after, and 20 bytes of the next section's name don't
    // change that.
    const struct {
        std::size_t length;
        std::string note;
    } notes[] = {
        {cramEnd, "the state ends early, inside the section VDP; its colour memory is whole"},
        {snd, "the state ends early, after the section VDP; its colour memory is whole"},
        {snd + 20, "the state ends early, after the section VDP; its colour memory is whole"},
        {state.size() - 1, "the state ends early, inside the section M68K; its colour memory is whole"},
    };
    for (const auto& n : notes) EXPECT_EQ(ReadVideoState(Cut(state, n.length)).note, n.note) << n.length;
}

TEST(MednafenState, EveryCutOfTheGzipDataFailsSayingSoOrKeepsTheColours) {
    const Bytes state = MednafenState(TypicalSections(Cram()));
    const Bytes gz = Gzip(state);
    for (std::size_t length = 3; length < gz.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut = Cut(gz, length);
        ASSERT_TRUE(IsSaveState(cut));
        // Either outcome is right, depending on whether the bytes unpacked so far reach the end of
        // the colour memory. What may not happen is a cut that goes unmentioned: the note or the
        // error has to tell of it.
        try {
            const VideoState video = ReadVideoState(cut);
            EXPECT_EQ(video.cram, Cram());
            EXPECT_FALSE(video.note.empty());
        } catch (const StateError& error) {
            EXPECT_NE(std::string(error.what()).find(" (the gzip data stops after "), std::string::npos)
                << error.what();
        }
    }
    // Only the check at the end missing.
    EXPECT_EQ(ReadVideoState(Cut(gz, gz.size() - 8)).note,
              "the gzip data stops before its check; the colour memory is whole, unchecked");
}

TEST(MednafenState, AGzipBombStopsAtTheLimit) {
    // 20 MiB of zeros pack into some 20 KiB; the reader stops at 16 MiB.
    const Bytes bomb = Gzip(Bytes(std::size_t(20) << 20, 0));
    ASSERT_LT(bomb.size(), std::size_t(64) << 10);
    EXPECT_EQ(Error(bomb),
              "mednafen state: the gzip data unpacks to more than 16 MiB; a Mega Drive state is well under one");
    // A header claiming a preview far larger than the data behind it.
    Bytes huge = MednafenState(TypicalSections(Cram()));
    // Bytes 24 to 31 are the preview's width and height. Width times height times 3 is now about
    // 5.5e19, more than 64 bits can hold, and the state must still be refused as too short.
    std::fill_n(huge.begin() + 24, 8, 0xFF);
    EXPECT_EQ(Error(Gzip(huge)),
              "mednafen state: the state ends early, inside its 4294967295x4294967295 preview picture");
}

TEST(MednafenState, WrongNamesSizesAndFieldsSayWhat) {
    std::vector<Section> noVdp = TypicalSections(Cram());
    // The cases below rely on the builders' order: section 2 is VDP, and of its variables 1 is
    // vram, 2 cram, 3 vsram and 4 reg. Reordering them would damage another part than the one
    // meant.
    noVdp.erase(noVdp.begin() + 2);
    std::vector<Section> lowerCase = TypicalSections(Cram());
    // Names are matched with their case, so vdp is listed as some other section. The control
    // character in the next name is expected as a question mark in the message.
    lowerCase[2].name = "vdp";
    lowerCase[0].name = "IN\x01PUT";
    Section noCram = VdpSection(Cram());
    noCram.variables[2].name = "CRAM";
    Section shortCram = VdpSection(Cram());
    shortCram.variables[2].data.resize(64);
    Section wideWord = VdpSection(Cram());
    // Word 5 starts at byte 2 * 5 = 10. Low byte first, 00 02 is 0x0200, one above the largest
    // 9-bit value, 0x01FF.
    wideWord.variables[2].data[10] = 0x00;
    wideWord.variables[2].data[11] = 0x02;  // colour 5: 0x0200
    Bytes vramTooLong = MednafenState({VdpSection(Cram())});
    // Steps to vram's size field: 36 bytes of section name and size, the whole variable sat
    // (length byte, 3 letters, 4 size bytes, 64 of data), then vram's length byte and 4 letters.
    // The size lies there as 00 00 01 00, so its third byte is the one to change.
    const std::size_t vramSize = SectionAt(vramTooLong, "VDP") + 36 + (1 + 3 + 4 + 64) + (1 + 4);
    vramTooLong[vramSize + 2] = 2;  // vram's size 0x10000 -> 0x20000
    const std::size_t vramFollows = vramTooLong.size() - (vramSize + 4);
    Section shortVram = VdpSection(Cram());
    shortVram.variables[1].data.resize(512);
    Section shortVsram = VdpSection(Cram());
    // 78 bytes are 39 words, one fewer than the 40 needed; reg below is likewise one register
    // short.
    shortVsram.variables[3].data.resize(78);
    Section shortReg = VdpSection(Cram());
    shortReg.variables[4].data.resize(23);
    Bytes shortTotal = MednafenState(TypicalSections(Cram()));
    // Bytes 20 to 23 hold the total length, low byte first. 50 is more than the header's 32 but
    // less than the 56 of header and preview together.
    shortTotal[20] = 50;
    shortTotal[21] = shortTotal[22] = shortTotal[23] = 0;
    const Bytes notAState = Gzip(Bytes(200, 'x'));
    Bytes badCheck = Gzip(MednafenState(TypicalSections(Cram())));
    // A gzip file ends in 4 bytes of CRC and 4 of length, so the sixth byte from the end belongs
    // to the CRC. The data still unpack in full, hence a note below and no error.
    badCheck[badCheck.size() - 6] ^= 0xFF;  // the CRC of the unpacked data
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {MednafenState(noVdp), "mednafen state: no video chip section (VDP) among MDFNRINP, MAIN, SND, M68K"},
        {MednafenState(lowerCase), "mednafen state: no video chip section (VDP) among IN?PUT, MAIN, vdp, SND, M68K"},
        {MednafenState({}), "mednafen state: no video chip section (VDP) among no sections"},
        {MednafenState({noCram}), "mednafen state: the section VDP holds no colour memory (cram)"},
        {MednafenState({shortCram}),
         "mednafen state: the section VDP holds a cram of 64 bytes, not 128: not a Mega Drive state"},
        {MednafenState({wideWord}), "mednafen state: colour 5 of the section VDP's cram is 0x0200, wider than 9 bits"},
        {vramTooLong, "mednafen state: the section VDP is damaged: its variable vram claims 131072 bytes, only " +
                          std::to_string(vramFollows) + " follow"},
        {MednafenState({shortVram}),
         "mednafen state: the section VDP holds a vram of 512 bytes, not 65536: not a Mega Drive state"},
        {MednafenState({shortVsram}),
         "mednafen state: the section VDP holds a vsram of 78 bytes, fewer than 80: not a Mega Drive state"},
        {MednafenState({shortReg}),
         "mednafen state: the section VDP holds a reg of 23 bytes, fewer than 24: not a Mega Drive state"},
        {shortTotal,
         "mednafen state: the header gives a length of 50 bytes, less than itself and its 4x2 preview picture"},
        {Bytes{'M', 'D', 'F', 'N', 'S', 'V', 'S', 'T'}, "mednafen state: the header ends early (8 of 32 bytes)"},
        {notAState, "gzip data, but not a mednafen save state (no MDFNSVST header)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.bytes), c.error);
    EXPECT_EQ(ReadVideoState(badCheck).cram, Cram());
    EXPECT_EQ(ReadVideoState(badCheck).note.rfind("the gzip data is damaged after ", 0), 0u);
}

// Only the colour memory must be there: a section without the other parts
// names them missing, and a command that needs one refuses the state.
TEST(MednafenState, PartsLeftOutAreNamedMissing) {
    const struct {
        std::vector<std::string> keep;  // of the VDP section's variables
        std::vector<std::string> missing;
    } cases[] = {
        {{"cram"}, {VideoMemoryPart, ScrollMemoryPart, VideoRegistersPart}},
        {{"vram", "cram"}, {ScrollMemoryPart, VideoRegistersPart}},
        {{"cram", "reg", "vsram"}, {VideoMemoryPart}},
        {{"sat", "vram", "cram", "vsram", "reg"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep.size());
        Section vdp = VdpSection(Cram());
        // Filtering keeps the builder's order, whatever order keep is written in. addr is dropped
        // in these cases too, and is not expected among the missing parts.
        std::erase_if(vdp.variables, [&](const Variable& v) {
            return std::find(c.keep.begin(), c.keep.end(), v.name) == c.keep.end();
        });
        const VideoState video = ReadVideoState(Gzip(MednafenState({vdp})));
        EXPECT_EQ(video.cram, Cram());
        EXPECT_EQ(video.missing, c.missing);
        EXPECT_EQ(video.vram.empty(), std::find(c.keep.begin(), c.keep.end(), "vram") == c.keep.end());
        EXPECT_EQ(video.note, "");
    }
    Section cramOnly = VdpSection(Cram());
    cramOnly.variables = {cramOnly.variables[2]};
    const VideoState video = ReadVideoState(MednafenState({cramOnly}));
    // The registers are missing here as well, but the message names only the parts asked for.
    const char* const tiles[] = {VideoMemoryPart, ScrollMemoryPart};
    try {
        RequireParts(video, tiles);
        ADD_FAILURE() << "no error";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "mednafen state: no video memory, vertical-scroll memory in this state");
    }
    const char* const colours[] = {"colour memory"};
    RequireParts(video, colours);  // never missing
}

// A section damaged after the colour memory (not cut) keeps what came before.
TEST(MednafenState, DamageAfterTheColourMemoryIsANote) {
    Bytes state = MednafenState({VdpSection(Cram())});
    // Steps back from the end of reg over its 32 bytes of data and the 4 of its size. This has to
    // come before the change, as VariableEnd searches for the old size.
    const std::size_t regSize = VariableEnd(state, "reg", 32) - 32 - 4;
    state[regSize] = 200;  // reg claims 200 bytes
    const VideoState video = ReadVideoState(state);
    EXPECT_EQ(video.cram, Cram());
    EXPECT_EQ(video.vsram, ScrollMemory());
    EXPECT_EQ(video.missing, std::vector<std::string>{VideoRegistersPart});
    // The 43 bytes are the 32 of reg and the variable addr after it: 1 + 4 + 4 + 2 = 11.
    EXPECT_EQ(video.note,
              "the section VDP is damaged: its variable reg claims 200 bytes, only 43 follow; its colour memory is "
              "whole");
}

// Words follow the header's byte order; the video memory's words are low
// byte first either way, as mednafen's VDP keeps them on any machine.
TEST(MednafenState, TheBigEndianFlagTurnsTheWordsButNotTheVideoMemory) {
    // The flag is given twice and has to agree: VdpSection turns the words, MednafenState sets the
    // top bit of the header's length. The first colour, 0x0024, packs to 0x0088 and is stored as
    // 00 88; read in the other order it would be 0x8800, wider than 9 bits.
    const VideoState video = ReadVideoState(MednafenState({VdpSection(Cram(), true)}, 4, 2, true));
    ExpectWhole(video);
}

}  // namespace
