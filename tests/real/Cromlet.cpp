/*
 * Drives the window with clicks and keys sent through an X session, and works out the pixels and
 * texts that should then show. The actions that open a dialog wait for it before they type and for
 * its end before they return, since keys go to whatever has the focus. Expected colours are
 * computed from colour words as lists of pixel checks, which the swatch and cell waits hand to
 * WaitForPixels. The bit display is read the other way round, from the screenshot back to a text
 * of digits.
 */
#include "Cromlet.h"

#include <cstdio>

std::string Hex(std::uint16_t word) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "$%04X", unsigned(word));
    return hex;
}

// Word 16 starts a second line, with a line break and "dc.w " in place of the comma. No break
// follows the last word, and an empty list gives an empty text.
std::string ListingOf(const std::vector<std::uint16_t>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i % 16 == 0) {
            if (i) text += '\n';
            text += "dc.w ";
        } else {
            text += ',';
        }
        text += Hex(words[i]);
    }
    return text;
}

void Cromlet::ChooseFile(const std::string& dialogName, const std::string& path) {
    const std::string dialog = WaitForDialog(dialogName);
    // The name field has the focus; whatever it holds is replaced.
    Keys({"ctrl+a"});
    Type(path);
    Keys({"Return"});
    WaitForWindowGone(dialog);
}

void Cromlet::Rest() {
    Click(ui::memoASM.x + ui::memoASM.w - 10, ui::memoASM.y + ui::memoASM.h - 10);
    MovePointerAway();
}

// Takes screenshots until two in a row are equal, so at least two are needed. The geometry is read
// anew each time because the window may still move or grow.
QImage SettledImage(XSession& x, const std::string& id) {
    QImage last, now;
    x.WaitFor("window " + id + " to finish painting", [&] {
        const WindowGeometry g = x.Geometry(id);
        now = x.Screenshot().Crop(g.x, g.y, g.width, g.height);
        const bool settled = !now.isNull() && now == last;
        last = now;
        return settled;
    });
    return now;
}

QImage ReferenceBox(XSession& x, const std::string& title, const std::string& text) {
    ProcessOptions options;
    options.args = {"/proc/self/exe", "--show-error-box", title, text};
    options.env = x.ChildEnvironment();
    Process box(options);
    // The title serves as a pattern here, so it must match itself when read as one.
    const std::string id = x.WaitForDialog("^" + title + "$");
    return SettledImage(x, id);
}

bool ErrorBoxShows(XSession& x, const std::string& message) {
    const std::string box = x.WaitForDialog("^cromlet$");
    x.MovePointerAway();
    const QImage shown = SettledImage(x, box);
    // The program's box is closed before the reference box opens: both have the title "cromlet",
    // and the wait for the second must not find the first.
    x.Keys({"Return"});
    x.WaitForWindowGone(box);
    return shown == ReferenceBox(x, "cromlet", message);
}

QImage ControlImage(const Shot& shot, const Rect& control) {
    // Crop counts from the screenshot's corner, so the window's origin is added.
    return shot.Crop(shot.originX + control.x, shot.originY + control.y, control.w, control.h);
}

void Cromlet::LoadFile(const std::string& path) {
    Press(ui::btnLoad);
    ChooseFile("^Open$", path);
    WaitForTitle("Cromlet 2.2 - " + path);
}

void Cromlet::DragSwatches(int from, int to) {
    const Point a = ui::Swatch(from), b = ui::Swatch(to);
    Drag(a.x, a.y, b.x, b.y);
}

void Cromlet::Pick(const Rect& list, int index) {
    Press(list);
    // Starting from the first item makes the result independent of the current choice: index 2
    // sends Home, Down, Down, Return.
    std::vector<std::string> keys = {"Home"};
    for (int i = 0; i < index; ++i) keys.push_back("Down");
    keys.push_back("Return");
    Keys(keys);
}

void Cromlet::TypeInto(const Rect& field, const std::string& text) {
    Press(field);
    // The click may put the cursor anywhere in the text; End first lets shift+Home select all of
    // it.
    Keys({"End", "shift+Home", "BackSpace"});
    if (!text.empty()) Type(text);
}

void Cromlet::PickColour(const std::string& html) {
    Press(ui::btnColour);
    const std::string dialog = WaitForDialog("^Select Color$");
    Keys({"alt+h", "ctrl+a"});
    Type(html);
    Keys({"Return"});
    WaitForWindowGone(dialog);
}

std::string Cromlet::Listing() {
    std::string text = CopyToClipboard([&] {
        Click(ui::memoASM.x + ui::memoASM.w - 10, ui::memoASM.y + ui::memoASM.h - 10);
        Keys({"ctrl+a", "ctrl+c"});
    });
    // Carriage returns are dropped so that the text compares equal to ListingOf.
    std::string lines;
    for (char c : text)
        if (c != '\r') lines += c;
    return lines;
}

std::vector<PixelCheck> SwatchChecks(const std::vector<std::uint16_t>& words, Brightness mode) {
    std::vector<PixelCheck> checks;
    for (size_t i = 0; i < words.size(); ++i) {
        const Point p = ui::Swatch(int(i));
        checks.push_back({p.x, p.y, Shown(words[i], mode), "swatch " + std::to_string(i)});
    }
    // Catches a palette that is too long: after 20 words, place 20 must show the background. With
    // 64 swatches there is no next place.
    if (words.size() < 64) {
        const Point p = ui::Swatch(int(words.size()));
        checks.push_back({p.x, p.y, Background, "the place after the last swatch"});
    }
    return checks;
}

