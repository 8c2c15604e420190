// "Save Changes" and "Save File As...": the file written back in its own byte
// order, the buffer as it was, and the loaded file staying the one edited.
#include "FilesTest.h"

namespace {

// One file that is loaded and saved without an edit. The bytes are both what the file holds at
// first and what it must hold after the save; the two flags say whether "Little Endian" is ticked
// before the load, so that loading exchanges the pairs, or clicked afterwards, so that the loaded
// buffer is exchanged in place.
struct RoundTrip {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool littleBeforeLoad;
    // Applied as a click, which toggles the box. A row therefore sets at most one of the two
    // flags; with both the box would end up unticked.
    bool littleAfterLoad;
};

TEST_F(FilesTest, SaveChangesWritesAnUneditedFileBackByteForByte) {
    // An odd last byte has no partner and must stay where it is: 12 34 56 becomes 34 12 56 in the
    // buffer and 12 34 56 again in the file. One byte and no bytes are the ends of that rule.
    const RoundTrip cases[] = {
        {"big endian", Pattern(600), false, false},
        {"Little Endian ticked before loading", Pattern(600), true, false},
        {"Little Endian ticked after loading", Pattern(600), false, true},
        {"odd length, ticked before loading", Pattern(601), true, false},
        {"odd length, ticked after loading", {0x12, 0x34, 0x56}, false, true},
        {"one byte, ticked", {0x9A}, true, false},
        {"empty file, ticked", {}, true, false},
        {"empty file", {}, false, false},
    };
    int n = 0;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFixture("round" + std::to_string(n++) + ".bin", c.bytes);
        // From the second round on, this click may still exchange the bytes of the previous
        // round's file in the buffer. That file has been checked already, and the load below
        // replaces the buffer.
        SetLittle(c.littleBeforeLoad);
        LoadThroughButton(path);
        if (c.littleAfterLoad) form->chkLittle->click();
        const bool little = form->chkLittle->isChecked();
        // The buffer really holds the words high byte first.
        EXPECT_EQ(BufferBytes(), little ? PairsSwapped(c.bytes) : c.bytes);
        const auto before = BufferBytes();

        form->btnSave->click();

        EXPECT_EQ(FileBytes(path), c.bytes);
        EXPECT_EQ(QFileInfo(path).size(), qint64(c.bytes.size()));
        EXPECT_EQ(BufferBytes(), before);
        EXPECT_TRUE(dialogs.errors.empty());
        // The record of dialogs is not cleared between rounds. Each load adds one entry and n
        // already counts this round, so any further entry comes from the save.
        EXPECT_TRUE(dialogs.fileInitials.size() == size_t(n)) << "Save Changes showed a dialog";
    }
}

// An edit reaches the file in the file's byte order; untouched bytes stay.
TEST_F(FilesTest, SaveChangesWritesAnEditInTheFilesByteOrder) {
    for (bool little : {false, true}) {
        SCOPED_TRACE(little ? "little endian" : "big endian");
        const auto original = Pattern(64);
        const QString path = WriteFixture(little ? "le.bin" : "be.bin", original);
        SetLittle(little);
        LoadThroughButton(path);
        ChoosePalette(*form, "$10", Length16);
        // The byte positions below rest on this palette, so the test stops if it was not chosen.
        ASSERT_EQ(State.PalLength, 16);
        form->SetColour(0x0246, 1);  // bytes 18 and 19
        form->btnSave->click();

        auto expected = original;
        // Colour 1 of a palette at 0x10 sits at 16 + 2 * 1 = 18. The word 0x0246 is 02 46 high
        // byte first and 46 02 low byte first.
        expected[18] = little ? 0x46 : 0x02;
        expected[19] = little ? 0x02 : 0x46;
        EXPECT_EQ(FileBytes(path), expected);
        EXPECT_EQ(form->GetColour(1), 0x0246);
        EXPECT_TRUE(dialogs.errors.empty());
    }
}

