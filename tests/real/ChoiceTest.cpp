// Choosing the palette by the address field and "Load", with each length
// choice, and the brightness list.
#include <gtest/gtest.h>

#include "Cromlet.h"

namespace {

// 128 words, each of its own colour, valid except word 52.
std::vector<std::uint16_t> Words() {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 128; ++i) words.push_back(Word(i % 8, (i / 8) % 8, i / 64 + 3));
    words[52] = 0x1000;
    return words;
}

std::vector<std::uint16_t> Slice(const std::vector<std::uint16_t>& words, size_t first, size_t count) {
    return {words.begin() + long(first), words.begin() + long(first + count)};
}

// Words read from the bytes at an odd offset.
std::vector<std::uint16_t> WordsAt(const std::vector<std::uint8_t>& bytes, size_t offset, size_t count) {
    std::vector<std::uint16_t> words;
    for (size_t k = 0; k < count; ++k)
        words.push_back(std::uint16_t(bytes[offset + 2 * k] << 8 | bytes[offset + 2 * k + 1]));
    return words;
}

}  // namespace

TEST(RealWindow, AddressFieldLoadAndEveryLengthChoice) {
    const std::vector<std::uint16_t> words = Words();
    const std::vector<std::uint8_t> bytes = BigEndian(words);
    Cromlet app;
    app.LoadFile(app.WriteFile("words.bin", bytes));

    // Decimal 64 is word 32; "Auto" counts up to the invalid word 52.
    app.TypeInto(ui::editAddress, "64");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 32, 20), "Auto: twenty colours from word 32");

    const int fixed[] = {16, 32, 48, 64};
    for (int choice = 1; choice <= 4; ++choice) {
        app.Pick(ui::menuLength, choice);
        app.Press(ui::btnReload);
        app.WaitForSwatches(Slice(words, 32, size_t(fixed[choice - 1])),
                            "length choice " + std::to_string(choice) + " from word 32");
    }

    // "Other" shows the length field; its length applies on the next "Load".
    app.Pick(ui::menuLength, 5);
    app.TypeInto(ui::editLength, "$7");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 32, 7), "Other: seven colours");
    app.TypeInto(ui::editLength, "100");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 32, 64), "Other: 100 cut to 64 colours");

    // A letter typed first gets the "$" put before it: A0 reads as $A0, word 80.
    app.Pick(ui::menuLength, 1);
    app.TypeInto(ui::editAddress, "A0");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 80, 16), "sixteen colours from $A0");

    // An odd address pairs the bytes across the words; the end of the data cuts the length.
    app.TypeInto(ui::editAddress, "$41");
    app.Press(ui::btnReload);
    app.WaitForSwatches(WordsAt(bytes, 0x41, 16), "sixteen colours from the odd address $41");
    app.TypeInto(ui::editAddress, "$F8");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 124, 4), "the four words left at $F8");
}

TEST(RealWindow, BrightnessListRecoloursBrowserAndSwatchesButNotTheLevelPicker) {
    const std::vector<std::uint16_t> words = {0x0000, 0x0246, 0x0EEE, 0x0E2C};
    std::vector<std::uint16_t> file = words;
    file.push_back(0x1000);
    Cromlet app;
    app.LoadFile(app.WriteFile("four.bin", BigEndian(file)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the palette under Real");

    // The centres of three squares; the markers only frame their edges.
    const std::vector<PixelCheck> picker = {{ui::Level(0, 7).x, ui::Level(0, 7).y, {255, 0, 0}, "red level 7"},
                                            {ui::Level(1, 3).x, ui::Level(1, 3).y, {0, 116, 0}, "green level 3"},
                                            {ui::Level(2, 1).x, ui::Level(2, 1).y, {0, 0, 52}, "blue level 1"}};
    for (Brightness mode : {Shadow, Highlight, Genecyst, Real}) {
        app.Pick(ui::menuBrightness, mode);
        std::vector<PixelCheck> checks = SwatchChecks(words, mode);
        for (const PixelCheck& c : CellChecks(words, 0, mode)) checks.push_back(c);
        checks.insert(checks.end(), picker.begin(), picker.end());
        app.WaitForPixels("brightness mode " + std::to_string(mode), checks);
    }
}

TEST(RealWindow, AddressFieldFiltersKeysAsAnX11KeyboardTypesThem) {
    const std::vector<std::uint16_t> words = Words();
    Cromlet app;
    app.LoadFile(app.WriteFile("words.bin", BigEndian(words)));
    app.Pick(ui::menuLength, 1);

    // Under X11 Delete comes with the text "\x7f", yet it types nothing and
    // must not be filtered: "$40" loses its "$" and reads as decimal 40, word 20.
    app.TypeInto(ui::editAddress, "$40");
    app.Keys({"Home", "Delete"});
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 20, 16), "sixteen colours from decimal 40");

    // "x", "-" and the blank are dropped as they are typed: "16", word 8.
    app.TypeInto(ui::editAddress, "1x- 6");
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 8, 16), "sixteen colours from decimal 16");

    // So is the paste shortcut: the field stays empty and "Load" takes 0.
    app.TypeInto(ui::editAddress, "");
    const auto held = app.OfferClipboard("$20");
    app.Press(ui::editAddress);
    app.Keys({"ctrl+v"});
    app.Press(ui::btnReload);
    app.WaitForSwatches(Slice(words, 0, 16), "sixteen colours from 0, nothing pasted");
}
