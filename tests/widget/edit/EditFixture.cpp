/*
 * Drives the form through clicks, keys and signals, then reads the outcome from State, the word
 * accessors and the raw canvas. OpenPalette loads first, because a load drops the palette, and
 * sets the length before the reload that uses it. Take and SameSnapshot show whether a command
 * changed anything, while Scribble plants marks that a redraw would cover. The pixel helpers share
 * one geometry: swatches of 25 by 40, 16 to a row, and browser cells of 16 by 16, 32 to a row.
 */
#include "EditFixture.h"

#include <QTest>
#include <cstring>

std::vector<std::uint8_t> BytesOf(const Words& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        // 0x0ACE becomes 0A CE whatever the byte order of the machine.
        bytes.push_back(std::uint8_t(w >> 8));
        bytes.push_back(std::uint8_t(w & 0xFF));
    }
    return bytes;
}

::testing::AssertionResult SameSnapshot(const Snapshot& a, const Snapshot& b) {
    const std::pair<const char*, bool> parts[] = {
        {"FileData", a.fileData == b.fileData},
        {"CopyData", a.copyData == b.copyData},
        {"canvas", a.canvas == b.canvas},
        {"FileWords", a.fileWords == b.fileWords},
        {"PalAddress", a.palAddress == b.palAddress},
        {"PalLength", a.palLength == b.palLength},
        {"SelFirst", a.selFirst == b.selFirst},
        {"SelLast", a.selLast == b.selLast},
        {"FileName", a.fileName == b.fileName},
        {"caption", a.caption == b.caption},
        {"listing", a.listing == b.listing},
        {"bit display", a.bits == b.bits},
        {"bit display enabled", a.bitsEnabled == b.bitsEnabled},
    };
    // Only the first difference is named, in the order of the table, and the buffers' contents are
    // not printed.
    for (auto [name, same] : parts)
        if (!same) return ::testing::AssertionFailure() << name << " changed";
    return ::testing::AssertionSuccess();
}

void EditTest::ChooseLength(int length) {
    form->menuLength->setCurrentIndex(5);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is sent by hand.
    emit form->menuLength->activated(5);
    form->editLength->clear();
    QTest::keyClicks(form->editLength, QString::number(length));
}

void EditTest::TakePaletteAt(int address) {
    form->editAddress->clear();
    // The address is typed in hexadecimal with a leading dollar sign: 26 becomes $1A.
    QTest::keyClicks(form->editAddress, u'$' + QString::number(address, 16).toUpper());
    form->btnReload->click();
}

void EditTest::OpenPalette(const Words& fileWords, int length, int address, const std::string& name) {
    LoadThroughButton(WriteFixture(name, BytesOf(fileWords)));
    ChooseLength(length);
    TakePaletteAt(address);
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that must not
    // go on has to ask HasFatalFailure.
    ASSERT_EQ(State.PalLength, length);
    ASSERT_EQ(State.PalAddress, address);
}

void EditTest::SelectSwatches(int first, int last) {
    const QPoint a = SwatchCentre(first), b = SwatchCentre(last);
    // first may be greater than last, as in a drag to the left; the checks expect the state to
    // hold the two in rising order.
    PressAt(form->areaPal, a.x(), a.y());
    ReleaseAt(form->areaPal, b.x(), b.y());
    ASSERT_EQ(State.SelFirst, std::min(first, last));
    ASSERT_EQ(State.SelLast, std::max(first, last));
}

void EditTest::TypeListing(const QString& text) {
    form->memoASM->setFocus();
    form->memoASM->selectAll();
    QTest::keyClick(form->memoASM, Qt::Key_Delete);
    form->memoASM->insertPlainText(text);
}

Words EditTest::Palette() const {
    Words words;
    for (std::int32_t i = 0; i < State.PalLength; ++i) words.push_back(form->GetColour(i));
    return words;
}

Words EditTest::AllWords() const {
    Words words;
    // Stops before an odd last byte, and makes no pass over an empty buffer. The size is cast to
    // signed to match the offset.
    for (std::int32_t a = 0; a + 2 <= std::int32_t(State.FileData.size()); a += 2) words.push_back(form->ReadWord(a));
    return words;
}

RGB EditTest::SwatchPixel(int i) const {
    const QPoint c = SwatchCentre(i);
    return CanvasPixel(form->areaPal->x() + c.x(), form->areaPal->y() + c.y());
}

RGB EditTest::BrowserPixel(int a, int row) const {
    // Turns a byte offset into a cell number: with the top at 0, byte 66 is cell 33, which is
    // column 1 of row 1.
    const int i = (a - State.BrowserTop) / 2;
    return CanvasPixel(form->areaBrowser->x() + 16 * (i % 32) + 8, form->areaBrowser->y() + 16 * (i / 32) + row);
}

Snapshot EditTest::Take() const {
    Snapshot s;
    s.fileData.assign(State.FileData.begin(), State.FileData.end());
    s.copyData.assign(State.CopyData.begin(), State.CopyData.end());
    const CanvasSurface& c = State.Canvas;
    for (int y = 0; y < c.ClientH; ++y) {
        const std::uint8_t* row = c.CanvasBits + y * c.CanvasStride;
        s.canvas.insert(s.canvas.end(), row, row + 4 * c.ClientW);
    }
    s.fileWords = State.FileWords;
    s.palAddress = State.PalAddress;
    s.palLength = State.PalLength;
    s.selFirst = State.SelFirst;
    s.selLast = State.SelLast;
    s.fileName = State.FileName;
    s.caption = form->windowTitle();
    s.listing = form->memoASM->toPlainText();
    s.bits = form->editBits->Text();
    s.bitsEnabled = form->editBits->isEnabled();
    return s;
}

namespace {
// A redraw is noticed only when it puts other bytes over these, so the mark has to differ from
// what the form draws there.
constexpr std::uint8_t Mark[4] = {0x13, 0x57, 0x9B, 0xFF};
std::uint8_t* PixelAt(int x, int y) { return State.Canvas.CanvasBits + y * State.Canvas.CanvasStride + 4 * x; }
// The same point as SwatchCentre, moved to canvas coordinates: swatch 17 gives (37, 60) from the
// corner of areaPal.
std::uint8_t* SwatchPoint(const TForm1& form, int swatch) {
    return PixelAt(form.areaPal->x() + 25 * (swatch % 16) + 12, form.areaPal->y() + 40 * (swatch / 16) + 20);
}
// The address must be one the grid shows, from BrowserTop up to 2047 bytes beyond it; otherwise
// the point falls outside the browser.
std::uint8_t* BrowserPoint(const TForm1& form, int address) {
    const int i = (address - State.BrowserTop) / 2;
    return PixelAt(form.areaBrowser->x() + 16 * (i % 32) + 8, form.areaBrowser->y() + 16 * (i / 32) + 8);
}
}  // namespace

void EditTest::Scribble(int swatch, int browserAddress) {
    // Writes to the canvas memory directly and asks for no repaint, so a mark disappears only if
    // something draws there.
    std::memcpy(SwatchPoint(*form, swatch), Mark, 4);
    std::memcpy(BrowserPoint(*form, browserAddress), Mark, 4);
}

bool EditTest::SwatchScribbled(int swatch) const { return std::memcmp(SwatchPoint(*form, swatch), Mark, 4) == 0; }

bool EditTest::BrowserScribbled(int address) const { return std::memcmp(BrowserPoint(*form, address), Mark, 4) == 0; }
