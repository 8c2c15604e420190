// The window's fixed layout: every placed component where it belongs,
// which one lies above which, the keyboard order, texts and initial states.
#include <QAbstractButton>
#include <QCheckBox>
#include <QScrollBar>

#include "FormFixture.h"
#include "Printers.h"

namespace {

// One row of the layout. The name is the widget's object name, by which the tests find it;
// windowed puts the row in the upper of the two stacking groups.
struct Placed {
    const char* name;
    QRect rect;
    bool windowed;
};

// In stacking order, lowest first.
const Placed Components[] = {
    {"imgMain", {0, 0, 953, 657}, false},
    {"areaPal", {8, 136, 400, 160}, false},
    {"areaRGB", {8, 336, 240, 90}, false},
    {"lblLength", {192, 8, 33, 13}, false},
    {"lblBrowser", {416, 16, 58, 13}, false},
    {"lblBrowserMouse", {520, 16, 75, 13}, false},
    {"areaBrowserOut", {400, 8, 553, 561}, false},
    {"areaBrowser", {416, 32, 512, 512}, false},
    {"Bevel2", {8, 456, 401, 9}, false},
    {"lblBrightness", {192, 88, 49, 13}, false},
    {"lblAnimation", {8, 472, 77, 13}, false},
    {"areaAnimation", {256, 472, 150, 40}, false},
    {"chkInvalid", {720, 8, 129, 17}, true},
    {"btnCopy", {8, 304, 73, 25}, true},
    {"btnPaste", {88, 304, 73, 25}, true},
    {"btnGradient", {168, 304, 73, 25}, true},
    {"btnLoad", {8, 8, 169, 49}, true},
    {"btnSave", {8, 64, 81, 49}, true},
    {"btnSaveAs", {96, 64, 81, 49}, true},
    {"menuLength", {192, 24, 65, 21}, true},
    {"editAddress", {192, 64, 121, 21}, true},
    {"memoASM", {8, 552, 937, 97}, true},
    {"editLength", {264, 24, 65, 21}, true},
    {"btnReload", {320, 64, 57, 25}, true},
    {"btnColour", {256, 336, 145, 41}, true},
    {"barBrowser", {929, 32, 17, 513}, true},
    {"btnSwap", {248, 304, 73, 25}, true},
    {"btnReverse", {328, 304, 73, 25}, true},
    {"btnASM", {8, 520, 161, 25}, true},
    {"editBits", {8, 432, 185, 17}, true},
    {"menuBrightness", {192, 104, 121, 21}, true},
    {"chkLittle", {856, 8, 89, 17}, true},
    {"btnExBIN", {264, 384, 65, 25}, true},
    {"btnExTPL", {336, 384, 65, 25}, true},
    {"menuAnimation", {8, 488, 97, 21}, true},
    {"editAnimation", {112, 488, 97, 21}, true},
    {"btnPlay", {216, 480, 33, 33}, true},
};

class ComponentsTest : public FormTest {
protected:
    // Searches the whole tree below the form and gives null for an unknown name. A widget nested
    // deeper is found as well, so the parent is checked separately.
    QWidget* Named(const char* name) { return form->findChild<QWidget*>(QString::fromUtf8(name)); }
    // The component of the window that a widget belongs to (a memo's viewport is the memo).
    QWidget* ComponentOf(QWidget* w) {
        while (w && w->parentWidget() != form.get()) w = w->parentWidget();
        // Null when the climb runs out of parents, which happens for a null argument and for the
        // form itself.
        return w;
    }
};

// Labels are sized to their text: the widths in the table below fit the text
// in "MS Sans Serif", so a label's width is its text's in the font standing in for it.
QRect SizedToText(const QLabel* label, QRect designed) {
    // Changes the width alone; the left and top edges and the height stay as the table has them.
    designed.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
    return designed;
}

TEST_F(ComponentsTest, EveryPlacedComponentHasItsRectangle) {
    // Pins the number of rows, 12 without a window and 25 with one. The loops in these tests run
    // over the table, so a lost row would otherwise just go unchecked.
    ASSERT_EQ(std::size(Components), 37u);
    for (const Placed& c : Components) {
        QWidget* w = Named(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // Null for anything but a label, and then the table's rectangle must match exactly.
        auto* label = qobject_cast<QLabel*>(w);
        EXPECT_EQ(w->geometry(), label ? SizedToText(label, c.rect) : c.rect) << c.name;
        EXPECT_EQ(w->parentWidget(), form.get()) << c.name;
    }
    // The captions of the two labelled fields have no row in the table, so they are checked here.
    // Each lies 16 pixels above its field: 48 against 64, and 472 against 488.
    const TLabel* address = form->editAddress->EditLabel;
    const TLabel* delay = form->editAnimation->EditLabel;
    EXPECT_EQ(address->geometry(), SizedToText(address, {192, 48, 109, 13}));
    EXPECT_EQ(delay->geometry(), SizedToText(delay, {112, 472, 62, 13}));
}

TEST_F(ComponentsTest, WindowedControlsLieAboveAreasAndLabelsInTableOrder) {
    std::vector<std::string> expected, actual;
    // Two passes put the rows without a window first and the windowed ones after them, each group
    // in table order.
    for (bool windowed : {false, true})
        for (const Placed& c : Components)
            if (c.windowed == windowed) expected.push_back(c.name);
    // Qt keeps sibling widgets in stacking order in the parent's child list, a later one lying
    // above an earlier one, so the list can stand for what covers what. Children with no row in
    // the table, such as the captions of the labelled fields, are passed over.
    for (QObject* child : form->children())
        for (const Placed& c : Components)
            if (child->objectName() == c.name) actual.push_back(c.name);
    EXPECT_EQ(actual, expected);
}

TEST_F(ComponentsTest, TheUppermostComponentTakesThePointer) {
    // Many points sit on an edge. areaBrowser starts at 416, 32 and is 512 pixels each way, so
    // 927, 543 is its last pixel, while 415 and 928 across or 31 and 544 down already belong to
    // areaBrowserOut around it.
    const std::pair<QPoint, const char*> cases[] = {
        {{416 + 256, 32 + 256}, "areaBrowser"},
        {{416, 32}, "areaBrowser"},
        {{927, 543}, "areaBrowser"},
        {{415, 300}, "areaBrowserOut"},
        {{600, 31}, "areaBrowserOut"},
        {{928, 300}, "areaBrowserOut"},
        {{950, 300}, "areaBrowserOut"},
        {{600, 544}, "areaBrowserOut"},
        {{420, 20}, "areaBrowserOut"},  // over lblBrowser, which lies below
        {{530, 20}, "areaBrowserOut"},  // over lblBrowserMouse
        {{780, 16}, "chkInvalid"},
        {{900, 16}, "chkLittle"},
        {{937, 300}, "barBrowser"},
        {{100, 200}, "areaPal"},
        {{100, 380}, "areaRGB"},
        {{300, 490}, "areaAnimation"},
        {{50, 30}, "btnLoad"},
        {{200, 12}, "lblLength"},
        {{100, 460}, "Bevel2"},
        {{395, 5}, "imgMain"},
        {{300, 600}, "memoASM"},
        {{20, 440}, "editBits"},
    };
    for (const auto& [point, name] : cases) {
        // childAt returns the innermost widget, which for the memo is its viewport, so the result
        // is taken up to the component that sits directly on the form.
        QWidget* w = ComponentOf(form->childAt(point));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name) << point.x() << "," << point.y();
    }
}

TEST_F(ComponentsTest, TabKeyFollowsTheTableOrder) {
    // These are the 25 windowed rows in table order. The hidden editLength and the disabled
    // barBrowser and editBits are among them, because the focus chain keeps widgets that Tab would
    // skip at the moment.
    const QStringList expected = {"chkInvalid", "btnCopy",   "btnPaste",      "btnGradient",    "btnLoad",
                                  "btnSave",    "btnSaveAs", "menuLength",    "editAddress",    "memoASM",
                                  "editLength", "btnReload", "btnColour",     "barBrowser",     "btnSwap",
                                  "btnReverse", "btnASM",    "editBits",      "menuBrightness", "chkLittle",
                                  "btnExBIN",   "btnExTPL",  "menuAnimation", "editAnimation",  "btnPlay"};
    QWidget* first = form->chkInvalid;
    QStringList chain;
    QWidget* w = first;
    do {
        // Leaves out widgets that take no Tab focus and the inner parts of a component, which have
        // places of their own in Qt's chain.
        if ((w->focusPolicy() & Qt::TabFocus) && ComponentOf(w) == w) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first && chain.size() <= 40);
    EXPECT_EQ(chain, expected);

    // Counts the Tab stops from the table as well, so a label or area that began to take focus
    // would be noticed.
    QStringList tabStops;
    for (const Placed& c : Components)
        if (Named(c.name)->focusPolicy() & Qt::TabFocus) tabStops << c.name;
    EXPECT_EQ(tabStops.size(), 25);
}

TEST_F(ComponentsTest, CaptionsAndItems) {
    // Check boxes and push buttons share QAbstractButton, so one table can hold the captions of
    // both.
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {form->chkInvalid, "Show Invalid Palettes"},
        {form->btnCopy, "Copy"},
        {form->btnPaste, "Paste"},
        {form->btnGradient, "Gradient"},
        {form->btnLoad, "Load File or ROM"},
        {form->btnSave, "Save Changes"},
        {form->btnSaveAs, "Save File As..."},
        {form->btnReload, "Load"},
        {form->btnColour, "Advanced Colour Menu..."},
        {form->btnSwap, "Swap"},
        {form->btnReverse, "Reverse"},
        {form->btnASM, "Update ASM Changes to Palette"},
        {form->chkLittle, "Little Endian"},
        {form->btnExBIN, "Export BIN"},
        {form->btnExTPL, "Export TPL"},
        {form->btnPlay, "Play"},
    };
    for (const auto& [button, text] : buttons) EXPECT_EQ(button->text(), text);

