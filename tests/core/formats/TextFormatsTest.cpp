// Listings, C arrays, GIMP and JASC-PAL palettes: what people write, what is
// read from it, what is written, and the errors.
#include <gtest/gtest.h>

#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

// The lower-case directive alone counts: the DC.W line adds no word, while the dc.w line below it
// gives three. A byte order mark, a label and a comment with a comma in it add none either.
// Decimal 123 is stored as 0x007B and -1 wraps to 0xFFFF.
TEST(ReadListingFile, TakesTheWordsOfEveryDcwLineAsTheWindowDoes) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"dc.w $0EEE,$00E0\ndc.w $0E00\n", {0x0EEE, 0x00E0, 0x0E00}},
        {"dc.w $0EEE,$00E0\r\ndc.w $0E00\r\n", {0x0EEE, 0x00E0, 0x0E00}},  // CR LF: the CR is no part of a word
        {"\xEF\xBB\xBFpal:\tdc.w $0E00, $00E0 ; red, green", {0x0E00, 0x00E0}},
        {"; the title screen\n\tDC.W $0111\n\tdc.w 123,-1,0x0E0\n", {0x007B, 0xFFFF, 0x00E0}},
        {"dc.w $0EEE,junk,$0E00", {0x0EEE, 0x0000, 0x0E00}},  // the window's reader stores 0 for a stray field
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text, PaletteFormat::Listing).words, c.words) << c.text;
}

TEST(ReadListingFile, ErrorsAndTheLimit) {
    EXPECT_EQ(ReadError("", PaletteFormat::Listing), "no words after \"dc.w\" or \".word\" on any line");
    EXPECT_EQ(ReadError("DC.W $0EEE\n", PaletteFormat::Listing), "no words after \"dc.w\" or \".word\" on any line");
    std::string huge;
    // 4097 lines of 16 words make 65552, one line past the limit; 4096 lines would be exactly
    // 65536.
    for (int line = 0; line < 4097; ++line) huge += "dc.w 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n";
    EXPECT_EQ(ReadError(huge, PaletteFormat::Listing), "more than 65536 words; that is no palette");
    // A length beyond the words present is an error, while a shorter one just cuts the list.
    EXPECT_EQ(ReadError("dc.w 1,2", PaletteFormat::Listing, Length(3)), "asked for 3 colours, the file holds 2");
    EXPECT_EQ(Read("dc.w 1,2,3", PaletteFormat::Listing, Length(2)).words, (Words{1, 2}));
}

// Seventeen words show the break after the sixteenth: no comma is left at the end of a line, and
// the last line ends with a line feed too.
TEST(WriteListingFile, TheWindowsListingWithLineFeeds) {
    Words words(17, 0x0EEE);
    words[16] = 0x000E;
    std::string expected = "dc.w $0EEE";
    for (int i = 1; i < 16; ++i) expected += ",$0EEE";
    expected += "\ndc.w $000E\n";
    EXPECT_EQ(Text(WritePaletteFile(words, PaletteFormat::Listing, Real)), expected);
}

// Numbers follow C, plus the assembler's $: 0b1110 and octal 016 are both 14, and the suffixes u
// and UL are dropped. Braces inside comments, the 2 in p[2] and preprocessor lines give no words,
// and a comma after the last entry is allowed.
TEST(ReadCArray, AcceptsWhatPeopleWrite) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"const u16 pal[] = { 0x0EEE, $00E0, 224, 0b1110, 016 };", {0x0EEE, 0x00E0, 0x00E0, 0x000E, 14}},
        {"/* {0x1234} */\nstatic const uint16_t p[2] = {0x0EEEu, // white\n 0x000EUL,\n};", {0x0EEE, 0x000E}},
        {"#include <stdint.h>\n  # pragma once\n0x0EEE,0x0E00,\n", {0x0EEE, 0x0E00}},   // a bare list for an #include
        {"unsigned short a[]={0XABCD,0};\nunsigned short b[]={1};", {0xABCD, 0x0000}},  // the first array
        {"{\r\n\t0x0EEE ,\t0x00E0\r\n}", {0x0EEE, 0x00E0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text, PaletteFormat::CArray).words, c.words) << c.text;
}

