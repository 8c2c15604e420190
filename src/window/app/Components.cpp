// The table the window's components are built from: every placed component with its kind (the
// type of its member), rectangle, text and place in the tab order, in
// stacking order (a later row lies above an earlier one).
#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <variant>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "platform/Fonts.h"
#include "core/layout/Geometry.h"

namespace {

// A pointer to a TForm1 member that itself points to a T. It lets the constant table name the
// member to fill before any form exists. A component of a new class also needs its Slot type in
// AnySlot.
template <class T>
using Slot = T* TForm1::*;
using AnySlot =
    std::variant<Slot<TCanvasImage>, Slot<TPaintArea>, Slot<TLabel>, Slot<QFrame>, Slot<TCheckBox>, Slot<TButton>,
                 Slot<TComboBox>, Slot<TLabeledEdit>, Slot<TMemo>, Slot<TEdit>, Slot<TScrollBar>, Slot<TBitsField>>;

struct Component {
    // The alternative held here fixes the class that CreateComponents builds and, through it, the
    // Setup overload that runs.
    AnySlot slot;
    const char* name;
    QRect rect;
    const char* text;             // caption, or the list's items separated by '\n'
    int tab;                      // -1: not in the tab order
    const char* label = nullptr;  // a labelled edit's caption and its rectangle
    QRect labelRect = {};
};

// Row order matters where rectangles overlap: areaBrowser lies wholly within areaBrowserOut, so it
// has to come later to receive its own mouse events. The tab numbers are independent of the row
// order, but each is used once.
const Component Components[] = {
    {&TForm1::imgMain, "imgMain", {0, 0, 57, 57}, "", -1},
    {&TForm1::areaPal, "areaPal", {8, 136, 400, 160}, "", -1},
    {&TForm1::areaRGB, "areaRGB", {8, 336, 240, 90}, "", -1},
    {&TForm1::lblLength, "lblLength", {192, 8, 33, 13}, "Length", -1},
    {&TForm1::lblBrowser, "lblBrowser", {416, 16, 58, 13}, "Top Left: $0", -1},
    {&TForm1::lblBrowserMouse, "lblBrowserMouse", {520, 16, 75, 13}, "Under Mouse: x", -1},
    {&TForm1::areaBrowserOut, "areaBrowserOut", {400, 8, 553, 561}, "", -1},
    {&TForm1::areaBrowser, "areaBrowser", {416, 32, 512, 512}, "", -1},
    {&TForm1::Bevel2, "Bevel2", {8, 456, 401, 9}, "", -1},
    {&TForm1::lblBrightness, "lblBrightness", {192, 88, 49, 13}, "Brightness", -1},
    {&TForm1::lblAnimation, "lblAnimation", {8, 472, 77, 13}, "Animation Width", -1},
    {&TForm1::areaAnimation, "areaAnimation", {256, 472, 150, 40}, "", -1},
    {&TForm1::chkInvalid, "chkInvalid", {720, 8, 129, 17}, "Show Invalid Palettes", 0},
    {&TForm1::btnCopy, "btnCopy", {8, 304, 73, 25}, "Copy", 1},
    {&TForm1::btnPaste, "btnPaste", {88, 304, 73, 25}, "Paste", 2},
    {&TForm1::btnGradient, "btnGradient", {168, 304, 73, 25}, "Gradient", 3},
    {&TForm1::btnLoad, "btnLoad", {8, 8, 169, 49}, "Load File or ROM", 4},
    {&TForm1::btnSave, "btnSave", {8, 64, 81, 49}, "Save Changes", 5},
    {&TForm1::btnSaveAs, "btnSaveAs", {96, 64, 81, 49}, "Save File As...", 6},
    {&TForm1::menuLength, "menuLength", {192, 24, 65, 21}, "Auto\n$10\n$20\n$30\n$40\nOther", 7},
    {&TForm1::editAddress, "editAddress", {192, 64, 121, 21}, "", 8, "Address (add $ for hex)", {192, 48, 109, 13}},
    {&TForm1::memoASM, "memoASM", {8, 552, 937, 97}, "", 9},
    {&TForm1::editLength, "editLength", {264, 24, 65, 21}, "", 10},
    {&TForm1::btnReload, "btnReload", {320, 64, 57, 25}, "Load", 11},
    {&TForm1::btnColour, "btnColour", {256, 336, 145, 41}, "Advanced Colour Menu...", 12},
    {&TForm1::barBrowser, "barBrowser", {929, 32, 17, 513}, "", 13},
    {&TForm1::btnSwap, "btnSwap", {248, 304, 73, 25}, "Swap", 14},
    {&TForm1::btnReverse, "btnReverse", {328, 304, 73, 25}, "Reverse", 15},
    {&TForm1::btnASM, "btnASM", {8, 520, 161, 25}, "Update ASM Changes to Palette", 16},
    {&TForm1::editBits, "editBits", {8, 432, 185, 17}, "0000000000000000", 17},
    {&TForm1::menuBrightness, "menuBrightness", {192, 104, 121, 21}, "Real\nShadow\nHighlight\nGenecyst", 18},
    {&TForm1::chkLittle, "chkLittle", {856, 8, 89, 17}, "Little Endian", 19},
    {&TForm1::btnExBIN, "btnExBIN", {264, 384, 65, 25}, "Export BIN", 20},
    {&TForm1::btnExTPL, "btnExTPL", {336, 384, 65, 25}, "Export TPL", 21},
    {&TForm1::menuAnimation, "menuAnimation", {8, 488, 97, 21}, "1\n2\n3\n4\n5\n6", 22},
    {&TForm1::editAnimation, "editAnimation", {112, 488, 97, 21}, "", 23, "Delay (60fps)", {112, 472, 62, 13}},
    {&TForm1::btnPlay, "btnPlay", {216, 480, 33, 33}, "Play", 24},
};

// Windowed controls always lie above the image areas, labels and the bevel.
template <class T>
constexpr bool IsWindowed = !std::is_same_v<T, TCanvasImage> && !std::is_same_v<T, TPaintArea> &&
                            !std::is_same_v<T, TLabel> && !std::is_same_v<T, QFrame>;

// The Setup overloads apply what is special to one class, after the name and rectangle are set.
// The class is known at compile time, so the compiler picks the overload.
void Setup(TLabel* w, const Component& c) { w->SetCaption(QString::fromUtf8(c.text)); }
void Setup(QFrame* w, const Component&) { w->setFrameStyle(QFrame::Box | QFrame::Sunken); }
void Setup(TCheckBox* w, const Component& c) { w->setText(QString::fromUtf8(c.text)); }
void Setup(TButton* w, const Component& c) { w->setText(QString::fromUtf8(c.text)); }
// The text becomes one item per line, so "Real\nShadow\nHighlight\nGenecyst" gives indices 0 to 3.
// Handlers work with these indices, so reordering the items in the table changes what a choice
// means. Selecting item 0 here calls no TForm1 handler, because ConnectHandlers runs later.
void Setup(TComboBox* w, const Component& c) {
    w->addItems(QString::fromUtf8(c.text).split(u'\n'));
    w->setCurrentIndex(0);
}
// The caption is a label with a rectangle of its own: for editAddress it is at y 48, above the
// field at y 64. The row's text column is not used for this class.
void Setup(TLabeledEdit* w, const Component& c) {
    w->EditLabel->setGeometry(c.labelRect);
    w->EditLabel->SetCaption(QString::fromUtf8(c.label));
}
void Setup(TMemo* w, const Component&) {
    w->setFont(MonoFont(11, false));
    QPalette p = w->palette();
    // Sets the colour in all of the palette's colour groups, so the text stays black when the memo
    // is inactive or disabled too.
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}
// Starts with nothing to scroll. One step is one row of the browser, as barBrowserChange
// multiplies the value by 64 bytes, which is 32 words; a page of 32 steps is the browser's full
// height.
void Setup(TScrollBar* w, const Component&) {
    w->setOrientation(Qt::Vertical);
    w->setRange(0, 0);
    w->setValue(0);
    w->setPageStep(32);
    w->setSingleStep(1);
    w->setEnabled(false);
}
// Disabled until DrawPalette has a selected word to show.
void Setup(TBitsField* w, const Component& c) {
    w->setFont(MonoFont(19, true));
    w->SetText(QString::fromUtf8(c.text));
    w->setEnabled(false);
}
// Catches the classes that need nothing more. For a class derived from one of those above but
// without its own overload, this exact match wins over the conversion to the base, so the base's
// setup would be skipped without an error.
template <class T>
void Setup(T*, const Component&) {}

}  // namespace