    // The last two are the captions attached to the labelled fields, reached through EditLabel.
    const std::pair<TLabel*, const char*> labels[] = {
        {form->lblLength, "Length"},
        {form->lblBrowser, "Top Left: $0"},
        {form->lblBrowserMouse, "Under Mouse: x"},
        {form->lblBrightness, "Brightness"},
        {form->lblAnimation, "Animation Width"},
        {form->editAddress->EditLabel, "Address (add $ for hex)"},
        {form->editAnimation->EditLabel, "Delay (60fps)"},
    };
    for (const auto& [label, text] : labels) EXPECT_EQ(label->text(), text);

    // Collects the entries in list order, so an item that moved fails the comparison as well as
    // one that is missing.
    auto items = [](TComboBox* list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i) all << list->itemText(i);
        return all;
    };
    EXPECT_EQ(items(form->menuLength), (QStringList{"Auto", "$10", "$20", "$30", "$40", "Other"}));
    EXPECT_EQ(items(form->menuBrightness), (QStringList{"Real", "Shadow", "Highlight", "Genecyst"}));
    // The item at index i stands for width i + 1, which is why the animation tests pick item w - 1
    // for width w.
    EXPECT_EQ(items(form->menuAnimation), (QStringList{"1", "2", "3", "4", "5", "6"}));
    for (TComboBox* list : {form->menuLength, form->menuBrightness, form->menuAnimation}) {
        // Each list starts on its first item: "Auto", "Real" and width 1.
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    }
}

