// Colour memory from blastem and GST states built in the test after their
// layout, and from raw dumps in each layout; truncated and hostile states.
#include "core/formats/CramDump.h"

#include <gtest/gtest.h>

#include <string_view>

#include "StateBuilders.h"

namespace {

using namespace state_test;

void Put(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The video chip's section: version, video memory size in KiB, the video
// memory, the colour memory high byte first, then the rest of the chip.
Bytes VideoSection(const Words& cram, int videoKiB = 64) {
    Bytes section(2 + std::size_t(videoKiB) * 1024, 0xA5);
    section[0] = 2;
    section[1] = static_cast<std::uint8_t>(videoKiB);
    for (std::uint16_t word : cram) Put(section, word, 2);
    section.resize(section.size() + 80 + 40, 0x5A);  // scroll memory and registers
    return section;
}

struct BlastemSection {
    std::uint16_t id;
    Bytes payload;
};

Bytes BlastemState(const std::vector<BlastemSection>& sections) {
    Bytes state;
    Append(state, std::string_view("BLSTSZ\x01\x07", 8));
    for (const BlastemSection& s : sections) {
        Put(state, s.id, 2);
        Put(state, s.payload.size(), 4);
        for (std::uint8_t byte : s.payload) state.push_back(byte);
    }
    return state;
}

Bytes TypicalBlastemState() {
    return BlastemState({{1, Bytes(90, 0x68)}, {2, Bytes(8222, 0x80)}, {3, VideoSection(Cram())}, {4, Bytes(400, 1)}});
}

Bytes GstState(const Words& cram) {
    Bytes state;
    Append(state, std::string_view("GST\x40\xE0", 5));
    state.resize(0x112, 0);
    for (std::uint16_t word : cram) {
        state.push_back(static_cast<std::uint8_t>(word));
        state.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    state.resize(0x22478, 0x33);
    return state;
}

std::string Error(const Bytes& bytes) {
    try {
        ReadCramDump(bytes);
    } catch (const CramDumpError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ReadCramDump, BlastemStateWalksTheSectionsToTheVideoChip) {
    for (const Bytes& state : {TypicalBlastemState(), BlastemState({{3, VideoSection(Cram())}}),
                               BlastemState({{3, VideoSection(Cram(), 128)}}),
                               BlastemState({{0, {}}, {7, Bytes(3)}, {3, VideoSection(Cram(), 0)}})}) {
        ASSERT_TRUE(IsSaveState(state));
        const std::vector<CramReading> readings = ReadCramDump(state);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].source, "blastem state");
        EXPECT_EQ(readings[0].words, Cram());
    }
}

TEST(ReadCramDump, GstStateHoldsTheWordsLowByteFirstAt0x112) {
    const Bytes state = GstState(Cram());
    ASSERT_TRUE(IsSaveState(state));
    const std::vector<CramReading> readings = ReadCramDump(state);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].source, "GST state");
    EXPECT_EQ(readings[0].words, Cram());
    // Only the colour memory has to be there.
    EXPECT_EQ(ReadCramDump(Cut(state, 0x192))[0].words, Cram());
}

TEST(ReadCramDump, RawDumpsAreReadInBothByteOrders) {
    const Bytes dump = {0x0E, 0xEE, 0x00, 0x0E};
    EXPECT_FALSE(IsSaveState(dump));
    const std::vector<CramReading> readings = ReadCramDump(dump);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].source, "raw, big-endian");
    EXPECT_EQ(readings[0].words, (Words{0x0EEE, 0x000E}));
    EXPECT_EQ(readings[1].source, "raw, little-endian");
    EXPECT_EQ(readings[1].words, (Words{0xEE0E, 0x0E00}));
    EXPECT_EQ(ReadCramDump(Bytes(128, 0))[0].words.size(), 64u);
    EXPECT_EQ(ReadCramDump(Bytes(2, 0))[1].words.size(), 1u);
}

