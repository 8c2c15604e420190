#pragma once
// The program's window as a user meets it: where each control lies (client
// coordinates of the fixed layout), the actions on them, and what the views
// should show. The rectangles and cell sizes here are a golden copy, written
// out rather than taken from the program's sources: these tests build
// against no program code, so a changed size in the program fails here
// instead of moving the expectations with it.
#include <cstdint>
#include <string>
#include <vector>

#include "XSession.h"

struct Rect {
    int x, y, w, h;
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

struct Point {
    int x, y;
};

namespace ui {
inline constexpr Rect btnLoad{8, 8, 169, 49};
inline constexpr Rect btnSave{8, 64, 81, 49};
inline constexpr Rect btnSaveAs{96, 64, 81, 49};
inline constexpr Rect menuLength{192, 24, 65, 21};
inline constexpr Rect editLength{264, 24, 65, 21};
inline constexpr Rect editAddress{192, 64, 121, 21};
inline constexpr Rect btnReload{320, 64, 57, 25};
inline constexpr Rect menuBrightness{192, 104, 121, 21};
inline constexpr Rect chkInvalid{720, 8, 129, 17};
inline constexpr Rect chkLittle{856, 8, 89, 17};
inline constexpr Rect lblBrowser{416, 16, 58, 13};
inline constexpr Rect lblLength{192, 8, 33, 13};
inline constexpr Rect lblAddress{192, 48, 109, 13};  // editAddress's label
inline constexpr Rect lblBrightness{192, 88, 49, 13};
inline constexpr Rect barBrowser{929, 32, 17, 513};
inline constexpr Rect btnCopy{8, 304, 73, 25};
inline constexpr Rect btnPaste{88, 304, 73, 25};
inline constexpr Rect btnGradient{168, 304, 73, 25};
inline constexpr Rect btnSwap{248, 304, 73, 25};
inline constexpr Rect btnReverse{328, 304, 73, 25};
inline constexpr Rect btnColour{256, 336, 145, 41};
inline constexpr Rect btnExBIN{264, 384, 65, 25};
inline constexpr Rect btnExTPL{336, 384, 65, 25};
inline constexpr Rect editBits{8, 432, 185, 17};
inline constexpr Rect menuAnimation{8, 488, 97, 21};
inline constexpr Rect editAnimation{112, 488, 97, 21};
inline constexpr Rect btnPlay{216, 480, 33, 33};
inline constexpr Rect btnASM{8, 520, 161, 25};
inline constexpr Rect memoASM{8, 552, 937, 97};
inline constexpr Rect areaAnimation{256, 472, 150, 40};

// Centres of the cells the views draw.
inline Point Cell(int i) { return {416 + 16 * (i % 32) + 8, 32 + 16 * (i / 32) + 8}; }
inline Point Swatch(int i) { return {8 + 25 * (i % 16) + 12, 136 + 40 * (i / 16) + 20}; }
inline Point Level(int row, int level) { return {8 + 30 * level + 15, 336 + 30 * row + 15}; }
inline Point Bit(int character) { return {8 + 11 * character + 5, 432 + 8}; }
inline Point Preview(int k) { return {256 + 25 * k + 12, 472 + 20}; }
}  // namespace ui

// "$" and four upper-case hexadecimal digits, as the listing writes a word.
std::string Hex(std::uint16_t word);
// The listing the palette panel writes, lines separated by "\n".
std::string ListingOf(const std::vector<std::uint16_t>& words);

class Cromlet : public XSession {
public:
    using XSession::XSession;

    // Takes the focus and the pointer off every button, so that controls
    // look the same in screenshots taken at different times.
    void Rest();
    void Press(const Rect& control) { Click(control.CentreX(), control.CentreY()); }
    void ClickAt(Point p, int button = 1) { Click(p.x, p.y, button); }

    // "Load File or ROM" with the path typed into the real open dialog.
    void LoadFile(const std::string& path);
    // Answers the file dialog of that name with a typed path.
    void ChooseFile(const std::string& dialogName, const std::string& path);
    void DragSwatches(int from, int to);
    // Picks item index of a drop-down list with the keyboard, as a user may.
    void Pick(const Rect& list, int index);
    // Replaces a field's text by typing (the fields drop Ctrl+A, so the
    // old text is selected with Home/End).
    void TypeInto(const Rect& field, const std::string& text);
    // Sets the colour in the real colour dialog through its HTML field, OK.
    void PickColour(const std::string& html);
    // The listing field's text through the clipboard, "\n" between lines.
    std::string Listing();

    // Waits until the swatches show these words (and nothing after them).
    Shot WaitForSwatches(const std::vector<std::uint16_t>& words, const std::string& what, Brightness mode = Real);
    // Waits until the browser's cells from cell `first` on show these words.
    Shot WaitForCells(const std::vector<std::uint16_t>& words, const std::string& what, int first = 0,
                      Brightness mode = Real);
};

// What the window looks like once it has finished painting.
QImage SettledImage(XSession& x, const std::string& id);
// The box Qt shows for an error with this text, drawn by the test runner
// itself on the same server in the same style: the program's box must match
// it pixel for pixel.
QImage ReferenceBox(XSession& x, const std::string& title, const std::string& text);
// Waits for the program's error box, tells whether it shows this message,
// and closes it with OK.
bool ErrorBoxShows(XSession& x, const std::string& message);

// What a control looks like in a screenshot.
QImage ControlImage(const Shot& shot, const Rect& control);

std::vector<PixelCheck> SwatchChecks(const std::vector<std::uint16_t>& words, Brightness mode = Real);
std::vector<PixelCheck> CellChecks(const std::vector<std::uint16_t>& words, int first = 0, Brightness mode = Real);
// The level picker's three markers for a word: the marked squares framed in
// the marker colours, one unmarked square of each row showing its level.
std::vector<PixelCheck> MarkerChecks(std::uint16_t word);
// The bits the bit display shows, read from the glyphs' shapes: a cell shaped
// like the first one (bit 15, which is 0 in every word used here) is "0".
std::string BitsShown(const Shot& shot);
// Which characters of the bit display lack their run's colour (black, blue,
// black, green, black, red, black) or show another run's; empty when right.
std::string BitColourMismatches(const Shot& shot);
std::string BitsOf(std::uint16_t word);

// The frames of the first (black/white) and last (red/yellow) selected swatch,
// and no frame on the swatches between them.
std::vector<PixelCheck> SelectionChecks(int first, int last, const std::vector<std::uint16_t>& words);
