// Selecting colours with the mouse on the swatches: a left press sets the
// first colour, the release (of any button, wherever the pointer went after
// the press) the last one; the frames follow.
#include "PaletteSteps.h"

namespace {

using rows::PrintTo;

// One press and release, at positions relative to areaPal.
struct Gesture {
    Qt::MouseButton button;
    QPoint press, release;
};

Gesture Left(int from, int to) { return {Qt::LeftButton, InSwatch(from), InSwatch(to)}; }
Gesture LeftTo(int from, QPoint release) { return {Qt::LeftButton, InSwatch(from), release}; }
Gesture Right(int at) { return {Qt::RightButton, InSwatch(at), InSwatch(at)}; }
Gesture Middle(int at) { return {Qt::MiddleButton, InSwatch(at), InSwatch(at)}; }

struct SelectionCase {
    const char* name;
    int length;
    std::vector<Gesture> gestures;
    int first, last;
};

// areaPal is 400 x 160; positions outside it still count after a left press.
const SelectionCase SelectionCases[] = {
    {"PressFiveReleaseTwo", 20, {Left(5, 2)}, 2, 5},
    {"PressTwoReleaseFive", 20, {Left(2, 5)}, 2, 5},
    {"ReleaseOnPress", 20, {Left(7, 7)}, 7, 7},
    {"ReleaseThirtyLeftIsMinusOne", 20, {LeftTo(4, {-30, 20})}, 4, 4},
    {"ReleaseTenLeftIsColumnZero", 20, {LeftTo(4, {-10, 20})}, 0, 4},
    {"ReleaseTenRightRunsOnTo16", 20, {LeftTo(4, {410, 20})}, 4, 16},
    {"ReleaseRightOfLastRowIsPastEnd", 64, {LeftTo(4, {410, 140})}, 4, 4},
    {"ReleaseJustAboveIsRowZero", 20, {LeftTo(4, {187, -10})}, 4, 7},
    {"ReleaseFarAboveIsNegative", 20, {LeftTo(4, {187, -50})}, 4, 4},
    {"ReleaseUpLeftIsNegative", 20, {LeftTo(4, {-60, -60})}, 4, 4},
    {"ReleaseBelowIsPastEnd", 64, {LeftTo(4, {187, 170})}, 4, 4},
    {"ReleaseOnEmptyPosition", 20, {LeftTo(4, InSwatch(25))}, 4, 4},
    {"RightClickMovesLast", 20, {Left(2, 5), Right(9)}, 2, 9},
    {"RightClickBeforeFirstSwaps", 20, {Left(2, 5), Right(9), Right(0)}, 0, 2},
    {"MiddleClickMovesLast", 20, {Left(2, 5), Middle(3)}, 2, 3},
    {"RightClickOnEmptyPosition", 20, {Left(2, 5), Right(30)}, 2, 5},
    {"LeftPressAfterLastColourKeepsFirst", 10, {Left(3, 7), Left(12, 12)}, 3, 3},
};

class PaletteSelectionTest : public PaletteTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(PaletteSelectionTest, PressAndReleaseSetTheRange) {
    const SelectionCase& c = GetParam();
    LoadWords(ValidWords(c.length));
    ClickCell(0);
    ASSERT_EQ(State.PalLength, c.length);
    for (const Gesture& g : c.gestures) {
        PressAt(form->areaPal, g.press.x(), g.press.y(), g.button);
        ReleaseAt(form->areaPal, g.release.x(), g.release.y(), g.button);
    }
    EXPECT_EQ(State.SelFirst, c.first);
    EXPECT_EQ(State.SelLast, c.last);
    EXPECT_EQ(form->memoASM->textCursor().selectedText(), ListedWord(form->GetColour(c.first)));
}

INSTANTIATE_TEST_SUITE_P(Gestures, PaletteSelectionTest, testing::ValuesIn(SelectionCases), rows::ByName());

// Frames mark the two ends only: black and white on the first, red and
// yellow on the last, nothing between; a new range leaves no old frame.
TEST_F(PaletteTest, FramesMarkFirstAndLastOnly) {
    const std::vector<std::uint16_t> words = ValidWords(20);
    LoadWords(words);
    ClickCell(0);
    DragSwatches(9, 11);
    DragSwatches(5, 2);
    ASSERT_EQ(State.SelFirst, 2);
    ASSERT_EQ(State.SelLast, 5);
    auto edge = [&](int i, QPoint d) { return CanvasAt(SwatchCorner(*form, i) + d); };
    EXPECT_EQ(edge(2, {0, 0}), (RGB{0, 0, 0}));
    EXPECT_EQ(edge(2, {24, 39}), (RGB{0, 0, 0}));
    EXPECT_EQ(edge(2, {1, 1}), (RGB{255, 255, 255}));
    EXPECT_EQ(edge(2, {23, 38}), (RGB{255, 255, 255}));
    EXPECT_EQ(edge(5, {0, 0}), (RGB{255, 0, 0}));
    EXPECT_EQ(edge(5, {24, 39}), (RGB{255, 0, 0}));
    EXPECT_EQ(edge(5, {1, 1}), (RGB{255, 255, 0}));
    EXPECT_EQ(edge(5, {23, 38}), (RGB{255, 255, 0}));
    for (int i : {0, 1, 3, 4, 6, 9, 11, 19}) {
        const RGB fill = DisplayRGB(words[i], 0);
        EXPECT_EQ(FirstOther(QRect(SwatchCorner(*form, i), QSize(25, 40)), fill), "") << "swatch " << i;
    }
    for (int i : {2, 5}) {
        const RGB fill = DisplayRGB(words[i], 0);
        EXPECT_EQ(FirstOther(QRect(SwatchCorner(*form, i) + QPoint(2, 2), QSize(21, 36)), fill), "") << "swatch " << i;
    }
}

// With no palette the swatch area takes no selection and draws nothing.
TEST_F(PaletteTest, PressWithoutPaletteDoesNothing) {
    LoadWords(ValidWords(20));
    DragSwatches(1, 3);
    ClickAt(form->areaPal, InSwatch(2).x(), InSwatch(2).y(), Qt::RightButton);
    EXPECT_EQ(State.SelFirst, 0);
    EXPECT_EQ(State.SelLast, 0);
    EXPECT_EQ(FirstOther(form->areaPal->geometry(), Background), "");
    EXPECT_EQ(FirstOther(form->areaRGB->geometry(), Background), "");
    EXPECT_TRUE(form->memoASM->toPlainText().isEmpty());
    EXPECT_FALSE(form->editBits->isEnabled());
}

}  // namespace
