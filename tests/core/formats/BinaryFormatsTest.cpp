// Raw words, .tpl and .act: what is read from given bytes, and the errors.
#include <gtest/gtest.h>

#include "core/formats/TplFormat.h"
#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

// Checks the palette formats made of plain bytes: which words come out of given bytes, which bytes
// are written, and which message a bad file or request gives. This buffer is the raw-word example:
// its nine bytes give different words at even and odd addresses. TplOf and Act build well-formed
// files of the other two kinds, which the error tests then damage or ask too much of. The last
// test covers the limits on palette size across several formats.
const std::vector<std::uint8_t> Rom = {0x12, 0x0E, 0xEE, 0x00, 0xE0, 0x0E, 0x00, 0x34, 0x56};

TEST(ReadBin, AddressLengthAndByteOrder) {
    const struct {
        std::int64_t address;
        // No length means every whole word up to the end: from address 1 there are 8 bytes, so 4
        // words, while from address 0 there are 9 bytes and the last is dropped.
        std::optional<std::int32_t> length;
        bool littleEndian;
        Words words;
    } cases[] = {
        {0, std::nullopt, false, {0x120E, 0xEE00, 0xE00E, 0x0034}},  // the odd last byte is no word
        {1, std::nullopt, false, {0x0EEE, 0x00E0, 0x0E00, 0x3456}},  // an odd address, as the window allows
        {1, 2, false, {0x0EEE, 0x00E0}},
        {1, 2, true, {0xEE0E, 0xE000}},
        {7, 1, false, {0x3456}},
    };
    for (const auto& c : cases) {
        // The same four bytes 0E EE 00 E0 read as 0x0EEE, 0x00E0, or with littleEndian as 0xEE0E,
        // 0xE000.
        const ReadResult got = Read(Rom, PaletteFormat::Bin, {c.address, c.length, c.littleEndian, 0, {}});
        EXPECT_EQ(got.words, c.words) << "address " << c.address;
        EXPECT_EQ(got.moved, 0);
    }
}