TEST_F(FilesTest, SaveChangesWithNothingLoadedDoesNothing) {
    // The click comes first so that exchanging the pairs of an empty buffer is tried as well.
    form->chkLittle->click();
    form->btnSave->click();
    EXPECT_TRUE(dialogs.fileInitials.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(FolderEntries().isEmpty());
    EXPECT_TRUE(State.FileData.empty());
    EXPECT_EQ(form->windowTitle(), "Cromlet 2.2");
}

TEST_F(FilesTest, SaveAsWithAnEmptyBufferShowsNoDialog) {
    form->btnSaveAs->click();  // nothing loaded
    EXPECT_TRUE(dialogs.fileInitials.empty());

    // Now a file is loaded but has no bytes. It is the empty buffer that keeps the dialog away,
    // not the lack of a file name.
    LoadThroughButton(WriteFixture("empty.bin", {}));
    form->btnSaveAs->click();
    EXPECT_EQ(dialogs.fileInitials.size(), 1u);  // the open dialog only
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(FolderEntries(), QStringList{"empty.bin"});
}

TEST_F(FilesTest, SaveAsWritesTheChosenPathAndKeepsTheLoadedFile) {
    const auto original = Pattern(100);
    const QString loaded = WriteFixture("loaded.bin", original);
    const QString copy = TempPath("copy.bin");
    SetLittle(true);
    LoadThroughButton(loaded);
    const auto before = BufferBytes();

    dialogs.files.push_back(copy);
    form->btnSaveAs->click();
    // The copy is in the loaded file's byte order, although the buffer holds the pairs exchanged.
    EXPECT_EQ(FileBytes(copy), original);
    EXPECT_EQ(BufferBytes(), before);
    EXPECT_EQ(dialogs.fileFilters.back(), "");
    EXPECT_EQ(dialogs.fileDefaultExts.back(), "");
    EXPECT_EQ(State.FileName, loaded);
    EXPECT_EQ(form->windowTitle(), LoadedCaption(loaded));

    // A later "Save Changes" goes to the loaded file, not to the copy.
    ChoosePalette(*form, "$0", Length16);
    form->SetColour(0x0EEE, 0);
    form->btnSave->click();
    auto edited = original;
    // Colour 0 is 0x0EEE, written low byte first because the box is still ticked.
    edited[0] = 0xEE;
    edited[1] = 0x0E;
    EXPECT_EQ(FileBytes(loaded), edited);
    EXPECT_EQ(FileBytes(copy), original);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FilesTest, CancellingSaveAsWritesNothing) {
    LoadThroughButton(WriteFixture("a.bin", Pattern(10)));
    // An empty optional is the answer of a user who cancels the dialog.
    dialogs.files.push_back(std::nullopt);
    form->btnSaveAs->click();
    EXPECT_EQ(FolderEntries(), QStringList{"a.bin"});
    EXPECT_TRUE(dialogs.errors.empty());
}

// "Save File As..." and "Export BIN" share one dialog, so each opens on the
// name last chosen in either; the TPL dialog keeps its own.
TEST_F(FilesTest, SaveAsAndExportBinOpenOnTheNameLastChosenInEither) {
    LoadThroughButton(WriteFixture("rom.bin", Pattern(64)));
    ChoosePalette(*form, "$0", Length16);
    const QString first = TempPath("first.bin"), second = TempPath("second.bin");
    const QString third = TempPath("third.bin"), tpl = TempPath("pal.tpl");
    // The answers are used up in the order of the clicks below. They are set after the load, as
    // assigning replaces the whole queue.
    dialogs.files = {first, second, tpl, third, std::nullopt};

    form->btnSaveAs->click();
    form->btnExBIN->click();
    form->btnExTPL->click();
    form->btnSaveAs->click();
    form->btnExTPL->click();  // cancelled

    ASSERT_EQ(dialogs.fileInitials.size(), 6u);  // the open dialog first
    EXPECT_EQ(dialogs.fileInitials[1], "");
    EXPECT_EQ(dialogs.fileInitials[2], first);
    EXPECT_EQ(dialogs.fileInitials[3], "");
    // The fourth click is "Save File As..." again. It opens on the name that "Export BIN" got, not
    // on its own earlier one, and not on the TPL name chosen in between.
    EXPECT_EQ(dialogs.fileInitials[4], second);
    EXPECT_EQ(dialogs.fileInitials[5], tpl);
    // No later dialog would show the third name, so it is read from the shared dialog itself. The
    // cancelled TPL dialog has not touched it.
    EXPECT_EQ(form->dlgSave.FileName, third);
    EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
