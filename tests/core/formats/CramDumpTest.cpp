// Colour memory from raw dumps in each layout (save states: core/state; the
// rule that tells a state from a dump: PaletteSourceTest).
#include "core/formats/CramDump.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/state/SaveState.h"
#include "core/state/StateBuilders.h"

namespace {

using namespace state_test;

// Checks how raw colour-memory dumps are turned into words when neither their byte order nor their
// bit layout is known. ReadCramDump returns every reading that remains possible, with a source
// that names it and a note where the choice was not certain; ReadRawCram must settle on a single
// one. RawDump goes the other way and stores known colour words in a chosen layout and byte order,
// so a test can tell which reading is right. This helper gives the text of a refused dump, or a
// fixed phrase if the dump was read.
std::string Error(const Bytes& bytes) {
    try {
        ReadCramDump(bytes);
    } catch (const CramDumpError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ReadCramDump, RawDumpsAreReadInBothByteOrders) {
    const Bytes dump = {0x0E, 0xEE, 0x00, 0x0E};
    EXPECT_FALSE(IsSaveState(dump));
    const std::vector<CramReading> readings = ReadCramDump(dump);
    // Both orders are returned even though 0xEE0E has bits outside the console's colour mask
    // 0x0EEE; the caller chooses, and big-endian comes first.
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].source, "raw, big-endian");
    EXPECT_EQ(readings[0].words, (Words{0x0EEE, 0x000E}));
    EXPECT_EQ(readings[1].source, "raw, little-endian");
    EXPECT_EQ(readings[1].words, (Words{0xEE0E, 0x0E00}));
    // 128 bytes, or 64 words, is the longest dump taken; one word is the shortest.
    EXPECT_EQ(ReadCramDump(Bytes(128, 0))[0].words.size(), 64u);
    EXPECT_EQ(ReadCramDump(Bytes(2, 0))[1].words.size(), 1u);
}