TEST(ReadBin, AddressesAndLengthsOutsideTheFileAreRefused) {
    const struct {
        std::int64_t address;
        std::optional<std::int32_t> length;
        // Address 8 is still inside the file but has one byte left, so it gets another message
        // than address 9, the first one outside. Five words from address 1 need 10 bytes where 8
        // remain, hence "4 fit".
        const char* error;
    } cases[] = {
        {-1, std::nullopt, "the address -1 is outside the file's 9 bytes"},
        {9, std::nullopt, "the address 9 is outside the file's 9 bytes"},
        {8, std::nullopt, "no whole word from the address to the end of the file"},
        {1, 5, "5 words from the address run past the end of the file (4 fit)"},
        {1, 0, "the length must be 1 or more"},
        {1, -3, "the length must be 1 or more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(Rom, PaletteFormat::Bin, {c.address, c.length, false, 0, {}}), c.error);
    // In an empty file even address 0 is outside, so the default options fail here too.
    EXPECT_EQ(ReadError(std::vector<std::uint8_t>{}, PaletteFormat::Bin),
              "the address 0 is outside the file's 0 bytes");
}

TEST(WriteBin, WordsHighByteFirst) {
    // The top digit of 0xF001 is written as it is; nothing is masked down to the colour bits.
    EXPECT_EQ(WritePaletteFile(Words{0x0EEE, 0xF001}, PaletteFormat::Bin, Real),
              (std::vector<std::uint8_t>{0x0E, 0xEE, 0xF0, 0x01}));
}

std::vector<std::uint8_t> TplOf(const Words& words) {
    // The record starts zeroed, so entries past the given words stay black. That matters to the
    // reader, which uses the last colour that is not black to decide the length.
    TplRecord tpl{};
    PutTplEntries(tpl, words, Real);
    return {tpl.begin(), tpl.end()};
}

TEST(ReadTpl, ReadsWhatTheWindowWritesInWholeLinesOf16) {
    // The format stores no colour count, so the reader rounds up to lines of 16: the last colour
    // is entry 18, 19 entries are needed, and two lines give 32.
    Words twenty(20, 0x0246);
    twenty[19] = 0x0000;
    twenty[18] = 0x000E;  // the last colour that is not black: entry 18, so two lines
    Words expected = twenty;
    expected.resize(32, 0x0000);
    EXPECT_EQ(Read(TplOf(twenty), PaletteFormat::Tpl).words, expected);
    // An all-black palette still gives one line, never an empty result.
    EXPECT_EQ(Read(TplOf(Words(64, 0x0000)), PaletteFormat::Tpl).words, Words(16, 0x0000));
    EXPECT_EQ(Read(TplOf(Words(256, 0x0EEE)), PaletteFormat::Tpl).words.size(), 256u);
    // An explicit length replaces the rounding: 19 stops in the middle of a line, and 256 takes
    // the black tail as well.
    EXPECT_EQ(Read(TplOf(twenty), PaletteFormat::Tpl, Length(19)).words, Words(twenty.begin(), twenty.end() - 1));
    EXPECT_EQ(Read(TplOf(twenty), PaletteFormat::Tpl, Length(256)).words.size(), 256u);
}

TEST(ReadTpl, MalformedFilesSayWhy) {
    std::vector<std::uint8_t> typeOne = TplOf({0x0EEE});
    // Byte 3, right after the letters TPL, holds the type.
    typeOne[3] = 1;
    std::vector<std::uint8_t> longer = TplOf({0x0EEE});
    longer.push_back(0);
    // The four-byte case gets past the check of the first letters and fails on its size: 4 header
    // bytes and 256 triples make 772. Its length is given explicitly because the literal's zero
    // byte would otherwise end the text.
    const struct {
        std::vector<std::uint8_t> bytes;
        ReadOptions options;
        std::string error;
    } cases[] = {
        {{}, {}, "not a Tile Layer Pro palette: it does not start with \"TPL\""},
        {Bytes("TPX\0"), {}, "not a Tile Layer Pro palette: it does not start with \"TPL\""},
        {typeOne, {}, "Tile Layer Pro palette of type 1; only type 0 (RGB triples) is read"},
        {Bytes(std::string_view("TPL\0", 4)), {}, "a Tile Layer Pro palette of type 0 is 772 bytes, this one is 4"},
        {longer, {}, "a Tile Layer Pro palette of type 0 is 772 bytes, this one is 773"},
        {TplOf({0x0EEE}), Length(257), "the length must be 1 to 256 for this file"},
        {TplOf({0x0EEE}), At(4), "an address applies only to raw words; a tpl file holds one palette"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.bytes, PaletteFormat::Tpl, c.options), c.error);
}

// Builds a colour table whose first entries are pure red and the rest black, with the trailer only
// when a count is given. At most 256 colours fit the 768 bytes.
std::vector<std::uint8_t> Act(std::size_t colours, std::optional<int> count) {
    std::vector<std::uint8_t> bytes(768, 0);
    for (std::size_t i = 0; i < colours; ++i) bytes[3 * i] = 255;  // red
    // The trailer is the count, high byte first, then 0xFFFF for no transparent colour. A count of
    // 257 becomes 1, 1, which lets the tests store counts out of range.
    if (count)
        for (int byte : {*count >> 8, *count & 0xFF, 0xFF, 0xFF}) bytes.push_back(static_cast<std::uint8_t>(byte));
    return bytes;
}

TEST(ReadAct, TheTrailerCountsTheColoursWithoutItWholeLinesAreTaken) {
    EXPECT_EQ(Read(Act(3, 3), PaletteFormat::Act).words, Words(3, 0x000E));
    // The trailer's count wins over the content: the two black entries after the three red ones
    // still belong to the palette.
    EXPECT_EQ(Read(Act(3, 5), PaletteFormat::Act).words, (Words{0x000E, 0x000E, 0x000E, 0, 0}));
    EXPECT_EQ(Read(Act(3, 256), PaletteFormat::Act, Length(2)).words, Words(2, 0x000E));
    // Without a trailer the last red entry is number 16, so 17 entries are needed and two lines of
    // 16 are taken.
    EXPECT_EQ(Read(Act(17, std::nullopt), PaletteFormat::Act).words.size(), 32u);
    EXPECT_EQ(Read(Act(0, std::nullopt), PaletteFormat::Act, Length(4)).words, Words(4, 0));
}

TEST(ReadAct, MalformedFilesSayWhy) {
    EXPECT_EQ(ReadError(Act(3, 0), PaletteFormat::Act), "the colour count 0 in the trailer is outside 1 to 256");
    EXPECT_EQ(ReadError(Act(3, 257), PaletteFormat::Act), "the colour count 257 in the trailer is outside 1 to 256");
    // The trailer's count, not the table's 256 entries, is the upper limit for a length asked for.
    EXPECT_EQ(ReadError(Act(3, 3), PaletteFormat::Act, Length(4)), "the length must be 1 to 3 for this file");
    EXPECT_EQ(ReadError(std::vector<std::uint8_t>(770, 0), PaletteFormat::Act),
              "an Adobe colour table is 768 or 772 bytes, this one is 770");
}

TEST(WriteAct, ColourTableWithTheCountAndNoTransparentColour) {
    const std::vector<std::uint8_t> act = WritePaletteFile(Words{0x0E42, 0x0EEE}, PaletteFormat::Act, Real);
    ASSERT_EQ(act.size(), 772u);
    // 0x0E42 has blue E, green 4 and red 2, written in the order red, green, blue as 52, 87, 255.
    // White follows, and the seventh byte begins the unused entries, which are black.
    EXPECT_EQ(std::vector<std::uint8_t>(act.begin(), act.begin() + 7),
              (std::vector<std::uint8_t>{52, 87, 255, 255, 255, 255, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(act.begin() + 768, act.end()), (std::vector<std::uint8_t>{0, 2, 0xFF, 0xFF}));
}

TEST(WritePaletteFile, PalettesAFormatCannotHoldAreRefused) {
    // One more than the 256 entries these formats can hold.
    const Words tooMany(257, 0x0EEE);
    const struct {
        PaletteFormat format;
        std::string error;
    } cases[] = {
        {PaletteFormat::Tpl, "a Tile Layer Pro palette holds at most 256 colours, the palette has 257"},
        {PaletteFormat::Act, "an Adobe colour table holds at most 256 colours, the palette has 257"},
        {PaletteFormat::JascPal, "a JASC-PAL palette holds at most 256 colours, the palette has 257"},
        {PaletteFormat::Png, "a PNG strip holds at most 256 colours, the palette has 257"},
    };
    for (const auto& c : cases) {
        // The exception is caught by hand because its text is compared, and ADD_FAILURE lets the
        // loop go on to the other formats.
        try {
            WritePaletteFile(tooMany, c.format, Real);
            ADD_FAILURE() << FormatName(c.format) << " took 257 colours";
        } catch (const PaletteFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    // An empty palette is refused even by formats that could be written as an empty file, such as
    // raw words.
    for (PaletteFormat format : {PaletteFormat::Bin, PaletteFormat::Listing, PaletteFormat::Gpl, PaletteFormat::Png})
        EXPECT_THROW(WritePaletteFile(Words{}, format, Real), PaletteFileError) << FormatName(format);
}

}  // namespace
