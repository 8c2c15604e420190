// The colour memory of the fixture ROM as blastem saved it, in its own state
// format and in the GST format, as mednafen saved it, and as raw dumps in
// each layout; the ROM's palettes read as raw words.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/formats/CramDump.h"
#include "core/formats/Gunzip.h"
#include "core/formats/PaletteFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

// Returns the whole file as bytes. A file that does not open is reported with EXPECT, because
// gtest's ASSERT macros cannot be used in a function that returns a value; the caller then goes on
// with an empty vector.
Bytes Fixture(const std::string& name) {
    // Binary mode keeps newline translation, where a platform has it, from changing the bytes.
    std::ifstream file(std::string(CROMLET_FIXTURES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The four lines the ROM loads: the ramp, skin and sky, 0222 and fire, stone.
const Words Ramp = {0x0000, 0x0200, 0x0400, 0x0620, 0x0820, 0x0A42, 0x0C42, 0x0E62,
                    0x0E64, 0x0E84, 0x0E86, 0x0EA6, 0x0EA8, 0x0ECA, 0x0EEC, 0x0EEE};
// Entry 12 is black in the middle of the line and entry 15 repeats the 0x0222 that opens the next
// line, so a reading shifted by a word or a line does not match.
const Words Skin = {0x0EA6, 0x0ACE, 0x08AE, 0x068C, 0x046A, 0x0248, 0x0026, 0x022E,
                    0x000A, 0x0C64, 0x0842, 0x0EEE, 0x0000, 0x0ECA, 0x0EEC, 0x0222};
// The first word belongs to the palette line and not to the fire: the ROM test below looks for the
// fire from the second word on.
const Words Fire = {0x0222, 0x0002, 0x0004, 0x0006, 0x0008, 0x002A, 0x002C, 0x004E,
                    0x006E, 0x008E, 0x02AE, 0x04CE, 0x06EE, 0x0AEE, 0x0EEE, 0x0888};
const Words Stone = {0x0422, 0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC,
                     0x0EEE, 0x0446, 0x0668, 0x088A, 0x0644, 0x0866, 0x004C, 0x00AE};

// Joins the four lines in palette order, 16 words each, into the 64 words (128 bytes) of colour
// memory that the tests compare with.
Words Cram() {
    Words words;
    for (const Words* line : {&Ramp, &Skin, &Fire, &Stone}) words.insert(words.end(), line->begin(), line->end());
    return words;
}

TEST(FixtureStates, BothSaveStatesHoldTheColoursTheRomLoaded) {
    const struct {
        const char* file;
        const char* source;
    } cases[] = {
        {"palettes.state", "blastem state"}, {"palettes.gs0", "GST state"}, {"palettes.mc0", "mednafen state"}};
    // A save state says what it is, so it gives a single reading whose source names the format,
    // where a raw dump gives two guesses.
    for (const auto& c : cases) {
        const Bytes state = Fixture(c.file);
        // If the file were not recognised as a state it would be taken for a raw dump, and the
        // checks below would fail with a less telling message.
        ASSERT_TRUE(IsSaveState(state)) << c.file;
        const std::vector<CramReading> readings = ReadCramDump(state);
        ASSERT_EQ(readings.size(), 1u) << c.file;
        EXPECT_EQ(readings[0].source, c.source);
        EXPECT_EQ(readings[0].words, Cram()) << c.file;
        // The note is for states that were cut short; a whole state must leave it empty.
        EXPECT_EQ(readings[0].note, "") << c.file;
    }
}

TEST(FixtureStates, RawDumpsInEitherByteOrder) {
    const std::vector<CramReading> big = ReadCramDump(Fixture("palettes.cram"));
    ASSERT_EQ(big.size(), 2u);
    // Index 0 is the big-endian reading and index 1 the little-endian one. Each dump is checked at
    // the index of its own byte order.
    EXPECT_EQ(big[0].words, Cram());
    const std::vector<CramReading> little = ReadCramDump(Fixture("palettes-le.cram"));
    ASSERT_EQ(little.size(), 2u);
    EXPECT_EQ(little[1].source, "raw, little-endian");
    EXPECT_EQ(little[1].words, Cram());
}

TEST(FixtureStates, NineBitDumpsInEitherLayout) {
    const struct {
        const char* file;
        CramLayout layout;
        std::size_t right;  // of the two readings tried unasked
    } cases[] = {{"palettes-bgr9.cram", CramLayout::Bgr9, 0}, {"palettes-rgb9.cram", CramLayout::Rgb9, 1}};
    // Each dump is read three ways: with no layout named, with its layout named, and through
    // ReadRawCram with the byte order left open. The same 64 colours must come out of each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes dump = Fixture(c.file);
        const std::vector<CramReading> tried = ReadCramDump(dump);
        ASSERT_EQ(tried.size(), 2u);
        EXPECT_EQ(tried[c.right].words, Cram());
        // The wrong layout swaps red and blue, which these colours show: 0x0200 from the ramp
        // would come back as 0x0002.
        EXPECT_NE(tried[1 - c.right].words, Cram());
        const std::vector<CramReading> asked = ReadCramDump(dump, c.layout);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].source, "raw " + std::string(CramLayoutText(c.layout)) + ", little-endian");
        EXPECT_EQ(asked[0].words, Cram());
        EXPECT_EQ(ReadRawCram(dump, c.layout, std::nullopt).words, Cram());
    }
}