// Builds the components in one pass over the table, collecting what needs the whole set: the
// windowed controls to raise and the tab order to chain. The members it fills are plain pointers
// with no value before this, so nothing may use them earlier.
void TForm1::CreateComponents() {
    setFont(UiFont());
    QPalette pal = palette();
    // The button-face colour, the same as the canvas's background.
    pal.setColor(QPalette::Window, QColor(Background.red, Background.green, Background.blue));
    pal.setColor(QPalette::Button, QColor(Background.red, Background.green, Background.blue));
    setPalette(pal);

    std::vector<QWidget*> windowed;
    std::vector<std::pair<int, QWidget*>> tabs;
    for (const Component& c : Components) {
        std::visit(
            [&](auto slot) {
                using T = std::remove_pointer_t<std::remove_reference_t<decltype(this->*slot)>>;
                // The form is the parent, so Qt deletes the component with it. T is the member's
                // type without its reference and pointer, for example TButton for btnCopy.
                T* w = new T(this);
                this->*slot = w;
                w->setObjectName(QString::fromUtf8(c.name));
                w->setGeometry(c.rect);
                Setup(w, c);
                if constexpr (IsWindowed<T>) windowed.push_back(w);
                if (c.tab >= 0) tabs.emplace_back(c.tab, w);
            },
            c.slot);
    }
    // Raising in table order lifts each control above the image areas and labels while the
    // controls keep their order among themselves.
    for (QWidget* w : windowed) w->raise();
    // Sorts by tab number. The numbers are distinct, so the pointers in the pairs never decide the
    // order.
    std::sort(tabs.begin(), tabs.end());
    for (auto& [order, w] : tabs) w->setFocusPolicy(Qt::StrongFocus);
    // Each call puts the second control right after the first, so the chain has to be built from
    // the lowest number up: 25 controls take 24 calls.
    for (size_t i = 1; i < tabs.size(); ++i) setTabOrder(tabs[i - 1].second, tabs[i].second);

    // Hidden at the start but still part of the tab chain; Qt passes over hidden widgets when the
    // user tabs.
    editLength->hide();
    dlgSaveTPL.Filter = QStringLiteral("Tile Layer Pro Palette|*.tpl");
    dlgSaveTPL.DefaultExt = QStringLiteral("tpl");
}