// Entries are numbered from 0, but "after word N" counts the words already read. Text is split at
// commas before it is parsed, hence "RGB(1" as an entry. A missing closing brace is reported ahead
// of a bad number, as "{0x" and "{0x}" show. Unlike in a listing, -1 is refused.
TEST(ReadCArray, MalformedArraysSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{0x0EEE,,0x0E00}", "an empty entry after word 1"},
        {"{,}", "an empty entry after word 0"},
        {"{0x10000}", "entry 0, \"0x10000\", exceeds 16 bits"},
        {"{0x0EEE, 0x0E0G}", "entry 1, \"0x0E0G\", is not a number"},
        {"{-1}", "entry 0, \"-1\", is not a number"},
        {"{ RGB(1,2,3) }", "entry 0, \"RGB(1\", is not a number"},
        {"{0x0EEE", "the \"{\" of the array is never closed"},
        {"{ {1, 2}, {3, 4} }", "nested braces; only a flat array of words is read"},
        {"0x0EEE }", "a \"}\" without a \"{\" before it"},
        {"/* {0x0EEE} ", "a comment \"/*\" is never closed"},
        {"{}", "no words in the array"},
        {"// nothing here\n", "no words in the array"},
        {"{0x", "the \"{\" of the array is never closed"},
        {"{0x}", "entry 0, \"0x\", is not a number"},
        {"{99999999999}", "entry 0, \"99999999999\", is not a number"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.text, PaletteFormat::CArray), c.error) << c.text;
}

// Nine words give one full line and a line of one. The number in the brackets is the word count,
// and ReadCArray accepts the comma after the last word.
TEST(WriteCArray, EightWordsALineEachFollowedByAComma) {
    Words words(9, 0x0EEE);
    words[8] = 0x000E;
    EXPECT_EQ(Text(WritePaletteFile(words, PaletteFormat::CArray, Real)),
              "/* Mega Drive colour words, 0000BBB0GGG0RRR0 */\n"
              "static const unsigned short palette[9] = {\n"
              "    0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE, 0x0EEE,\n"
              "    0x000E,\n"
              "};\n");
}

TEST(ReadGpl, ColoursWithNamesHeaderAndComments) {
    const ReadResult got = Read(
        "GIMP Palette\r\nName: Sonic\r\nColumns: 4\r\n#\r\n# a comment\r\n255 255 255\tWhite\r\n"
        "  0   0 255\r\n\r\n100 100 100 grey with spaces\r\n",
        PaletteFormat::Gpl);
    EXPECT_EQ(got.words, (Words{0x0EEE, 0x0E00, 0x0444}));
    // The counter goes by colours, not channels: 100 100 100 lands on level 4, which is 87 under
    // Real, so all three channels shift by 13 and still count once.
    EXPECT_EQ(got.moved, 1);
    EXPECT_EQ(got.largestMove, 13);
}

TEST(ReadGpl, MalformedPalettesSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "not a GIMP palette: the first line is not \"GIMP Palette\""},
        {"JASC-PAL\n0100\n1\n0 0 0\n", "not a GIMP palette: the first line is not \"GIMP Palette\""},
        {"GIMP Palette\nName: x\n", "the GIMP palette holds no colours"},
        {"GIMP Palette\n255 256 0 x\n", "line 2, \"255 256 0 x\", is not \"red green blue\" with each 0 to 255"},
        {"GIMP Palette\n12 34\n", "line 2, \"12 34\", is not \"red green blue\" with each 0 to 255"},
        {"GIMP Palette\n12 34 5x\n", "line 2, \"12 34 5x\", is not \"red green blue\" with each 0 to 255"},
        {"GIMP Palette\n-1 0 0\n", "line 2, \"-1 0 0\", is not \"red green blue\" with each 0 to 255"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.text, PaletteFormat::Gpl), c.error) << c.text;
}

// Triplets run red, green, blue while the word runs blue, green, red: $0E42 has red 2, green 4 and
// blue E, giving 52 87 255.
TEST(WriteGpl, TripletsNamedByTheirWord) {
    EXPECT_EQ(Text(WritePaletteFile(Words{0x0E42, 0x0000}, PaletteFormat::Gpl, Real)),
              "GIMP Palette\nName: Mega Drive palette\nColumns: 16\n#\n52 87 255\t$0E42\n0 0 0\t$0000\n");
}