// The unpacked mednafen state cut at each of its sections (offsets as
// tools/fixture_states.py walks them): the colour memory is kept exactly
// when the cut falls after it.
TEST(FixtureStates, TheMednafenStateCutAtEachSection) {
    // The cuts are made in the unpacked bytes because the section offsets below count from their
    // start. The second argument caps the unpacked size at 16 MiB.
    const Unzipped unzipped = Gunzip(Fixture("palettes.mc0"), std::size_t(16) << 20);
    // The offsets hold for this one state, so the whole of it must have been unpacked, at exactly
    // the size below, before the cuts mean anything.
    ASSERT_EQ(unzipped.end, Unzipped::End::Whole);
    const Bytes& state = unzipped.bytes;
    ASSERT_EQ(state.size(), 361244u);
    // The colour memory starts at 0x56FC4 and takes 128 bytes, 64 colours of two bytes, so cramEnd
    // is 0x57044: the shortest length that still holds all of it.
    const std::size_t vdp = 0x46B86, cramEnd = 0x56FC4 + 128;
    // The cuts run from a bare 32 bytes to one byte short of the whole state. The pair cramEnd - 1
    // and cramEnd pins the exact edge between failing and succeeding.
    const std::size_t cuts[] = {32,          0x34820, 0x348C4, 0x46974,  0x46AAA,       0x46B24,
                                0x46B55,     vdp,     vdp + 1, vdp + 36, 0x56FC4 - 1,   0x56FC4 + 64,
                                cramEnd - 1, cramEnd, 0x57265, 0x58232,  0x58232 + 100, state.size() - 1};
    for (std::size_t length : cuts) {
        SCOPED_TRACE(length);
        const Bytes cut(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(length));
        // Both outcomes are checked against the same edge: a cut that reads must reach cramEnd,
        // and a cut that throws must fall short of it. Either way the loop goes on to the next
        // cut.
        try {
            const std::vector<CramReading> readings = ReadCramDump(cut);
            EXPECT_GE(length, cramEnd);
            EXPECT_EQ(readings.at(0).words, Cram());
            // rfind with position 0 can match only at the start, so this tests for a prefix; the
            // rest of the note, which depends on the cut, is left open.
            EXPECT_EQ(readings[0].note.rfind("the state ends early, ", 0), 0u);
        } catch (const CramDumpError& e) {
            EXPECT_LT(length, cramEnd) << e.what();
            const std::string error = e.what();
            // The message depends on how far the reader got. A cut at vdp + 1 ends inside the
            // section's header, so the section cannot be named yet; from vdp + 36 on the header is
            // whole and the message names VDP.
            if (length >= vdp + 36)  // past the section's name and size
                EXPECT_EQ(error.rfind("mednafen state: the section VDP ends early", 0), 0u) << error;
            else EXPECT_EQ(error.rfind("mednafen state: the state ends early", 0), 0u) << error;
        }
    }
}

// Cuts the files as they are stored, so for palettes.mc0 it is the gzip data that ends early, not
// the unpacked state as in the test above.
TEST(FixtureStates, CutsOfTheRealStatesFailCleanlyOrStillHoldTheColours) {
    for (const char* name : {"palettes.state", "palettes.gs0", "palettes.mc0"}) {
        const Bytes state = Fixture(name);
        // Up to 0x200 each length is tried; after that the step is 251, which keeps the number of
        // cuts down. As 251 is odd, the cuts fall on odd and even lengths by turns.
        for (std::size_t length = 0; length < state.size(); length += length < 0x200 ? 1 : 251) {
            const Bytes cut(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(length));
            try {
                const std::vector<CramReading> readings = ReadCramDump(cut);
                // A cut can be too short to be known as a state and may then be read as a raw
                // dump, whose words mean nothing here. The colours are checked only where the cut
                // still counts as a state.
                if (IsSaveState(cut)) {
                    EXPECT_EQ(readings.at(0).words, Cram()) << name << " cut at " << length;
                }
            } catch (const CramDumpError&) {}
        }
    }
}

TEST(FixtureRom, PalettesReadAsRawWordsAtTheirAddresses) {
    const Bytes rom = Fixture("palettes.bin");
    const Bytes swapped = Fixture("palettes-le.bin");
    const struct {
        const Bytes* file;
        std::int64_t address;
        std::int32_t length;
        bool littleEndian;
        Words words;
    } cases[] = {
        {&rom, 0x372, 16, false, Skin},
        {&rom, 0x55C, 16, false, Ramp},
        {&rom, 0x5A2, 15, false, Words(Fire.begin() + 1, Fire.end())},
        {&rom, 0x6A4, 16, false, Stone},
        {&swapped, 0x55C, 16, true, Ramp},
        {&rom, 0x6D9, 2, false, {0x0402, 0x0604}},  // the sunset, at an odd address
    };
    for (const auto& c : cases) {
        ReadOptions options;
        options.address = c.address;
        options.length = c.length;
        options.littleEndian = c.littleEndian;
        // The address is printed in hex on failure, to match the way the table writes it.
        EXPECT_EQ(ReadPaletteFile(*c.file, PaletteFormat::Bin, options).words, c.words) << std::hex << c.address;
    }
}

}  // namespace
