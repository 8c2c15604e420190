// Choosing the palette: its length from the length list ("Auto", the fixed
// lengths, "Other") always cut at the end of the data; addresses that are
// odd, negative or past the end; browser clicks and "Load" with and without
// data.
#include <QClipboard>
#include <QGuiApplication>

#include "PaletteSteps.h"

namespace {

using rows::PrintTo;

class PaletteAddressTest : public PaletteTest {
protected:
    // No palette: nothing drawn, no listing, the bits reset and off.
    void ExpectCleared() {
        EXPECT_EQ(State.PalLength, 0);
        EXPECT_TRUE(form->memoASM->toPlainText().isEmpty());
        EXPECT_EQ(form->editBits->Text(), "0000000000000000");
        EXPECT_FALSE(form->editBits->isEnabled());
        EXPECT_EQ(FirstOther(form->areaPal->geometry(), Background), "");
        EXPECT_EQ(FirstOther(form->areaRGB->geometry(), Background), "");
    }
    // The panel shows n colours: n swatches, n listed words.
    void ExpectShown(int n) {
        ASSERT_EQ(State.PalLength, n);
        QStringList listed;
        for (const QString& line : form->memoASM->Lines()) listed += line.mid(5).split(u',');
        EXPECT_EQ(listed.size(), n);
        const RGB last = DisplayRGB(form->GetColour(n - 1), 0);
        EXPECT_EQ(CanvasAt(SwatchCorner(*form, n - 1) + QPoint(12, 20)), last);
        if (n < 64) EXPECT_EQ(CanvasAt(SwatchCorner(*form, n) + QPoint(12, 20)), Background);
    }
};

std::vector<std::uint16_t> Then(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct LengthCase {
    const char* name;
    std::vector<std::uint16_t> words;
    const char* address;
    int lengthItem;
    const char* lengthText;  // typed, or pasted when it starts with '-'
    int expected;
    const char* lengthTextAfter;
};

const std::vector<std::uint16_t> Hundred = ValidWords(100);

const LengthCase LengthCases[] = {
    {"AutoFirstWordInvalid", Then({0xF000}, ValidWords(9)), "0", LengthAuto, "", 1, ""},
    {"AutoSeventyValid", ValidWords(70), "0", LengthAuto, "", 64, ""},
    {"AutoTenValidThenInvalid", Then(ValidWords(10), {0x1000, 0x0222}), "0", LengthAuto, "", 10, ""},
    {"AutoThreeValidToTheEnd", ValidWords(8), "10", LengthAuto, "", 3, ""},
    {"AutoNothingLeft", ValidWords(8), "16", LengthAuto, "", 0, ""},
    {"Fixed64TwentyLeft", ValidWords(30), "$14", Length64, "", 20, ""},
    {"Fixed16OfHundred", Hundred, "0", Length16, "", 16, ""},
    {"Fixed32OfHundred", Hundred, "$4", Length32, "", 32, ""},
    {"Fixed48OfHundred", Hundred, "0", Length48, "", 48, ""},
    {"OtherZero", Hundred, "0", LengthOther, "0", 1, "0"},
    {"OtherHundred", Hundred, "0", LengthOther, "100", 64, "100"},
    {"OtherHex20", Hundred, "0", LengthOther, "$20", 32, "$20"},
    {"OtherEmpty", Hundred, "0", LengthOther, "", 1, "1"},
    {"OtherDollar", Hundred, "0", LengthOther, "$", 1, "1"},
    {"OtherPastedMinusFive", Hundred, "0", LengthOther, "-5", 1, "-5"},
    {"OtherCutAtTheEnd", ValidWords(5), "2", LengthOther, "$40", 4, "$40"},
};

class PaletteLengthTest : public PaletteAddressTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(PaletteLengthTest, TakesTheChosenLengthCutAtTheEnd) {
    const LengthCase& c = GetParam();
    LoadWords(c.words);
    PickItem(form->menuLength, c.lengthItem);
    if (c.lengthItem == LengthOther) {
        form->editLength->clear();
        const QString text = QString::fromLatin1(c.lengthText);
        if (text.startsWith(u'-')) {
            QGuiApplication::clipboard()->setText(text);
            form->editLength->paste();
        } else {
            QTest::keyClicks(form->editLength, text);
        }
    }
    TypeAddressAndLoad(QString::fromLatin1(c.address));
    if (c.expected == 0) ExpectCleared();
    else ExpectShown(c.expected);
    if (c.lengthItem == LengthOther) EXPECT_EQ(form->editLength->text(), c.lengthTextAfter);
    EXPECT_EQ(State.SelFirst, 0);
    EXPECT_EQ(State.SelLast, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PaletteLengthTest, testing::ValuesIn(LengthCases), rows::ByName());

// The list only shows or hides the length field; the next click applies it.
TEST_F(PaletteAddressTest, LengthListShowsFieldButKeepsThePalette) {
    LoadWords(Then(ValidWords(10), {0x1000}));
    ClickCell(0);
    ASSERT_EQ(State.PalLength, 10);
    const QString listing = form->memoASM->toPlainText();
    PickItem(form->menuLength, LengthOther);
    EXPECT_TRUE(form->editLength->isVisible());
    QTest::keyClicks(form->editLength, QStringLiteral("3"));
    PickItem(form->menuLength, Length16);
    EXPECT_FALSE(form->editLength->isVisible());
    PickItem(form->menuLength, LengthOther);
    EXPECT_TRUE(form->editLength->isVisible());
    EXPECT_EQ(form->editLength->text(), "3");
    EXPECT_EQ(State.PalLength, 10);
    EXPECT_EQ(form->memoASM->toPlainText(), listing);
    ClickCell(1);
    EXPECT_EQ(State.PalAddress, 2);
    ExpectShown(3);
}

// In 8 bytes the address 1 has three whole words, bytes 1 to 6.
TEST_F(PaletteAddressTest, OddAddressTakesWholeWordsOnly) {
    LoadBytes({0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E});
    PickItem(form->menuLength, Length64);
    TypeAddressAndLoad(QStringLiteral("1"));
    EXPECT_EQ(State.PalAddress, 1);
    ExpectShown(3);
    EXPECT_EQ(form->memoASM->toPlainText(), "dc.w $0204,$0608,$0A0C");
}

// Addresses outside the data give an empty palette, and nothing of the
// earlier one stays on show.
TEST_F(PaletteAddressTest, AddressOutsideTheDataClearsThePanel) {
    struct Case {
        const char* typed;
        std::int32_t address;
    };
    const Case cases[] = {{"$FFFFFFFF", -1}, {"8", 8}, {"$80000000", INT32_MIN}, {"2147483647", INT32_MAX}};
    LoadWords(ValidWords(4));
    PickItem(form->menuLength, Length64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAddressAndLoad(QStringLiteral("0"));
        ASSERT_EQ(State.PalLength, 4);
        DragSwatches(1, 2);
        TypeAddressAndLoad(QString::fromLatin1(c.typed));
        EXPECT_EQ(State.PalAddress, c.address);
        ExpectCleared();
        DragSwatches(0, 1);
        ExpectCleared();
        EXPECT_EQ(State.SelFirst, 0);
        EXPECT_EQ(State.SelLast, 0);
    }
}

// "Load" turns an empty or lone "$" address into "0" first.
TEST_F(PaletteAddressTest, LoadReadsEmptyOrDollarAsZero) {
    LoadWords(ValidWords(4));
    for (const char* typed : {"", "$"}) {
        TypeAddressAndLoad(QStringLiteral("4"));
        ASSERT_EQ(State.PalAddress, 4);
        TypeAddressAndLoad(QString::fromLatin1(typed));
        EXPECT_EQ(form->editAddress->text(), "0");
        EXPECT_EQ(State.PalAddress, 0);
        ExpectShown(4);
    }
}

TEST_F(PaletteAddressTest, NothingLoadedLoadAndClickDoNothing) {
    for (const char* typed : {"$10", "", "$"}) {
        TypeAddressAndLoad(QString::fromLatin1(typed));
        EXPECT_EQ(form->editAddress->text(), typed);
    }
    ClickCell(0);
    ClickCell(40);
    EXPECT_EQ(form->editAddress->text(), "$");
    EXPECT_EQ(State.PalAddress, 0);
    ExpectCleared();
    EXPECT_EQ(FirstOther(form->areaBrowser->geometry(), Background), "");
}

// A new file leaves the address text; "Load" then takes the address shown.
TEST_F(PaletteAddressTest, AfterNewLoadTheAddressFieldStillCounts) {
    LoadWords(ValidWords(30));
    ClickCell(5);
    EXPECT_EQ(form->editAddress->text(), "$A");
    ASSERT_EQ(State.PalAddress, 10);
    const std::vector<std::uint16_t> second = ValidWords(40, 0x0EEE);
    LoadBytes(WordBytes(second), "second.bin");
    EXPECT_EQ(form->editAddress->text(), "$A");
    EXPECT_EQ(State.PalAddress, 0);
    ExpectCleared();
    form->btnReload->click();
    EXPECT_EQ(State.PalAddress, 10);
    ExpectShown(35);
    EXPECT_EQ(form->memoASM->Lines()[0].mid(5, 5), ListedWord(second[5]));
}

// The browser cell gives the address: its row and column from the top-left
// cell the browser shows.
TEST_F(PaletteAddressTest, BrowserClickTakesTheCellsOffset) {
    LoadWords(ValidWords(3000));
    ClickCell(2 * 32 + 3);
    EXPECT_EQ(form->editAddress->text(), "$86");
    EXPECT_EQ(State.PalAddress, 134);
    form->barBrowser->setValue(1);
    ASSERT_EQ(State.BrowserTop, 64);
    ClickCell(1, Qt::RightButton);
    EXPECT_EQ(form->editAddress->text(), "$42");
    EXPECT_EQ(State.PalAddress, 66);
    ExpectShown(64);
}

// In 5 bytes the cell at offset 4 lies in the data but holds no whole word:
// it takes an empty palette. The next cell lies past the data and is ignored.
TEST_F(PaletteAddressTest, ClickOnUndrawnCellOfOddFile) {
    LoadBytes({0x00, 0x0E, 0x0E, 0x00, 0x22});
    ClickCell(0);
    ExpectShown(2);
    ClickCell(3);
    EXPECT_EQ(form->editAddress->text(), "$0");
    EXPECT_EQ(State.PalAddress, 0);
    ExpectShown(2);
    ClickCell(2);
    EXPECT_EQ(form->editAddress->text(), "$4");
    EXPECT_EQ(State.PalAddress, 4);
    ExpectCleared();
    ClickCell(3);
    EXPECT_EQ(form->editAddress->text(), "$4");
    EXPECT_EQ(State.PalAddress, 4);
}

}  // namespace