TEST(ReadCramDump, BadDumpsSayWhy) {
    // The limits from the other side: no bytes, an odd number of bytes, and one word more than 128
    // bytes allow.
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {{}, "the dump is empty"},
        {Bytes(3, 0), "a raw colour memory dump has whole words; this one has 3 bytes"},
        {Bytes(130, 0),
         "not a save state this program knows, and too long for a raw colour memory dump (130 bytes, at most 128)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.bytes), c.error);
}

// A raw dump of the words in a layout and byte order.
Bytes RawDump(const Words& words, CramLayout layout, bool littleEndian) {
    Bytes bytes;
    for (std::uint16_t word : words) {
        // The colour word is first repacked for the layout and then split into bytes, so the byte
        // order applies to the stored word. A stored 0x0246 becomes 02 46, or 46 02 when
        // little-endian.
        const std::uint16_t stored = StoredWordOf(word, layout);
        const std::uint8_t high = static_cast<std::uint8_t>(stored >> 8), low = static_cast<std::uint8_t>(stored);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

std::vector<std::string> Sources(const std::vector<CramReading>& readings) {
    std::vector<std::string> sources;
    // Comparing the list of names checks the number of readings and their order in one step.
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
        // Whether a note is expected. Nine-bit words look the same with red and blue exchanged, so
        // both 9-bit layouts are returned and the doubt is noted; the two console readings carry
        // none.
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
        // This must stop the test on failure, because c.right is used as an index right after.
        ASSERT_EQ(Sources(readings), c.sources);
        const Words& words = readings[c.right].words;
        // Only as many words as the reading has are compared, so the 16-word case is checked
        // against the first line of Cram().
        EXPECT_TRUE(std::equal(words.begin(), words.end(), cram.begin()));
        EXPECT_EQ(readings[c.right].note.empty(), !c.note);
    }
    // Words that fit both are read in the console's layout, saying so.
    const std::vector<CramReading> both = ReadCramDump(RawDump(noBlue, CramLayout::Md, false));
    // The largest of these words, 0x00EE, is below the 9-bit limit 0x01FF and uses only bits of
    // 0x0EEE, so the words cannot decide. The console's layout wins, and the note names the
    // alternative.
    ASSERT_EQ(Sources(both), console);
    EXPECT_EQ(both[0].words, noBlue);
    EXPECT_EQ(
        both[0].note,
        "its words also fit a 9-bit layout; read in the console's own (--cram-layout bgr9 or rgb9 reads them so)");
    // Words that fit nothing stay the console's, for the caller to judge.
    EXPECT_EQ(Sources(ReadCramDump(Bytes(128, 0xFF))), console);
    // 0xFFFF fits no layout at all, so there is no rival reading and nothing to note.
    EXPECT_EQ(ReadCramDump(Bytes(128, 0xFF))[0].note, "");
}

TEST(ReadCramDump, ARawLayoutAskedForIsTheOneRead) {
    const Bytes rgb = RawDump(Cram(), CramLayout::Rgb9, true);
    const std::vector<CramReading> asRgb = ReadCramDump(rgb, CramLayout::Rgb9);
    // Naming the layout removes the doubt between the two 9-bit forms; only the byte order is
    // still worked out, which leaves one reading and no note.
    ASSERT_EQ(Sources(asRgb), std::vector<std::string>{"raw 9-bit RRRGGGBBB, little-endian"});
    EXPECT_EQ(asRgb[0].words, Cram());
    EXPECT_EQ(asRgb[0].note, "");
    // The same dump is also accepted as BBBGGGRRR: nine bits fit either way, so a wrong choice
    // between the two is not detected.
    EXPECT_EQ(Sources(ReadCramDump(rgb, CramLayout::Bgr9)),
              std::vector<std::string>{"raw 9-bit BBBGGGRRR, little-endian"});
    const std::vector<CramReading> asMd = ReadCramDump(rgb, CramLayout::Md);
    ASSERT_EQ(Sources(asMd), (std::vector<std::string>{"raw, big-endian", "raw, little-endian"}));
    // Asking for the console's layout does no repacking: the word stays as the 9-bit value that
    // was stored.
    EXPECT_EQ(asMd[1].words[1], StoredWordOf(Cram()[1], CramLayout::Rgb9));
    // A layout asked for that no byte order fits.
    const Bytes console = RawDump(Cram(), CramLayout::Md, false);
    EXPECT_EQ(Sources(ReadCramDump(console, CramLayout::Md))[0], "raw, big-endian");
    try {
        // Unlike the console's layout, a 9-bit one is refused when the words do not fit. Word 0
        // passes in one of the orders, but word 1 is above 0x01FF both as 0x0246 and as 0x4602.
        ReadCramDump(console, CramLayout::Rgb9);
        ADD_FAILURE() << "read";
    } catch (const CramDumpError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the dump's words are no 9-bit colours in either byte order (word 1 is 0x0246 or 0x4602)");
    }
}

TEST(ReadRawCram, OneReadingInTheByteOrderAskedOrTheOneThatFits) {
    const Bytes little = RawDump(Cram(), CramLayout::Bgr9, true);
    const Bytes zeros(32, 0);
    const struct {
        const char* what;
        Bytes dump;
        CramLayout layout;
        // Left empty, the byte order is worked out from the words; a value is binding.
        std::optional<bool> littleEndian;
        std::string source;
        // Of these cases only the one where both orders fit has a note: big-endian is taken there
        // without proof. The console case where neither fits also falls back to big-endian, but
        // silently.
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
    // The cases above check names and notes; this one checks that the 9-bit words are also turned
    // back into the original colour words.
    EXPECT_EQ(ReadRawCram(little, CramLayout::Bgr9, std::nullopt).words, Cram());
    // A byte order asked for is not exchanged for the one that fits: 0x0A00 is a stored 0x000A
    // read the wrong way round, and it exceeds 0x01FF. The dump of FF bytes fails here, while the
    // console's layout accepts it above.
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
            // Reached only if the bad dump was read; the expected text tells which case it was.
            ADD_FAILURE() << e.error;
        } catch (const CramDumpError& error) {
            EXPECT_EQ(std::string(error.what()), e.error);
        }
    }
}

}  // namespace