TEST(ReadCramDump, BadDumpsAndHostileStatesSayWhy) {
    Bytes hugeLength = BlastemState({{1, {}}});
    hugeLength[10] = hugeLength[11] = hugeLength[12] = hugeLength[13] = 0xFF;
    Bytes pastEnd = TypicalBlastemState();
    pastEnd.resize(8 + 6 + 90 + 6 + 100);
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {{}, "the dump is empty"},
        {Bytes(3, 0), "a raw colour memory dump has whole words; this one has 3 bytes"},
        {Bytes(130, 0),
         "not a save state this program knows, and too long for a raw colour memory dump (130 bytes, at most 128)"},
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
        {Cut(TypicalBlastemState(), 8 + 6 + 90 + 6 + 8222 + 6 + 2 + 1000),
         "blastem state: the video chip's section ends early, before the end of its colour memory (1002 of 65786 "
         "bytes)"},
        {Cut(TypicalBlastemState(), 8 + 6 + 90 + 6 + 8222 + 6 + 1),
         "blastem state: the video chip's section ends early, inside its header"},
        {BlastemState({{3, {2}}}), "blastem state: the video chip's section ends before its header"},
        {BlastemState({{3, Bytes{2, 64, 0, 0}}}),
         "blastem state: the video chip's section (4 bytes) ends before its colour memory"},
        {BlastemState({{3, Bytes(2 + 255 * 1024, 255)}}),
         "blastem state: the video chip's section (261122 bytes) ends before its colour memory"},
        {Bytes{'G', 'S', 'T'}, "GST state of 3 bytes ends before the colour memory at 0x112"},
        {Cut(GstState(Cram()), 0x191), "GST state of 401 bytes ends before the colour memory at 0x112"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.bytes), c.error);
}

TEST(ReadCramDump, EveryTruncationOfAStateFailsCleanlyOrStillHoldsTheColours) {
    for (const Bytes& state : {TypicalBlastemState(), GstState(Cram())}) {
        // Every cut within the headers and around the colour memory, and a sample of the rest.
        for (std::size_t length = 0; length < state.size(); length += length < 600 ? 1 : 97) {
            const Bytes cut = Cut(state, length);
            try {
                const std::vector<CramReading> readings = ReadCramDump(cut);
                ASSERT_FALSE(readings.empty());
                if (IsSaveState(cut)) {
                    EXPECT_EQ(readings[0].words, Cram()) << "cut at " << length;
                }
            } catch (const CramDumpError&) {}
        }
    }
}

TEST(ReadCramDump, ABlastemStateCutAfterItsColourMemoryStillGivesIt) {
    const Bytes state = TypicalBlastemState();
    const std::size_t video = 8 + 6 + 90 + 6 + 8222 + 6, cramEnd = video + 2 + 65536 + 128;
    const std::size_t sectionFour = video + VideoSection(Cram()).size();
    for (std::size_t length = cramEnd - 300; length < state.size(); length += length < cramEnd + 300 ? 1 : 7) {
        SCOPED_TRACE(length);
        const Bytes cut = Cut(state, length);
        if (length < cramEnd) {
            EXPECT_EQ(Error(cut).rfind("blastem state: the video chip's section ends early, before the end of its "
                                       "colour memory",
                                       0),
                      0u);
            continue;
        }
        const std::vector<CramReading> readings = ReadCramDump(cut);
        EXPECT_EQ(readings.at(0).words, Cram());
        // Cut between two sections, the state looks whole: its sections have no count.
        if (length == sectionFour) EXPECT_EQ(readings[0].note, "");
        else EXPECT_EQ(readings[0].note.rfind("the state ends early, inside ", 0), 0u) << readings[0].note;
    }
    EXPECT_EQ(ReadCramDump(Cut(state, cramEnd)).at(0).note,
              "the state ends early, inside section 3 (video chip); its colour memory is whole");
    EXPECT_EQ(ReadCramDump(Cut(state, state.size() - 1)).at(0).note,
              "the state ends early, inside section 4 (YM2612); its colour memory is whole");
    EXPECT_EQ(ReadCramDump(Cut(state, state.size() - 400 - 2)).at(0).note,
              "the state ends early, inside a section header; its colour memory is whole");
    EXPECT_EQ(ReadCramDump(state).at(0).note, "");
}