std::vector<PixelCheck> CellChecks(const std::vector<std::uint16_t>& words, int first, Brightness mode) {
    std::vector<PixelCheck> checks;
    for (size_t i = 0; i < words.size(); ++i) {
        const Point p = ui::Cell(first + int(i));
        checks.push_back({p.x, p.y, Shown(words[i], mode), "cell " + std::to_string(first + int(i))});
    }
    return checks;
}

// Looks at the two leftmost pixel columns of each swatch: swatch 2 has its centre at x 70, so its
// frames are at 58 and 59. The words are indexed by swatch number and must reach up to last - 1.
std::vector<PixelCheck> SelectionChecks(int first, int last, const std::vector<std::uint16_t>& words) {
    std::vector<PixelCheck> checks;
    const auto frame = [&](int i, Rgb outer, Rgb inner, const std::string& what) {
        const Point c = ui::Swatch(i);
        const int left = c.x - 12;
        checks.push_back({left, c.y, outer, what + " outer frame of swatch " + std::to_string(i)});
        checks.push_back({left + 1, c.y, inner, what + " inner frame of swatch " + std::to_string(i)});
    };
    frame(first, Black, White, "first selected:");
    // A single selected swatch has only the black and white frame.
    if (last != first) frame(last, Red, Yellow, "last selected:");
    for (int i = first + 1; i < last; ++i) frame(i, Shown(words[i]), Shown(words[i]), "unmarked:");
    return checks;
}

Shot Cromlet::WaitForSwatches(const std::vector<std::uint16_t>& words, const std::string& what, Brightness mode) {
    return WaitForPixels(what, SwatchChecks(words, mode));
}

Shot Cromlet::WaitForCells(const std::vector<std::uint16_t>& words, const std::string& what, int first,
                           Brightness mode) {
    return WaitForPixels(what, CellChecks(words, first, mode));
}

std::vector<PixelCheck> MarkerChecks(std::uint16_t word) {
    const Rgb markers[3] = {{255, 255, 0}, {255, 128, 0}, {255, 255, 128}};
    std::vector<PixelCheck> checks;
    for (int row = 0; row < 3; ++row) {
        // Skips bit 0, then four bits per row: 0x0A47 gives red 3, green 2 and blue 5.
        const int level = (word >> (1 + 4 * row)) & 7;
        const Point c = ui::Level(row, level);
        const std::string square = "row " + std::to_string(row) + " level " + std::to_string(level);
        checks.push_back({c.x - 15, c.y, markers[row], "outer marker on " + square});
        checks.push_back({c.x - 14, c.y, markers[row], "inner marker on " + square});
        // Four squares on, wrapping round, is a different square from the marked one: level 7
        // leads to 3.
        const int other = (level + 4) % 8;
        // The picker keeps the Real colours under every brightness mode.
        const int v = Levels[Real][other];
        const Rgb plain = row == 0 ? Rgb{v, 0, 0} : row == 1 ? Rgb{0, v, 0} : Rgb{0, 0, v};
        const Point o = ui::Level(row, other);
        checks.push_back(
            {o.x - 15, o.y, plain, "unmarked row " + std::to_string(row) + " level " + std::to_string(other)});
    }
    return checks;
}

std::string BitsOf(std::uint16_t word) {
    std::string bits;
    for (int b = 15; b >= 0; --b) bits += ((word >> b) & 1) ? '1' : '0';
    return bits;
}

namespace {

// The pixels of character cell k that are not the field's background.
std::vector<bool> GlyphMask(const Shot& shot, int k) {
    // Sampled at x 191, right of the sixteen characters, which end before x 184.
    const Rgb background = shot.At(ui::editBits.x + ui::editBits.w - 2, ui::editBits.y + 1);
    std::vector<bool> mask;
    for (int y = 0; y < ui::editBits.h; ++y)
        for (int x = 0; x < 11; ++x)
            mask.push_back(!(shot.At(ui::editBits.x + 11 * k + x, ui::editBits.y + y) == background));
    return mask;
}

// Character k shows bit 15 - k, so 4 to 6 are bits 11 to 9, the blue level; green and red follow
// in the same way.
Rgb RunColour(int k) {
    if (k >= 4 && k <= 6) return {0, 0, 255};
    if (k >= 8 && k <= 10) return {0, 128, 0};
    if (k >= 12 && k <= 14) return {255, 0, 0};
    return Black;
}

}  // namespace

// Compares shapes without their colours, so a "0" in a coloured run still matches the black first
// one. Any other shape counts as "1".
std::string BitsShown(const Shot& shot) {
    const std::vector<bool> zero = GlyphMask(shot, 0);
    std::string bits;
    for (int k = 0; k < 16; ++k) bits += GlyphMask(shot, k) == zero ? '0' : '1';
    return bits;
}

std::string BitColourMismatches(const Shot& shot) {
    const Rgb runs[4] = {Black, {0, 0, 255}, {0, 128, 0}, {255, 0, 0}};
    std::string out;
    for (int k = 0; k < 16; ++k) {
        int own = 0, foreign = 0;
        for (int y = 0; y < ui::editBits.h; ++y)
            for (int x = 0; x < 11; ++x) {
                const Rgb p = shot.At(ui::editBits.x + 11 * k + x, ui::editBits.y + y);
                if (p == RunColour(k)) ++own;
                else
                    for (const Rgb& run : runs) foreign += p == run;
            }
        // Background and blended edge pixels count for neither side, so a character needs at least
        // one pixel of its exact colour and none of another run's.
        if (own == 0 || foreign > 0)
            out += "\n  bit character " + std::to_string(k) + ": " + std::to_string(own) + " pixels of " +
                   RunColour(k).Text() + ", " + std::to_string(foreign) + " of another run's colour";
    }
    return out;
}
