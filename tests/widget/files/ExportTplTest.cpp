// "Export TPL": 772 bytes, "TPL", a type byte 0 and 256 (red, green, blue)
// triples under the brightness mode; entries of earlier exports of the run stay.
#include <QTest>

#include "FilesTest.h"

namespace {

// The file size follows from this: 4 header bytes and 256 * 3 colour bytes make 772.
constexpr int kEntries = 256;
// Levels 0 to 7 under "Real".
constexpr std::uint8_t kRealLevel[8] = {0, 52, 87, 116, 144, 172, 206, 255};

// Skips the four header bytes, so entry 1 is bytes 7 to 9. The size must have been checked before,
// since nothing here guards the index.
RGB Entry(const std::vector<std::uint8_t>& tpl, int i) { return {tpl[4 + 3 * i], tpl[5 + 3 * i], tpl[6 + 3 * i]}; }

// Works out the expected triple apart from the form's own code. A level is three bits starting at
// bit 1 for red, 5 for green and 9 for blue; $0E42 has levels 1, 2 and 7 and gives 52, 87, 255.
// The bits of $F111 are masked off.
RGB RealExport(std::uint16_t word) {
    return {kRealLevel[(word >> 1) & 7], kRealLevel[(word >> 5) & 7], kRealLevel[(word >> 9) & 7]};
}

// A wrong size ends this helper before the bytes are indexed, but it does not end the test that
// called it. Callers therefore ask HasFatalFailure() before they read entries.
void ExpectHeader(const std::vector<std::uint8_t>& tpl) {
    ASSERT_EQ(tpl.size(), 772u);
    EXPECT_EQ(tpl[0], 'T');
    EXPECT_EQ(tpl[1], 'P');
    EXPECT_EQ(tpl[2], 'L');
    EXPECT_EQ(tpl[3], 0);
}

// 64 different colours.
std::vector<std::uint16_t> Colours64(int blue) {
    std::vector<std::uint16_t> words;
    // The low three bits of i are the red level and the next three the green one, so no two words
    // are equal while blue stays fixed.
    for (int i = 0; i < 64; ++i) words.push_back(ColourWord(i & 7, i >> 3, blue));
    return words;
}

class TplTest : public FilesTest {
protected:
    // Queues the answer before the press, which uses it up, and returns what was written. The name
    // needs its suffix, because the dialog would add one and the file would then not be found
    // under the name given.
    std::vector<std::uint8_t> ExportTpl(const std::string& name) {
        dialogs.files.push_back(TempPath(name));
        form->btnExTPL->click();
        return FileBytes(TempPath(name));
    }
};

TEST_F(TplTest, ExportTplWithoutAPaletteShowsNoDialog) {
    form->btnExTPL->click();
    LoadThroughButton(WriteFixture("rom.bin", Pattern(64)));
    form->btnExTPL->click();
    EXPECT_EQ(dialogs.fileInitials.size(), 1u);
    // The whole record is compared, so a press without a palette must not even fill in the header.
    EXPECT_EQ(State.TplFile, TplRecord{});
}

TEST_F(TplTest, ExportTplConvertsUnderTheBrightnessMode) {
    // The last two words repeat $0EEE and $0E42 with all the bits of $F111 set, and must come out
    // as the same triples.
    const std::vector<std::uint16_t> words = {0x0E42, 0x0EEE, 0x0000, 0xFFFF, 0x0E42 | 0xF111};
    const struct {
        int mode;
        RGB e0E42, e0EEE, e0000;
    } modes[] = {
        {0, {52, 87, 255}, {255, 255, 255}, {0, 0, 0}},
        {1, {29, 52, 130}, {130, 130, 130}, {0, 0, 0}},
        {2, {144, 158, 255}, {255, 255, 255}, {130, 130, 130}},
        {3, {32, 64, 224}, {224, 224, 224}, {0, 0, 0}},
    };
    SetLittle(true);  // the conversion reads words, not the file's bytes
    // The file is written with its pairs exchanged and the box is ticked, so the two swaps cancel
    // and the palette holds the words listed above.
    LoadThroughButton(WriteFixture("rom.bin", PairsSwapped(WordBytes(words))));
    ChoosePalette(*form, "$0", Length16);
    // Sixteen entries are asked for, but the file ends after five words.
    ASSERT_EQ(State.PalLength, 5);
    for (const auto& m : modes) {
        SCOPED_TRACE(form->menuBrightness->itemText(m.mode).toStdString());
        PickItem(form->menuBrightness, m.mode);
        const auto tpl = ExportTpl("mode" + std::to_string(m.mode) + ".tpl");
        ExpectHeader(tpl);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Entry(tpl, 0), m.e0E42);
        EXPECT_EQ(Entry(tpl, 1), m.e0EEE);
        EXPECT_EQ(Entry(tpl, 2), m.e0000);
        EXPECT_EQ(Entry(tpl, 3), m.e0EEE) << "the bits of $F111 play no part";
        EXPECT_EQ(Entry(tpl, 4), m.e0E42) << "the bits of $F111 play no part";
        // The entries past the palette must stay zero in every mode. Mode 2 is the telling one:
        // there a black word gives 130, so an unused entry converted as black would be noticed.
        for (int i = 5; i < kEntries; ++i) ASSERT_EQ(Entry(tpl, i), RGB{}) << i;
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TplTest, LaterExportsKeepTheEntriesOfEarlierOnesUntilARestart) {
    // Blue is 1 in the first set and 6 in the second, so the sets share no colour and a leftover
    // entry cannot be taken for a new one.
    const auto first = Colours64(1);
    std::vector<std::uint16_t> second(16);
    for (int i = 0; i < 16; ++i) second[i] = ColourWord(7 - (i & 7), 7 - (i >> 3), 6);
    auto bytes = WordBytes(first);
    const auto more = WordBytes(second);
    // The second set follows the 64 words of the first, at byte 128, which is the address $80
    // chosen below.
    bytes.insert(bytes.end(), more.begin(), more.end());
    const QString rom = WriteFixture("rom.bin", bytes);

    LoadThroughButton(rom);
    ChoosePalette(*form, "$0", Length64);
    const auto tpl64 = ExportTpl("64.tpl");
    ExpectHeader(tpl64);
    ChoosePalette(*form, "$80", Length16);
    const auto tpl16 = ExportTpl("16.tpl");
    ExpectHeader(tpl16);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 64; ++i) EXPECT_EQ(Entry(tpl64, i), RealExport(first[i])) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(tpl16, i), RealExport(second[i])) << i;
    // Entries 16 to 63 come from the first export, as the second palette has just sixteen words.
    // Those from 64 on were not reached by either.
    for (int i = 16; i < 64; ++i) EXPECT_EQ(Entry(tpl16, i), Entry(tpl64, i)) << i;
    for (int i = 64; i < kEntries; ++i) EXPECT_EQ(Entry(tpl16, i), RGB{}) << i;

    // A restart begins with an empty record.
    ASSERT_NO_FATAL_FAILURE(Restart());
    // The same sixteen words as before the restart, so the difference in the entries behind them
    // comes from the record alone.
    LoadThroughButton(rom);
    ChoosePalette(*form, "$80", Length16);
    const auto fresh = ExportTpl("fresh.tpl");
    ExpectHeader(fresh);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(fresh, i), RealExport(second[i])) << i;
    for (int i = 16; i < kEntries; ++i) EXPECT_EQ(Entry(fresh, i), RGB{}) << i;
}

