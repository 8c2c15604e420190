// After a change of colour words the palette panel is drawn first and then
// the browser: when the listing is rewritten the swatch already shows the new
// colour and the browser cell still the old one.
#include <functional>

#include "EditFixture.h"
#include "Printers.h"

namespace {

using rows::PrintTo;

// Declared ahead because the two types need each other: Edit's action takes a RedrawTest, and
// RedrawTest has Edit as its parameter type.
class RedrawTest;

// One way of changing entry 1: the selection to make first, the action itself, and the word that
// entry 1 must hold afterwards. The name becomes part of the test's name.
struct Edit {
    const char* name;
    int selFirst, selLast;
    std::function<void(RedrawTest&)> act;
    std::uint16_t entry1;  // entry 1's word afterwards
};

// The actions in the table are lambdas outside the class, so they reach the form, the scripted
// dialogs and the fixture's helpers through these public members.
class RedrawTest : public EditTest, public ::testing::WithParamInterface<Edit> {
public:
    TForm1& Form() { return *form; }
    ScriptedDialogs& Script() { return dialogs; }
    void Select(int first, int last) { SelectSwatches(first, last); }
    void Type(const QString& text) { TypeListing(text); }
};

// Entry 1 starts at zero and every row ends with another word there, so old and new colour can be
// told apart.
const Words Start{0x0000, 0x0000, 0x0040, 0x0EEE};

// The expected words follow from Start and the place pressed. In the bit display a cell is 11
// pixels wide, so X = 44 is cell 4, which is bit 11, or $0800. Reverse over 0..3 brings entry 2's
// $0040 to entry 1, and the gradient from $0000 to $0EEE puts $0444 there.
const Edit Edits[] = {
    {"LevelPick", 1, 1, [](RedrawTest& t) { ClickAt(t.Form().areaRGB, 239, 89); }, 0x0E00},
    {"ColourDialog", 1, 1,
     [](RedrawTest& t) {
         t.Script().colours.push_back(QColor(255, 0, 0));
         t.Form().btnColour->click();
     },
     0x000E},
    {"BitToggle", 1, 1, [](RedrawTest& t) { ClickAt(t.Form().editBits, 44, 8); }, 0x0800},
    {"Paste", 1, 1,
     [](RedrawTest& t) {
         t.Select(3, 3);
         t.Form().btnCopy->click();
         t.Select(1, 1);
         t.Form().btnPaste->click();
     },
     0x0EEE},
    {"Gradient", 0, 3, [](RedrawTest& t) { t.Form().btnGradient->click(); }, 0x0444},
    {"Swap", 1, 3, [](RedrawTest& t) { t.Form().btnSwap->click(); }, 0x0EEE},
    {"Reverse", 0, 3, [](RedrawTest& t) { t.Form().btnReverse->click(); }, 0x0040},
    {"ReadListing", 0, 0,
     [](RedrawTest& t) {
         t.Type("dc.w $0000,$0E0E");
         t.Form().btnASM->click();
     },
     0x0E0E},
};

TEST_P(RedrawTest, PanelThenBrowserShowTheNewColour) {
    OpenPalette(Start, 4);
    SelectSwatches(GetParam().selFirst, GetParam().selLast);
    std::vector<std::pair<RGB, RGB>> atListing;  // (swatch 1, browser cell 1) as the listing changes
    // Connected after the palette is open and the selection made, so the listing changes of the
    // setup are not recorded. The pixels are read inside the signal, in the middle of the redraw,
    // which is the one moment when panel and browser differ.
    QObject::connect(form->memoASM, &QPlainTextEdit::textChanged, form.get(),
                     [&] { atListing.emplace_back(SwatchPixel(1), BrowserPixel(2)); });
    GetParam().act(*this);
    const RGB now = DisplayRGB(GetParam().entry1, 0), old = DisplayRGB(Start[1], 0);
    EXPECT_EQ(form->GetColour(1), GetParam().entry1);
    EXPECT_EQ(SwatchPixel(1), now);
    EXPECT_EQ(BrowserPixel(2), now);
    // "dc.w $0000," takes eleven characters, so the five from position 11 are entry 1 with its
    // dollar sign.
    EXPECT_EQ(form->memoASM->toPlainText().mid(11, 5),
              QString("$%1").arg(GetParam().entry1, 4, 16, QChar(u'0')).toUpper());
    ASSERT_FALSE(atListing.empty());
    // The last change counts, since an action may change the listing more than once: ReadListing
    // types its text before any word has changed.
    EXPECT_EQ(atListing.back().first, now);
    EXPECT_EQ(atListing.back().second, old) << "the browser was drawn before the panel";
}

// Copy has no row of its own; it serves as the first half of Paste.
INSTANTIATE_TEST_SUITE_P(EveryEditButCopy, RedrawTest, ::testing::ValuesIn(Edits), rows::ByName());

}  // namespace