// The count in the header decides where reading stops, so the third line after it is never parsed
// as a colour. A fourth number on a colour line is accepted and dropped.
TEST(ReadJascPal, CountedColoursAlphaIgnoredAndLinesAfterThem) {
    EXPECT_EQ(
        Read("JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 255 0 255\r\nwhatever follows\r\n", PaletteFormat::JascPal).words,
        (Words{0x000E, 0x00E0}));
}

// The RIFF text is passed as a C string and ends at its first \0, so those four letters and one
// more byte are enough to get the message of its own. One extra number on a colour line passes as
// alpha, but five numbers are refused.
TEST(ReadJascPal, MalformedPalettesSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"RIFF\x10\0\0\0PAL data", "a RIFF palette; only JASC-PAL text palettes are read as .pal"},
        {"GIMP Palette\n", "not a JASC-PAL palette: the first line is not \"JASC-PAL\""},
        {"JASC-PAL\n0100\n", "the JASC-PAL header ends before the number of colours"},
        {"JASC-PAL\n0200\n1\n0 0 0\n", "line 2, \"0200\", is not the version \"0100\""},
        {"JASC-PAL\n0100\n0\n", "line 3, \"0\", is not a number of colours from 1 to 256"},
        {"JASC-PAL\n0100\n257\n", "line 3, \"257\", is not a number of colours from 1 to 256"},
        {"JASC-PAL\n0100\n16x\n", "line 3, \"16x\", is not a number of colours from 1 to 256"},
        {"JASC-PAL\n0100\n3\n0 0 0\n1 1 1\n", "the header says 3 colours, the file holds 2"},
        {"JASC-PAL\n0100\n1\n0 0\n", "line 4, \"0 0\", is not \"red green blue\" with each 0 to 255"},
        {"JASC-PAL\n0100\n1\n0 0 0 0 0\n", "line 4, \"0 0 0 0 0\", is not \"red green blue\" with each 0 to 255"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.text, PaletteFormat::JascPal), c.error) << c.text;
}

// Under Linear each hex digit of the word is multiplied by 16: E gives 224, and 0x0246 gives red
// 96, green 64 and blue 32.
TEST(WriteJascPal, CountAndTripletsWithCrLf) {
    EXPECT_EQ(Text(WritePaletteFile(Words{0x0EEE, 0x0246}, PaletteFormat::JascPal, Linear)),
              "JASC-PAL\r\n0100\r\n2\r\n224 224 224\r\n96 64 32\r\n");
}

// Names match in either case, and several may lead to one format. For paths only a dot inside the
// last component counts, and not one that starts it: "roms.v2/noextension" and "dir/.gpl" both
// have no extension.
TEST(FormatNames, ByNameAndByExtension) {
    EXPECT_EQ(FormatFromName("ASM"), PaletteFormat::Listing);
    EXPECT_EQ(FormatFromName("inc"), PaletteFormat::Listing);
    EXPECT_EQ(FormatFromName("H"), PaletteFormat::CArray);
    EXPECT_EQ(FormatFromName("jpg"), std::nullopt);
    EXPECT_EQ(FormatFromName(""), std::nullopt);
    EXPECT_EQ(FormatFromPath("roms.v2/sonic.S"), PaletteFormat::Listing);
    EXPECT_EQ(FormatFromPath("out/title.act"), PaletteFormat::Act);
    EXPECT_EQ(FormatFromPath("a.pal"), PaletteFormat::JascPal);
    EXPECT_EQ(FormatFromPath("roms.v2/noextension"), std::nullopt);
    EXPECT_EQ(FormatFromPath("dir/.gpl"), std::nullopt);
    EXPECT_EQ(FormatName(PaletteFormat::Listing), "asm");
    EXPECT_EQ(FormatName(PaletteFormat::JascPal), "pal");
    // These are the names FormatName itself gives, so each must survive the way to a format and
    // back; an alias such as "inc" would come back as "asm".
    for (const char* name : {"bin", "tpl", "asm", "c", "gpl", "pal", "act", "png"})
        EXPECT_EQ(FormatName(*FormatFromName(name)), name);
    // The general reader refuses PNG by format, whatever the bytes are; ReadPngPalette is the
    // separate way in for swatch strips.
    EXPECT_FALSE(CanRead(PaletteFormat::Png));
    EXPECT_EQ(ReadError("\x89PNG", PaletteFormat::Png), "a png file cannot be read, only written");
}

}  // namespace
