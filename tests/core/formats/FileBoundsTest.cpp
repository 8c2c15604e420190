// The bounds of palette files: how large a file of each format may be, the
// lines a text palette may have, and text palettes written only when they
// read back whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;

TEST(FileBounds, EachFormatRefusesLargerFilesBeforeReading) {
    // The limits are in bytes: 4 << 20 is 4194304 for the text formats, and 1024 for the two small
    // binary ones. The message words the same limit in MiB or KiB.
    const struct {
        PaletteFormat format;
        std::int64_t most;
        const char* error;
    } cases[] = {
        {PaletteFormat::Listing, 4 << 20, "larger than 4 MiB; that is no asm palette"},
        {PaletteFormat::CArray, 4 << 20, "larger than 4 MiB; that is no c palette"},
        {PaletteFormat::Gpl, 4 << 20, "larger than 4 MiB; that is no gpl palette"},
        {PaletteFormat::JascPal, 4 << 20, "larger than 4 MiB; that is no pal palette"},
        {PaletteFormat::Tpl, 1024, "larger than 1 KiB; that is no tpl palette"},
        {PaletteFormat::Act, 1024, "larger than 1 KiB; that is no act palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FormatName(c.format)));
        EXPECT_EQ(MaxFileBytes(c.format), c.most);
        // The limit itself is still allowed; the refusal starts one byte above it.
        EXPECT_NO_THROW(CheckFileBytes(c.format, c.most));
        try {
            CheckFileBytes(c.format, c.most + 1);
            // Reached only if the call above returned, so a missing exception is a failure and not
            // a silent pass.
            ADD_FAILURE() << "not refused";
        } catch (const PaletteFileError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // The reader itself refuses the same.
        EXPECT_EQ(ReadError(std::string(std::size_t(c.most + 1), ' '), c.format), c.error);
    }
    // The shift is done on a 64-bit value because 1 << 40 does not fit an int.
    EXPECT_NO_THROW(CheckFileBytes(PaletteFormat::Bin, std::int64_t(1) << 40));  // raw words: the caller's bound
}

TEST(FileBounds, TextLinesAreCountedBeforeTheyCost) {
    const std::string most(262143, '\n');
    EXPECT_EQ(ReadError(most + "dc.w $0EEE", PaletteFormat::Listing), "no error");
    EXPECT_EQ(ReadError(most + "\ndc.w $0EEE", PaletteFormat::Listing), "more than 262144 lines; that is no palette");
    // The header uses up one line of the allowance: its newline, the 262143 and the final one end
    // 262145 lines. Blank lines count as much as lines with colours.
    EXPECT_EQ(ReadError("GIMP Palette\n" + most + "\n", PaletteFormat::Gpl),
              "more than 262144 lines; that is no palette");
}

TEST(FileBounds, TextPalettesHoldWhatTheyReadBack) {
    for (PaletteFormat format : {PaletteFormat::Listing, PaletteFormat::CArray, PaletteFormat::Gpl}) {
        SCOPED_TRACE(std::string(FormatName(format)));
        // 65536 colours are the most a text palette may hold, and here they must come back
        // unchanged through writing and reading.
        const std::vector<std::uint16_t> most(65536, 0x0EEE);
        const auto text = WritePaletteFile(most, format, Real);
        EXPECT_EQ(ReadPaletteFile(text, format, {}).words, most);
        const std::vector<std::uint16_t> over(65537, 0x0EEE);
        try {
            // The writer has to refuse here, since the text it would make could not be read back
            // whole.
            WritePaletteFile(over, format, Real);
            ADD_FAILURE() << "written";
        } catch (const PaletteFileError& e) {
            EXPECT_EQ(std::string(e.what()), "the " + std::string(FormatName(format)) +
                                                 " format holds at most 65536 colours as read back, the palette has "
                                                 "65537");
        }
    }
    // Raw words have no such limit: 65537 words of two bytes each give 131074 bytes.
    EXPECT_EQ(WritePaletteFile(std::vector<std::uint16_t>(65537, 0x0EEE), PaletteFormat::Bin, Real).size(), 131074u);
}

TEST(FileBounds, ColourTextPalettesRefuseOneColourPastTheLimit) {
    const struct {
        PaletteFormat format;
        const char* header;
        const char* line;
    } cases[] = {{PaletteFormat::Hex, "", "eeeeee\n"}, {PaletteFormat::Gpl, "GIMP Palette\n", "238 238 238\n"}};
    // Both lines are the same grey, as 0xEE is 238. At 65537 lines of 12 bytes the gpl text is
    // about 768 KiB, well under its 4 MiB and 262144 lines, so it is the count of colours that
    // refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FormatName(c.format)));
        std::string text = c.header;
        // The text is filled exactly to the limit once; the second check then adds a single line
        // to the same text.
        for (int i = 0; i < 65536; ++i) text += c.line;
        EXPECT_EQ(Read(text, c.format).words.size(), 65536u);
        EXPECT_EQ(ReadError(text + c.line, c.format), "more than 65536 colours; that is no palette");
    }
}

TEST(FileBounds, FormatNamesComeFromOneTable) {
    // The flag asks for the readable formats alone. The two lists may differ by one name, and the
    // checks below show that png is in the full list but not in the readable one.
    const std::vector<std::string> all = FormatNames(false), readable = FormatNames(true);
    for (const std::string& name : all) EXPECT_TRUE(FormatFromName(name)) << name;
    EXPECT_NE(std::find(all.begin(), all.end(), "png"), all.end());
    EXPECT_EQ(std::find(readable.begin(), readable.end(), "png"), readable.end());  // written only
    EXPECT_EQ(readable.size() + 1, all.size());
}

}  // namespace