// A raw dump of the words in a layout and byte order.
Bytes RawDump(const Words& words, CramLayout layout, bool littleEndian) {
    Bytes bytes;
    for (std::uint16_t word : words) {
        const std::uint16_t stored = StoredWordOf(word, layout);
        const std::uint8_t high = static_cast<std::uint8_t>(stored >> 8), low = static_cast<std::uint8_t>(stored);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

std::vector<std::string> Sources(const std::vector<CramReading>& readings) {
    std::vector<std::string> sources;
    for (const CramReading& r : readings) sources.push_back(r.source);
    return sources;
}

TEST(ReadCramDump, ARawDumpsLayoutIsRecognisedFromItsWords) {
    const std::vector<std::string> console = {"raw, big-endian", "raw, little-endian"};
    const Words cram = Cram();
    // Colour words with no blue whose stored words fit the console's layout and 9 bits alike.
    const Words noBlue = {0x0000, 0x000E, 0x00E0, 0x00EE, 0x0024, 0x0042, 0x0066, 0x0088};
    const struct {
        const char* what;
        Bytes dump;
        std::vector<std::string> sources;
        std::size_t right;  // the reading that gives Cram()
        bool note;
    } cases[] = {
        {"console, big-endian", RawDump(Cram(), CramLayout::Md, false), console, 0, false},
        {"console, little-endian", RawDump(Cram(), CramLayout::Md, true), console, 1, false},
        {"RRRGGGBBB, little-endian",
         RawDump(Cram(), CramLayout::Rgb9, true),
         {"raw 9-bit BBBGGGRRR, little-endian", "raw 9-bit RRRGGGBBB, little-endian"},
         1,
         true},
        {"BBBGGGRRR, big-endian",
         RawDump(Cram(), CramLayout::Bgr9, false),
         {"raw 9-bit BBBGGGRRR, big-endian", "raw 9-bit RRRGGGBBB, big-endian"},
         0,
         true},
        {"one line of BBBGGGRRR",
         RawDump(Words(cram.begin(), cram.begin() + 16), CramLayout::Bgr9, true),
         {"raw 9-bit BBBGGGRRR, little-endian", "raw 9-bit RRRGGGBBB, little-endian"},
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CramReading> readings = ReadCramDump(c.dump);
        ASSERT_EQ(Sources(readings), c.sources);
        const Words& words = readings[c.right].words;
        EXPECT_TRUE(std::equal(words.begin(), words.end(), cram.begin()));
        EXPECT_EQ(readings[c.right].note.empty(), !c.note);
    }
    // Words that fit both are read in the console's layout, saying so.
    const std::vector<CramReading> both = ReadCramDump(RawDump(noBlue, CramLayout::Md, false));
    ASSERT_EQ(Sources(both), console);
    EXPECT_EQ(both[0].words, noBlue);
    EXPECT_EQ(
        both[0].note,
        "its words also fit a 9-bit layout; read in the console's own (--cram-layout bgr9 or rgb9 reads them so)");
    // Words that fit nothing stay the console's, for the caller to judge.
    EXPECT_EQ(Sources(ReadCramDump(Bytes(128, 0xFF))), console);
    EXPECT_EQ(ReadCramDump(Bytes(128, 0xFF))[0].note, "");
}

TEST(ReadCramDump, ARawLayoutAskedForIsTheOneRead) {
    const Bytes rgb = RawDump(Cram(), CramLayout::Rgb9, true);
    const std::vector<CramReading> asRgb = ReadCramDump(rgb, CramLayout::Rgb9);
    ASSERT_EQ(Sources(asRgb), std::vector<std::string>{"raw 9-bit RRRGGGBBB, little-endian"});
    EXPECT_EQ(asRgb[0].words, Cram());
    EXPECT_EQ(asRgb[0].note, "");
    EXPECT_EQ(Sources(ReadCramDump(rgb, CramLayout::Bgr9)),
              std::vector<std::string>{"raw 9-bit BBBGGGRRR, little-endian"});
    const std::vector<CramReading> asMd = ReadCramDump(rgb, CramLayout::Md);
    ASSERT_EQ(Sources(asMd), (std::vector<std::string>{"raw, big-endian", "raw, little-endian"}));
    EXPECT_EQ(asMd[1].words[1], StoredWordOf(Cram()[1], CramLayout::Rgb9));
    // A layout asked for that no byte order fits.
    const Bytes console = RawDump(Cram(), CramLayout::Md, false);
    EXPECT_EQ(Sources(ReadCramDump(console, CramLayout::Md))[0], "raw, big-endian");
    try {
        ReadCramDump(console, CramLayout::Rgb9);
        ADD_FAILURE() << "read";
    } catch (const CramDumpError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the dump's words are no 9-bit colours in either byte order (word 1 is 0x0246 or 0x4602)");
    }
    // Save states keep their own layout whatever is asked.
    EXPECT_EQ(ReadCramDump(TypicalBlastemState(), CramLayout::Bgr9).at(0).words, Cram());
}

TEST(ReadRawCram, OneReadingInTheByteOrderAskedOrTheOneThatFits) {
    const Bytes little = RawDump(Cram(), CramLayout::Bgr9, true);
    const Bytes zeros(32, 0);
    const struct {
        const char* what;
        Bytes dump;
        CramLayout layout;
        std::optional<bool> littleEndian;
        std::string source;
        bool note;
    } cases[] = {
        {"only little-endian fits", little, CramLayout::Bgr9, std::nullopt, "raw 9-bit BBBGGGRRR, little-endian",
         false},
        {"asked little-endian", little, CramLayout::Bgr9, true, "raw 9-bit BBBGGGRRR, little-endian", false},
        {"both fit", zeros, CramLayout::Rgb9, std::nullopt, "raw 9-bit RRRGGGBBB, big-endian", true},
        {"console, neither fits", Bytes(8, 0xFF), CramLayout::Md, std::nullopt, "raw, big-endian", false},
        {"console, only little-endian fits", RawDump(Cram(), CramLayout::Md, true), CramLayout::Md, std::nullopt,
         "raw, little-endian", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CramReading reading = ReadRawCram(c.dump, c.layout, c.littleEndian);
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(reading.note.empty(), !c.note);
    }
    EXPECT_EQ(ReadRawCram(little, CramLayout::Bgr9, std::nullopt).words, Cram());
    const struct {
        Bytes dump;
        std::optional<bool> littleEndian;
        std::string error;
    } errors[] = {
        {little, false, "the dump's words are no 9-bit colours high byte first (0x0A00)"},
        {Bytes(8, 0xFF), std::nullopt,
         "the dump's words are no 9-bit colours in either byte order (word 0 is 0xFFFF or 0xFFFF)"},
        {Bytes(130, 0), std::nullopt,
         "not a save state this program knows, and too long for a raw colour memory dump (130 bytes, at most 128)"},
        {{}, std::nullopt, "the dump is empty"},
    };
    for (const auto& e : errors) {
        try {
            ReadRawCram(e.dump, CramLayout::Bgr9, e.littleEndian);
            ADD_FAILURE() << e.error;
        } catch (const CramDumpError& error) {
            EXPECT_EQ(std::string(error.what()), e.error);
        }
    }
}

}  // namespace
