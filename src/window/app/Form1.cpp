/*
 * Builds the main window and routes the events of its controls to TForm1's handler methods. The
 * constructor runs CreateComponents first, because ConnectHandlers and FormCreate both use the
 * component pointers it fills. FormCreate then makes the canvas in the shared State, which the
 * drawing methods write to. From then on a control calls its stored callback, which calls the
 * handler with that control as Sender.
 */
#include "window/app/Form1.h"

#include <QIcon>

#include "window/app/Generic.h"
#include "core/layout/Geometry.h"

// The icon is a resource of the window's static library, which the linker
// takes into a program only when something names it.
static void LoadResources() { Q_INIT_RESOURCE(resources); }

TForm1::TForm1() : QWidget(nullptr) {
    LoadResources();
    setWindowTitle(AppCaption);
    setWindowIcon(QIcon(QStringLiteral(":/cromlet.png")));
    // The component rectangles are fixed pixel positions, and FormCreate sizes the canvas from the
    // window, so the size must be set before it runs. The width of 953 is the right edge of
    // areaBrowserOut, 400 + 553.
    setFixedSize(953, 657);
    move(192, 124);
    CreateComponents();
    ConnectHandlers();
    FormCreate(this);
}

// Stops the ticks before the members and child widgets that the timer's handler uses are
// destroyed.
TForm1::~TForm1() { timerAnimation.SetEnabled(false); }

// The canvas has to exist before the two clearing calls, which draw on it.
void TForm1::FormCreate(QObject*) {
    State.Canvas = imgMain->CreateCanvas(width(), height());
    ClearCanvas(Background.red, Background.green, Background.blue);
    ClearBrowser();
    State.FileName.clear();
}

namespace {
using Click = void (TForm1::*)(QObject*);
using Mouse = void (TForm1::*)(QObject*, TMouseButton, Qt::KeyboardModifiers, int, int);
using Move = void (TForm1::*)(QObject*, Qt::KeyboardModifiers, int, int);
using Key = void (TForm1::*)(QObject*, char16_t&);
}  // namespace

// Each control event calls exactly one handler.
void TForm1::ConnectHandlers() {
    const std::pair<TButton*, Click> clicks[] = {
        {btnLoad, &TForm1::btnLoadClick},     {btnSave, &TForm1::btnSaveClick},
        {btnSaveAs, &TForm1::btnSaveAsClick}, {btnExBIN, &TForm1::btnExBINClick},
        {btnExTPL, &TForm1::btnExTPLClick},   {btnReload, &TForm1::btnReloadClick},
        {btnColour, &TForm1::btnColourClick}, {btnCopy, &TForm1::btnCopyClick},
        {btnPaste, &TForm1::btnPasteClick},   {btnGradient, &TForm1::btnGradientClick},
        {btnSwap, &TForm1::btnSwapClick},     {btnReverse, &TForm1::btnReverseClick},
        {btnASM, &TForm1::btnASMClick},       {btnPlay, &TForm1::btnPlayClick},
    };
    // The control and handler are captured by value, since the loop variables and the table are
    // gone when the event comes. The form is captured as a pointer and must outlive the callback.
    for (auto [button, handler] : clicks) button->OnClick = [this, button, handler] { (this->*handler)(button); };
    const std::pair<TCheckBox*, Click> ticks[] = {{chkLittle, &TForm1::chkLittleClick},
                                                  {chkInvalid, &TForm1::chkInvalidClick}};
    for (auto [box, handler] : ticks) box->OnClick = [this, box, handler] { (this->*handler)(box); };
    barBrowser->OnChange = [this] { barBrowserChange(barBrowser); };

    // menuAnimation is not listed: timerAnimationTimer reads its index at each tick, so a new
    // width shows without an event.
    const std::pair<TComboBox*, Click> lists[] = {{menuBrightness, &TForm1::menuBrightnessChange},
                                                  {menuLength, &TForm1::menuLengthChange}};
    for (auto [list, handler] : lists) list->OnChange = [this, list, handler] { (this->*handler)(list); };

    const std::pair<TPaintArea*, Mouse> downs[] = {{areaPal, &TForm1::areaPalMouseDown},
                                                   {areaBrowser, &TForm1::areaBrowserMouseDown},
                                                   {areaRGB, &TForm1::areaRGBMouseDown}};
    for (auto [area, handler] : downs)
        area->OnMouseDown = [this, area, handler](TMouseButton b, Qt::KeyboardModifiers s, int x, int y) {
            (this->*handler)(area, b, s, x, y);
        };
    // Ends the selection that areaPalMouseDown began; the other areas act on the press alone.
    areaPal->OnMouseUp = [this](TMouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        areaPalMouseUp(areaPal, b, s, x, y);
    };
    editBits->OnMouseDown = [this](TMouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        editBitsMouseDown(editBits, b, s, x, y);
    };

    // areaBrowserOut surrounds the grid, so a pointer leaving it normally crosses that area, and
    // the address label goes back to "x".
    const std::pair<TPaintArea*, Move> moves[] = {{areaBrowser, &TForm1::areaBrowserMouseMove},
                                                  {areaBrowserOut, &TForm1::areaBrowserOutMouseMove}};
    for (auto [area, handler] : moves) {
        area->OnMouseMove = [this, area, handler](Qt::KeyboardModifiers s, int x, int y) {
            (this->*handler)(area, s, x, y);
        };
        area->TrackMoves();
    }

    // The key is passed by reference so that a handler can change it: editAnimationKeyPress sets
    // it to 0 when it refuses a character.
    const std::pair<TEdit*, Key> keys[] = {{editLength, &TForm1::editLengthKeyPress},
                                           {editAddress, &TForm1::editAddressKeyPress},
                                           {editAnimation, &TForm1::editAnimationKeyPress}};
    for (auto [edit, handler] : keys)
        edit->OnKeyPress = [this, edit, handler](char16_t& k) { (this->*handler)(edit, k); };
    // editAnimation has no change handler, as btnPlayClick reads its text when the preview starts.
    editLength->OnChange = [this] { editLengthChange(editLength); };
    editAddress->OnChange = [this] { editAddressChange(editAddress); };

    // The timer is no control, so there is no Sender to pass; the handler ignores that argument.
    timerAnimation.OnTimer = [this] { timerAnimationTimer(nullptr); };
}
