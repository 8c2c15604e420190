// "Export BIN" and "Export TPL" through the real save dialogs.
#include <gtest/gtest.h>

#include "Cromlet.h"

namespace {

std::vector<std::uint8_t> Tpl(const std::vector<std::uint16_t>& words, Brightness mode) {
    std::vector<std::uint8_t> bytes(772, 0);
    bytes[0] = 'T';
    bytes[1] = 'P';
    bytes[2] = 'L';
    for (size_t i = 0; i < words.size(); ++i) {
        const Rgb c = Shown(words[i], mode);
        bytes[4 + 3 * i] = std::uint8_t(c.r);
        bytes[5 + 3 * i] = std::uint8_t(c.g);
        bytes[6 + 3 * i] = std::uint8_t(c.b);
    }
    return bytes;
}

}  // namespace

TEST(RealWindow, ExportBinAndExportTplWriteThePalette) {
    const std::vector<std::uint16_t> palette = {0x0E42, 0x0EEE, 0x0000, 0xFFFF};
    std::vector<std::uint16_t> words = palette;
    words.push_back(0x0246);
    std::vector<std::uint8_t> file = BigEndian(words);
    for (size_t i = 0; i + 1 < file.size(); i += 2) std::swap(file[i], file[i + 1]);
    Cromlet app;
    app.Press(ui::chkLittle);
    app.LoadFile(app.WriteFile("little.bin", file));
    app.Pick(ui::menuLength, 5);
    app.TypeInto(ui::editLength, "4");
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(palette, "four colours, $FFFF among them");

    // The raw palette goes out high byte first, whatever "Little Endian" says.
    app.Press(ui::btnExBIN);
    app.ChooseFile("^Save As$", app.Path("palette.raw"));
    app.WaitForFile(app.Path("palette.raw"), BigEndian(palette));

    // A name typed without extension gets ".tpl".
    app.Press(ui::btnExTPL);
    app.ChooseFile("^Save As$", app.Path("real"));
    app.WaitForFile(app.Path("real.tpl"), Tpl(palette, Real));

    app.Pick(ui::menuBrightness, Shadow);
    app.WaitForSwatches(palette, "the palette under Shadow", Shadow);
    app.Press(ui::btnExTPL);
    app.ChooseFile("^Save As$", app.Path("shadow"));
    app.WaitForFile(app.Path("shadow.tpl"), Tpl(palette, Shadow));
}

// No command asks before replacing a file: the save dialogs take an existing
// name at once (a question would keep the dialog open) and the file is written.
TEST(RealWindow, SavingOntoExistingFilesAsksNothing) {
    const std::vector<std::uint16_t> palette = {0x0E42, 0x0EEE, 0x0000};
    std::vector<std::uint16_t> words = palette;
    words.push_back(0x1000);
    Cromlet app;
    app.LoadFile(app.WriteFile("data.bin", BigEndian(words)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(palette, "the three colours before $1000");

    const std::vector<std::uint8_t> old = {1, 2, 3, 4, 5};
    const std::string whole = app.WriteFile("whole.bin", old);
    app.Press(ui::btnSaveAs);
    app.ChooseFile("^Save As$", whole);
    app.WaitForFile(whole, BigEndian(words));

    const std::string raw = app.WriteFile("palette.raw", old);
    app.Press(ui::btnExBIN);
    app.ChooseFile("^Save As$", raw);
    app.WaitForFile(raw, BigEndian(palette));

    // Typed without its extension: the name the dialog completes exists too.
    app.WriteFile("palette.tpl", old);
    app.Press(ui::btnExTPL);
    app.ChooseFile("^Save As$", app.Path("palette"));
    app.WaitForFile(app.Path("palette.tpl"), Tpl(palette, Real));
    EXPECT_TRUE(app.VisibleWindows("^Save As$").empty()) << "a dialog or a question still open";
}
