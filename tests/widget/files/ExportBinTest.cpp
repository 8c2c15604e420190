// "Export BIN": the palette's bytes as the buffer holds them, high byte first.
#include "FilesTest.h"

namespace {

// Both ways of having no palette are tried: nothing loaded, and a file loaded with no palette
// chosen. Loading goes through the open dialog, which accounts for the single dialog counted.
TEST_F(FilesTest, ExportBinWithoutAPaletteShowsNoDialog) {
    form->btnExBIN->click();  // nothing loaded
    LoadThroughButton(WriteFixture("rom.bin", Pattern(64)));
    form->btnExBIN->click();                     // loaded, no palette chosen
    EXPECT_EQ(dialogs.fileInitials.size(), 1u);  // the open dialog only
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(FolderEntries(), QStringList{"rom.bin"});
}

// The same export from even, odd and zero addresses, with the Little Endian box on and off. The
// buffer is the reference in each case; the loaded file is a second one where the address is even.
TEST_F(FilesTest, ExportBinWritesThePaletteHighByteFirst) {
    const struct {
        const char* name;
        const char* address;
        std::size_t offset;
        bool little;
    } cases[] = {
        {"even address", "$200", 0x200, false}, {"even address, Little Endian", "$200", 0x200, true},
        {"odd address", "$201", 0x201, false},  {"odd address, Little Endian", "$201", 0x201, true},
        {"address 0", "$0", 0, true},
    };
    const auto original = Pattern(0x300);
    const QString rom = WriteFixture("rom.bin", original);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLittle(c.little);
        LoadThroughButton(rom);
        ChoosePalette(*form, c.address, Length16);
        ASSERT_EQ(State.PalLength, 16);
        // A new name for each case, so a file left by an earlier case cannot pass for this one's
        // output.
        const QString out = TempPath("pal" + std::to_string(n++) + ".bin");
        dialogs.files.push_back(out);
        form->btnExBIN->click();

        const auto bytes = FileBytes(out);
        const auto buffer = BufferBytes();
        // Sixteen entries of two bytes make 32. The buffer already has its pairs exchanged when
        // the box is ticked, so the export copies it as it stands and must not swap again.
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(buffer.begin() + c.offset, buffer.begin() + c.offset + 32));
        // At an even address with the box ticked, the file's own pairs come out exchanged.
        const std::vector<std::uint8_t> fromFile(original.begin() + c.offset, original.begin() + c.offset + 32);
        // At an odd address the 32 bytes start in the middle of an exchanged pair. If the file has
        // a, b, c, d from $200, the buffer has b, a, d, c, and from $201 the export begins a, d.
        // That is no pairwise swap of the file's own bytes from $201, so this comparison holds at
        // even addresses alone.
        if (c.offset % 2 == 0) {
            EXPECT_EQ(bytes, c.little ? PairsSwapped(fromFile) : fromFile);
        }
        // Ties the bytes to the colours shown: the first byte of a pair is the high half of the
        // word.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[2 * i] << 8 | bytes[2 * i + 1], form->GetColour(i)) << i;
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(FileBytes(rom), original) << "an export touched the loaded file";
    }
}

// A palette cut at the end of the data exports only the words it has.
TEST_F(FilesTest, ExportBinWritesTwoBytesPerPaletteEntry) {
    // The data ends 11 bytes after $200. That makes five whole words, and the odd last byte at
    // $20A belongs to none of them, so the export is 10 bytes long although a length of 16 was
    // asked for.
    const auto original = Pattern(0x20B);
    LoadThroughButton(WriteFixture("rom.bin", original));
    ChoosePalette(*form, "$200", Length16);
    ASSERT_EQ(State.PalLength, 5);
    dialogs.files.push_back(TempPath("short.bin"));
    form->btnExBIN->click();
    EXPECT_EQ(FileBytes(TempPath("short.bin")),
              std::vector<std::uint8_t>(original.begin() + 0x200, original.begin() + 0x20A));
}

TEST_F(FilesTest, ExportBinReplacesAnExistingFileWhole) {
    LoadThroughButton(WriteFixture("rom.bin", Pattern(64)));
    // The old file is far longer than the 32 bytes to come. Comparing the complete result shows
    // that none of its 1000 bytes remain behind the new ones.
    const QString out = WriteFixture("old.bin", Pattern(1000));
    ChoosePalette(*form, "$4", Length16);
    dialogs.files.push_back(out);
    form->btnExBIN->click();
    const auto buffer = BufferBytes();
    EXPECT_EQ(FileBytes(out), std::vector<std::uint8_t>(buffer.begin() + 4, buffer.begin() + 36));
}

}  // namespace
