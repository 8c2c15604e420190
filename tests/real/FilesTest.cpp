// Saving through the real save dialog, and the animation preview.
#include <gtest/gtest.h>

#include <set>

#include "Cromlet.h"

namespace {

// Pairs are swapped in place and the bound i + 1 < size leaves an odd last byte where it is: 00 E0
// 5A becomes E0 00 5A. Applying it twice gives the input back, and empty input passes through.
std::vector<std::uint8_t> Swapped(std::vector<std::uint8_t> bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

}  // namespace

TEST(RealWindow, SaveFileAsWritesTheEditedBufferInTheFilesByteOrder) {
    const std::vector<std::uint16_t> words = {0x0000, 0x00E0, 0x0E00, 0x0EEE};
    std::vector<std::uint8_t> file = Swapped(BigEndian(words));  // a little-endian file
    file.push_back(0x5A);                                        // and an odd last byte
    Cromlet app;
    // Ticked before the load, so the cells can match only if the pairs are read low byte first:
    // 0x00E0 lies in the file as E0 00.
    app.Press(ui::chkLittle);
    const std::string path = app.WriteFile("little.bin", file);
    app.LoadFile(path);
    app.WaitForCells(words, "the words paired little-endian");

    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the four swatches");
    app.ClickAt(ui::Level(0, 7));  // red level 7 for colour 0
    std::vector<std::uint16_t> edited = words;
    edited[0] = 0x000E;
    app.WaitForSwatches(edited, "colour 0 turned red");

    const std::string copy = app.Path("saved copy.bin");
    app.Press(ui::btnSaveAs);
    app.ChooseFile("^Save As$", copy);
    // Rebuilt from the edited words: 0x000E must go out as 0E 00, and the odd 5A, which belongs to
    // no word, must still come last.
    std::vector<std::uint8_t> expected = Swapped(BigEndian(edited));
    expected.push_back(0x5A);
    app.WaitForFile(copy, expected);
    EXPECT_EQ(XSession::ReadFile(path), file) << "the loaded file is not written";
    EXPECT_EQ(app.Title(), "Cromlet 2.2 - " + path);
}

TEST(RealWindow, PlayAtDelayOneShowsChangingFramesUntilStop) {
    const std::vector<std::uint16_t> words = {0x000E, 0x00E0, 0x0E00, 0x0EEE};
    std::vector<std::uint16_t> file = words;
    file.push_back(0x1000);
    Cromlet app;
    app.LoadFile(app.WriteFile("four.bin", BigEndian(file)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the four swatches");

    app.TypeInto(ui::editAnimation, "1");
    app.Rest();
    // Taken before the first press, as the picture that the caption must match again after
    // stopping.
    const QImage playCaption = ControlImage(app.Screenshot(), ui::btnPlay);
    app.Press(ui::btnPlay);
    // Width 1: the first place shows one palette colour after another, the
    // second stays empty.
    std::set<std::string> frames;
    const Point first = ui::Preview(0), second = ui::Preview(1);
    // The set lives outside the lambda, so colours add up over successive screenshots. An empty
    // string accepts the screenshot; other text says what is still lacking. A pixel of no palette
    // colour is simply not counted.
    app.WaitForScreen("two different frames of the preview", [&](const Shot& s) -> std::string {
        const Rgb seen = s.At(first.x, first.y);
        bool known = false;
        for (std::uint16_t w : words) known = known || Shown(w) == seen;
        if (known) frames.insert(seen.Text());
        if (!(s.At(second.x, second.y) == Background)) return " a second swatch in a frame of width 1";
        return frames.size() >= 2 ? "" : " frames seen so far: " + std::to_string(frames.size());
    });

    app.Press(ui::btnPlay);  // the button now reads "Stop"
    app.Rest();
    app.WaitForScreen("the button to read \"Play\" again", [&](const Shot& s) {
        return ControlImage(s, ui::btnPlay) == playCaption ? std::string() : std::string(" another caption");
    });
    const Rgb stopped = app.Screenshot().At(first.x, first.y);
    // Neighbouring palette colours all differ, so a preview that moved on by one frame would show
    // here.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(app.Screenshot().At(first.x, first.y), stopped) << "a frame after Stop";
}