TEST_F(ComponentsTest, InitialStates) {
    for (const Placed& c : Components) {
        QWidget* w = Named(c.name);
        // The exceptions to a window that is otherwise fully visible and enabled: one hidden field
        // and two disabled controls.
        const bool hidden = w == form->editLength, disabled = w == form->barBrowser || w == form->editBits;
        // isVisible is true just when the parents are shown too, so this needs the form to be on
        // screen already.
        EXPECT_EQ(w->isVisible(), !hidden) << c.name;
        EXPECT_EQ(w->isEnabled(), !disabled) << c.name;
    }
    EXPECT_FALSE(form->chkInvalid->isChecked());
    EXPECT_FALSE(form->chkLittle->isChecked());
    // A braced list in a range-for needs one element type, so the two labelled fields are cast to
    // their base TEdit.
    for (TEdit* edit :
         {static_cast<TEdit*>(form->editAddress), form->editLength, static_cast<TEdit*>(form->editAnimation)})
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    EXPECT_EQ(form->memoASM->toPlainText(), "");
    // Lines wrap at the memo's width and both scroll bars are off, so long text moves on to a new
    // row instead of sideways.
    EXPECT_EQ(form->memoASM->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->memoASM->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->memoASM->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QScrollBar* bar = form->barBrowser;
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->minimum(), 0);
    // Minimum and maximum are both 0, which leaves the bar no room to move before a file is
    // loaded.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // The steps are set even while the range is empty: 32 positions for a page and 1 for an arrow.
    EXPECT_EQ(bar->pageStep(), 32);
    EXPECT_EQ(bar->singleStep(), 1);

    EXPECT_EQ(form->dlgOpen.FileName, "");
    // The general save dialog starts with no filter or extension, while the TPL one below has both
    // from the beginning.
    EXPECT_EQ(form->dlgSave.Filter, "");
    EXPECT_EQ(form->dlgSave.DefaultExt, "");
    EXPECT_EQ(form->dlgSaveTPL.Filter, "Tile Layer Pro Palette|*.tpl");
    EXPECT_EQ(form->dlgSaveTPL.DefaultExt, "tpl");
    EXPECT_EQ(form->dlgColour.Color, QColor(Qt::black));
    // A Qt line edit shows the text beam by default, so the arrow has to be set on this field
    // explicitly.
    EXPECT_EQ(form->editBits->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
