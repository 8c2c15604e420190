// The one list of palette formats: every format in it once, found by its
// name and by each of its extensions, and what each can do.
#include <gtest/gtest.h>

#include <set>

#include "core/formats/FormatTestSupport.h"

namespace {

using namespace format_test;
using Words = std::vector<std::uint16_t>;

TEST(FormatList, NamesAndExtensionsFindTheirFormat) {
    // Letter case does not matter, but the name must match as a whole. "m" is only the start of a
    // name, "gen " has a space too many, and "md gen" would be found by a plain search through a
    // list of extensions kept in one string with spaces between.
    const struct {
        const char* typed;
        std::optional<PaletteFormat> format;
    } cases[] = {
        {"bin", PaletteFormat::Bin},
        {"MD", PaletteFormat::Rom},
        {"gen", PaletteFormat::Rom},
        {"rom", PaletteFormat::Rom},
        {"68k", PaletteFormat::Rom},
        {"sgd", PaletteFormat::Rom},
        {"smd", PaletteFormat::Smd},
        {"s", PaletteFormat::Listing},
        {"asm", PaletteFormat::Listing},
        {"inc", PaletteFormat::Listing},
        {"gas", PaletteFormat::Gas},
        {"h", PaletteFormat::CArray},
        {"Hex", PaletteFormat::Hex},
        {"png", PaletteFormat::Png},
        {"", std::nullopt},
        {"m", std::nullopt},
        {"md gen", std::nullopt},
        {"gen ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFromName(c.typed), c.format) << '"' << c.typed << '"';
    // The extension is taken from the last part of the path: in "dir.smd/game.GEN" the directory's
    // ending is passed over, and "dir.md/game" has none. ".md" is a file name with nothing before
    // the dot, so it counts as having no extension.
    const struct {
        const char* path;
        std::optional<PaletteFormat> format;
    } paths[] = {
        {"game.md", PaletteFormat::Rom},   {"dir.smd/game.GEN", PaletteFormat::Rom},
        {"Sonic.SMD", PaletteFormat::Smd}, {"pal.hex", PaletteFormat::Hex},
        {"dir.md/game", std::nullopt},     {".md", std::nullopt},
        {"game.gas", PaletteFormat::Gas},
    };
    for (const auto& c : paths) EXPECT_EQ(FormatFromPath(c.path), c.format) << c.path;
}

TEST(FormatList, EveryFormatOnceAndNoNameTwice) {
    std::set<PaletteFormat> formats;
    std::set<std::string> names;
    for (const PaletteFormatInfo& info : PaletteFormats) {
        // insert gives false in second when the value is there already, which is how a format
        // listed twice shows up.
        EXPECT_TRUE(formats.insert(info.format).second) << info.name;
        // The addresses are compared, so FormatInfo must return the entry of the list itself and
        // not a copy. For the same reason the loop takes each entry by reference.
        EXPECT_EQ(&FormatInfo(info.format), &info);
        EXPECT_EQ(FormatName(info.format), info.name);
        EXPECT_TRUE(info.readable || info.writable) << info.name;
        EXPECT_FALSE(info.description.empty()) << info.name;
        // The name, and each extension, lead back to this format alone.
        std::string all = std::string(info.name) + " " + std::string(info.extensions);
        // Walks the words between spaces. For "rom md gen" the pairs of start and end are 0-3, 4-6
        // and 7-10; after the last word find returns npos, min brings it back to the size, and
        // start = 11 ends the loop.
        for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
            end = std::min(all.find(' ', start), all.size());
            const std::string name = all.substr(start, end - start);
            // A format may list its own name among its extensions, so that is no duplicate. Two
            // spaces in a row give an empty word, which is skipped too.
            if (name.empty() || name == info.name) continue;
            EXPECT_TRUE(names.insert(name).second) << name << " names two formats";
            EXPECT_EQ(FormatFromName(name), info.format) << name;
        }
        // The name is added after the format's own extensions, so that a later format using it as
        // an extension is caught by the insert above.
        names.insert(std::string(info.name));
    }
    EXPECT_EQ(formats.size(), std::size(PaletteFormats));
    // This takes Png as the last value of the enum. A new format has to go before it, or the count
    // here would not see that the list lacks it.
    EXPECT_EQ(int(PaletteFormat::Png) + 1, int(std::size(PaletteFormats)));  // no format left out of the list
}

TEST(FormatList, WhatIsOnlyReadOrOnlyWrittenIsRefusedTheOtherWay) {
    const Words words = {0x0EEE};
    // The flags in the list are held against what the functions do: a format not marked writable
    // must throw, and one marked so must give some bytes even for a single colour.
    for (const PaletteFormatInfo& info : PaletteFormats) {
        SCOPED_TRACE(info.name);
        EXPECT_EQ(CanRead(info.format), info.readable);
        EXPECT_EQ(CanWrite(info.format), info.writable);
        if (!info.writable) EXPECT_THROW(WritePaletteFile(words, info.format, Real), PaletteFileError);
        else EXPECT_FALSE(WritePaletteFile(words, info.format, Real).empty());
    }
    EXPECT_EQ(ReadError("x", PaletteFormat::Png), "a png file cannot be read, only written");
}

TEST(FormatList, RomNamesReadAsRawWords) {
    const std::vector<std::uint8_t> rom = {0x12, 0x0E, 0xEE, 0x00, 0xE0};
    // Reading starts at byte 1, so the 0x12 is skipped and the remaining four bytes give two
    // big-endian words. An odd address is allowed.
    EXPECT_EQ(Read(rom, PaletteFormat::Rom, At(1)).words, (Words{0x0EEE, 0x00E0}));
    // Address 5 is one past the last byte of the five, the first address that must be refused.
    EXPECT_EQ(ReadError(rom, PaletteFormat::Rom, At(5)), "the address 5 is outside the file's 5 bytes");
}

TEST(CountSpareBits, CountsWordsWithBitsOutsideTheColour) {
    const struct {
        Words words;
        std::size_t count, first;
    } cases[] = {
        {{}, 0, 0},
        {{0x0EEE, 0x0000, 0x0246}, 0, 0},
        {{0x0EEE, 0xF111}, 1, 1},
        {{0x0001, 0x0EEE, 0x1000, 0x0010, 0x0100, 0x8000}, 5, 0},
        {{0x0EEE, 0x0EEF}, 1, 1},
    };
    for (const auto& c : cases) {
        const SpareBitCount spare = CountSpareBits(c.words);
        EXPECT_EQ(spare.count, c.count);
        EXPECT_EQ(spare.first, c.first);
    }
}

}  // namespace
