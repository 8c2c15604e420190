#pragma once
// The main window. Declared once here; its handlers and operations are
// defined in the folder of their subsystem:
//   app/Components.cpp       the component table, FormCreate
//   canvas/CanvasMethods.cpp the drawing primitives on the canvas
//   colour/DrawColour.cpp    DrawColour, GetBit
//   data/Loading.cpp         word access, LoadFile, btnLoadClick, chkLittleClick
//   data/Saving.cpp          SaveFile, Save, Save As, Export BIN/TPL
//   views/Browser.cpp        DrawBrowser and the browser's handlers
//   views/PalettePanel.cpp   ClearPalette, DrawPalette, DrawRGB, selection, brightness
//   views/PaletteAddress.cpp LoadPalette, address and length fields, "Load"
//   edit/EditCommands.cpp    level picker, colour dialog, bits, Copy ... Reverse
//   edit/ReadListing.cpp     btnASMClick
//   anim/Animation.cpp       the colour-cycling preview
#include <QFrame>
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/BitsField.h"
#include "platform/CanvasImage.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"
#include "core/palette/WordEdits.h"

class TForm1 : public QWidget {
public:
    TForm1();
    ~TForm1() override;

    // Components, in stacking order.
    TCanvasImage* imgMain;
    TPaintArea* areaPal;
    TPaintArea* areaRGB;
    TLabel* lblLength;
    TLabel* lblBrowser;
    TLabel* lblBrowserMouse;
    TPaintArea* areaBrowserOut;
    TPaintArea* areaBrowser;
    QFrame* Bevel2;
    TLabel* lblBrightness;
    TLabel* lblAnimation;
    TPaintArea* areaAnimation;
    TCheckBox* chkInvalid;
    TButton* btnCopy;
    TButton* btnPaste;
    TButton* btnGradient;
    TButton* btnLoad;
    TButton* btnSave;
    TButton* btnSaveAs;
    TComboBox* menuLength;
    TLabeledEdit* editAddress;
    TMemo* memoASM;
    TEdit* editLength;
    TButton* btnReload;
    TButton* btnColour;
    TScrollBar* barBrowser;
    TButton* btnSwap;
    TButton* btnReverse;
    TButton* btnASM;
    TBitsField* editBits;
    TComboBox* menuBrightness;
    TCheckBox* chkLittle;
    TButton* btnExBIN;
    TButton* btnExTPL;
    TComboBox* menuAnimation;
    TLabeledEdit* editAnimation;
    TButton* btnPlay;
    TOpenDialog dlgOpen;
    TColorDialog dlgColour;
    TSaveDialog dlgSave;
    TSaveDialog dlgSaveTPL;
    TTimer timerAnimation;

    // Handlers.
    void FormCreate(QObject* Sender);
    void btnLoadClick(QObject* Sender);
    void chkLittleClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);
    void btnSaveAsClick(QObject* Sender);
    void btnExBINClick(QObject* Sender);
    void btnExTPLClick(QObject* Sender);
    void chkInvalidClick(QObject* Sender);
    void barBrowserChange(QObject* Sender);
    void areaBrowserMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void areaBrowserOutMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void areaPalMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void areaPalMouseUp(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void menuBrightnessChange(QObject* Sender);
    void areaBrowserMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void menuLengthChange(QObject* Sender);
    void editLengthKeyPress(QObject* Sender, char16_t& Key);
    void editLengthChange(QObject* Sender);
    void editAddressKeyPress(QObject* Sender, char16_t& Key);
    void editAddressChange(QObject* Sender);
    void btnReloadClick(QObject* Sender);
    void areaRGBMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void btnColourClick(QObject* Sender);
    void btnCopyClick(QObject* Sender);
    void btnPasteClick(QObject* Sender);
    void btnGradientClick(QObject* Sender);
    void btnSwapClick(QObject* Sender);
    void btnReverseClick(QObject* Sender);
    void editBitsMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void btnASMClick(QObject* Sender);
    void btnPlayClick(QObject* Sender);
    void timerAnimationTimer(QObject* Sender);
    void editAnimationKeyPress(QObject* Sender, char16_t& Key);

    // Operations (public so that tests and benchmarks can drive them).
    // False when the path names no file: then nothing was read.
    bool LoadFile(const QString& path);
    std::uint16_t ReadWord(std::int32_t a) const;
    std::uint16_t GetColour(std::int32_t i) const;
    WordRange SetColour(std::uint16_t w, std::int32_t i);
    // The palette's entries first .. first + count - 1.
    std::vector<std::uint16_t> PaletteWords(std::int32_t first, std::int32_t count) const;
    // Every edit of colour words: the words written from palette entry first
    // on. Returns the byte range written (words past the file's end are not).
    WordRange WritePaletteWords(std::int32_t first, std::span<const std::uint16_t> words);
    void SwapBytes();
    // loadedFile: "Save Changes", which writes only over the kind of file loaded.
    void SaveFile(const QString& path, bool loadedFile = false);

    std::uint8_t GetBit(std::uint32_t value, std::uint8_t n) const;
    void DrawColour(std::uint16_t word, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    void DrawHLine(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int32_t length);
    void DrawVLine(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int32_t length);
    void FillRect(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height);
    void DrawFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height);
    void DrawFrames(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::int32_t count);
    void ClearCanvas(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void ClearBrowser();
    // An area of the window, or a rectangle, back to the background colour.
    void ClearArea(const QWidget* area);
    void ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void DrawInvalid(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Asks imgMain to show the changed canvas at once.
    void RepaintCanvas();

    void DrawBrowser();
    void ClearPalette();
    void DrawPalette();
    void DrawRGB();
    void LoadPalette();
    // The listing and the bit display as they are with no palette.
    void ResetPanelControls();

private:
    void CreateComponents();
    void ConnectHandlers();
};
