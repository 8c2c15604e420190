// .hex palettes (one RRGGBB a line), and the colour tables show prints.
#include <gtest/gtest.h>

#include "core/formats/ColourTable.h"
#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

TEST(ReadHex, OneColourALine) {
    // The second case holds what the reader puts up with: a UTF-8 byte order mark, a leading #,
    // capitals, CRLF line ends, blank lines and spaces around the colour. The last line may lack
    // its newline, as in "74acff".
    const struct {
        const char* text;
        Words words;
        int moved;
    } cases[] = {
        {"ffffff\n000000\nff0000\n", {0x0EEE, 0x0000, 0x000E}, 0},
        {"\xEF\xBB\xBF#FFFFFF\r\n\r\n  0000FF  \r\n", {0x0EEE, 0x0E00}, 0},
        {"74acff", {0x0EA6}, 0},
        {"0a14ff\n", {0x0E00}, 1},  // moves to the nearest level
    };
    for (const auto& c : cases) {
        const ReadResult got = Read(c.text, PaletteFormat::Hex);
        EXPECT_EQ(got.words, c.words) << c.text;
        // moved counts colours, not channels: 0a14ff becomes 0000ff, with both red and green
        // changed, and still counts as one.
        EXPECT_EQ(got.moved, c.moved) << c.text;
    }
}

TEST(ReadHex, WhatIsNoColourSaysWhichLine) {
    // Lines are counted from 1 and quoted as they stand. Five and seven digits are both refused,
    // and "-fffff" has the right six characters but starts with a sign that a general number
    // parser would accept.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the file holds no colours"},
        {"\n \n", "the file holds no colours"},
        {"ffffff\nfffff\n", "line 2, \"fffff\", is not a colour RRGGBB"},
        {"fffffff\n", "line 1, \"fffffff\", is not a colour RRGGBB"},
        {"ffggff\n", "line 1, \"ffggff\", is not a colour RRGGBB"},
        {"ff ff ff\n", "line 1, \"ff ff ff\", is not a colour RRGGBB"},
        {"-fffff\n", "line 1, \"-fffff\", is not a colour RRGGBB"},
        {"GIMP Palette\n", "line 1, \"GIMP Palette\", is not a colour RRGGBB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.text, PaletteFormat::Hex), c.error) << c.text;
}

TEST(WriteHex, LowerCaseUnderTheMode) {
    // The bits of 0xF111 all lie outside the colour bits 0x0EEE, so it is written as plain black,
    // the same as 0x0000.
    EXPECT_EQ(Text(WritePaletteFile(Words{0x0EA6, 0x0000, 0xF111}, PaletteFormat::Hex, Real)),
              "74acff\n000000\n000000\n");
    // The mode changes the brightness written for the same word: full white comes out as 82 in
    // each channel under Shadow.
    EXPECT_EQ(Text(WritePaletteFile(Words{0x0EEE}, PaletteFormat::Hex, Shadow)), "828282\n");
}

TEST(ColourTable, EveryStyleGivesIndexOffsetWordAndColour) {
    const Words words = {0x0EA6, 0xF00E};
    // Offsets go up by two for each colour, as a word is two bytes. The word column keeps the
    // spare bits ($F00E) while the colour ignores them (#FF0000), and the mode changes the colour
    // alone. The table gives offsets in hex; JSON and CSV give them in decimal, so 0x373 is 883.
    const struct {
        ColourTableStyle style;
        std::int64_t first;
        int mode;
        std::string text;
    } cases[] = {
        {ColourTableStyle::Table, 0x372, Real,
         "index  offset  word   rgb\n"
         "    0  $372    $0EA6  #74ACFF\n"
         "    1  $374    $F00E  #FF0000\n"},
        {ColourTableStyle::Table, 0xFFFFFF, Real,
         "index  offset    word   rgb\n"
         "    0  $FFFFFF   $0EA6  #74ACFF\n"
         "    1  $1000001  $F00E  #FF0000\n"},
        {ColourTableStyle::Json, 0x373, Shadow,
         "[\n"
         "  {\"index\": 0, \"offset\": 883, \"word\": \"$0EA6\", \"rgb\": \"#466582\"},\n"
         "  {\"index\": 1, \"offset\": 885, \"word\": \"$F00E\", \"rgb\": \"#820000\"}\n"
         "]\n"},
        {ColourTableStyle::Csv, 0, Real, "index,offset,word,rgb\n0,0,$0EA6,#74ACFF\n1,2,$F00E,#FF0000\n"},
    };
    // Whole texts are compared, so the column widths count as well: 0xFFFFFF + 2 is 0x1000001, a
    // digit longer than the first offset, and the offset column must widen for both rows and the
    // heading.
    for (const auto& c : cases) EXPECT_EQ(WriteColourTable(words, c.first, c.mode, c.style), c.text);
    EXPECT_EQ(ColourTableStyleFromName("json"), ColourTableStyle::Json);
    EXPECT_EQ(ColourTableStyleFromName("listing"), std::nullopt);
    // Style names must be given in lower case, while format names are found in either case.
    EXPECT_EQ(ColourTableStyleFromName("JSON"), std::nullopt);
}

}  // namespace
