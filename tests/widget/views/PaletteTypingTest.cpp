// Typing into the address and length fields: only backspace, "$" and hex
// digits get through as typed; keys that type nothing are left alone; after
// every change the text is tidied into a number, an empty text or "$".
#include <QClipboard>
#include <QGuiApplication>

#include "PaletteSteps.h"

namespace {

using rows::PrintTo;

// One key, or a run of characters when text is set.
struct Key {
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
Key Chars(const char* text) { return {QString::fromLatin1(text)}; }
Key Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {QString(), key, modifiers}; }
const Key PasteKeys = Press(Qt::Key_V, Qt::ControlModifier);

struct TypingCase {
    const char* name;
    std::vector<Key> keys;
    const char* text;
    int caret;
};

// The address field: hex digits without "$" get the "$" put in front.
const TypingCase AddressCases[] = {
    {"LetterGetsDollar", {Chars("A")}, "$A", 2},
    {"LowerCaseLetter", {Chars("f")}, "$f", 2},
    {"DecimalStays", {Chars("10")}, "10", 2},
    {"LetterAfterDecimalMakesHex", {Chars("10A")}, "$10A", 4},
    {"DollarAfterDigit", {Chars("1$")}, "0", 1},
    {"LoneDollar", {Chars("$")}, "$", 1},
    {"DroppedLetter", {Chars("G")}, "", 0},
    {"DroppedX", {Chars("x")}, "", 0},
    {"DroppedMinus", {Chars("-")}, "", 0},
    {"DroppedBlank", {Chars(" ")}, "", 0},
    {"DroppedBetweenDigits", {Chars("1G2x3- 4")}, "1234", 4},
    {"DroppedEnter", {Chars("$1F"), Press(Qt::Key_Return), Press(Qt::Key_Enter)}, "$1F", 3},
    {"ZeroXPrefixLosesItsX", {Chars("0x1F")}, "$01F", 4},
    {"EightHexDigits", {Chars("$ABCDEF12")}, "$ABCDEF12", 9},
    {"LeadingZerosDoNotCount", {Chars("$000000001")}, "$000000001", 10},
    {"NineHexDigitsWithDollar", {Chars("$123456789")}, "0", 1},
    {"NineHexDigitsWithoutDollar", {Chars("ABCDEF123")}, "0", 1},
    {"DecimalTooBig", {Chars("2147483648")}, "0", 1},
    {"CtrlVDoesNotPaste", {Chars("1"), PasteKeys}, "1", 1},
    {"CtrlXDoesNotCut",
     {Chars("$12"), Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_X, Qt::ControlModifier)},
     "$12",
     3},
    {"CtrlCDoesNotCopy",
     {Chars("$12"), Press(Qt::Key_Home, Qt::ShiftModifier), Press(Qt::Key_C, Qt::ControlModifier)},
     "$12",
     0},
    {"BackspaceOnce", {Chars("$1F"), Press(Qt::Key_Backspace)}, "$1", 2},
    {"BackspaceToEmpty", {Chars("A"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace)}, "", 0},
    {"ArrowsMoveTheCaret", {Chars("10"), Press(Qt::Key_Left), Press(Qt::Key_Left), Chars("A")}, "$A10", 4},
    {"ArrowBackThenDigit", {Chars("19"), Press(Qt::Key_Left), Chars("5")}, "159", 2},
    {"DeleteDeletes", {Chars("123"), Press(Qt::Key_Home), Press(Qt::Key_Delete)}, "23", 0},
};

// The length field: no "$" is put in front, anything not a number is "0".
const TypingCase LengthCases[] = {
    {"DigitThenLetter", {Chars("1A")}, "0", 1},
    {"LetterAlone", {Chars("A")}, "0", 1},
    {"HexWithDollar", {Chars("$2A")}, "$2A", 3},
    {"Decimal", {Chars("64")}, "64", 2},
    {"DroppedKeys", {Chars("G-x 5")}, "5", 1},
    {"CtrlVDoesNotPaste", {Chars("1"), PasteKeys}, "1", 1},
    {"BackspaceOnce", {Chars("12"), Press(Qt::Key_Backspace)}, "1", 1},
    {"DeleteDeletes", {Chars("12"), Press(Qt::Key_Home), Press(Qt::Key_Delete)}, "2", 0},
};

class PaletteTypingTest : public PaletteTest, public testing::WithParamInterface<TypingCase> {
protected:
    void TypeInto(TEdit* edit) {
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        edit->setFocus();
        for (const Key& k : GetParam().keys) {
            if (!k.text.isEmpty()) QTest::keyClicks(edit, k.text);
            else QTest::keyClick(edit, k.key, k.modifiers);
        }
        EXPECT_EQ(edit->text(), GetParam().text);
        EXPECT_EQ(edit->cursorPosition(), GetParam().caret);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "77");  // no shortcut reached the clipboard
    }
};

class AddressFieldTypingTest : public PaletteTypingTest {};
class LengthFieldTypingTest : public PaletteTypingTest {};

TEST_P(AddressFieldTypingTest, FieldHoldsTidiedText) { TypeInto(form->editAddress); }

TEST_P(LengthFieldTypingTest, FieldHoldsTidiedText) {
    PickItem(form->menuLength, LengthOther);
    TypeInto(form->editLength);
}

INSTANTIATE_TEST_SUITE_P(Keys, AddressFieldTypingTest, testing::ValuesIn(AddressCases), rows::ByName());
INSTANTIATE_TEST_SUITE_P(Keys, LengthFieldTypingTest, testing::ValuesIn(LengthCases), rows::ByName());

// Pasting bypasses the key filter; the change handler still tidies the text.
TEST_F(PaletteTest, PastedTextReachesTheChangeHandler) {
    struct Case {
        bool address;  // else the length field
        const char* pasted;
        const char* text;
    };
    const Case cases[] = {
        {true, "x1F", "x1F"}, {true, "0X1f", "0X1f"}, {true, "-5", "-5"},  {true, " 12", " 12"}, {true, "1F", "$1F"},
        {true, "hello", "0"}, {true, "12 ", "0"},     {false, "-5", "-5"}, {false, "1F", "0"},   {false, "$40", "$40"},
    };
    PickItem(form->menuLength, LengthOther);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        TEdit* edit = c.address ? form->editAddress : form->editLength;
        edit->clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit->paste();
        EXPECT_EQ(edit->text(), c.text);
    }
}

// A hex address typed without "$" is read as hex by "Load".
TEST_F(PaletteTest, TypedLettersMakeAHexAddress) {
    LoadWords(ValidWords(40));
    TypeAddressAndLoad(QStringLiteral("1A"));
    EXPECT_EQ(form->editAddress->text(), "$1A");
    EXPECT_EQ(State.PalAddress, 26);
    EXPECT_EQ(State.PalLength, 27);
}

}  // namespace