TEST_F(TplTest, TheTplDialogAddsTheSuffixToANameWithout) {
    LoadThroughButton(WriteFixture("rom.bin", Pattern(64)));
    ChoosePalette(*form, "$0", Length16);
    const struct {
        const char* typed;
        const char* written;
    } names[] = {{"plain", "plain.tpl"}, {"dotted.tpl", "dotted.tpl"}, {"other.pal", "other.pal"}};
    // The suffix is added only where the name has none: "other.pal" keeps its own and is still
    // written in the TPL format.
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed);
        dialogs.files.push_back(TempPath(n.typed));
        form->btnExTPL->click();
        // The size shows that the file lies under the expected name, since QFileInfo reports 0 for
        // one that does not exist.
        EXPECT_EQ(QFileInfo(TempPath(n.written)).size(), 772);
        EXPECT_EQ(dialogs.fileFilters.back(), "Tile Layer Pro Palette|*.tpl");
        EXPECT_EQ(dialogs.fileDefaultExts.back(), "tpl");
        EXPECT_EQ(form->dlgSaveTPL.FileName, TempPath(n.written));
    }
    EXPECT_FALSE(QFileInfo::exists(TempPath("plain")));
    EXPECT_TRUE(dialogs.errors.empty());
}

// The colours go into the record before the file is made.
TEST_F(TplTest, AFailedExportStillUpdatesTheRecord) {
    const auto words = Colours64(3);
    LoadThroughButton(WriteFixture("rom.bin", WordBytes(words)));
    ChoosePalette(*form, "$0", Length32);
    // The folder "missing" is not there, so the file cannot be created and the export fails after
    // the name was accepted.
    dialogs.files.push_back(TempPath("missing/pal.tpl"));
    form->btnExTPL->click();
    ExpectOneError("Invalid filename.");
    EXPECT_EQ(State.TplFile[0], 'T');
    // The 32 chosen entries are read from the record in memory, at the same offsets as in a
    // written file.
    for (int i = 0; i < 32; ++i) {
        const RGB expected = RealExport(words[i]);
        EXPECT_EQ((RGB{State.TplFile[4 + 3 * i], State.TplFile[5 + 3 * i], State.TplFile[6 + 3 * i]}), expected);
    }
    EXPECT_EQ(State.TplFile[4 + 3 * 32], 0);
}

}  // namespace
