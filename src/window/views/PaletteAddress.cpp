// Choosing the palette: a browser click or an address and "Load", with the
// length counted or chosen, always cut to the words at the address.
#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/text/IntegerText.h"
#include "core/layout/HitTest.h"
#include "core/palette/PaletteLength.h"

namespace {
bool IsIntegerText(const QString& text) {
    std::int32_t value;
    return TryStrToInt(text.toStdString(), value);
}
bool IsBlank(const QString& text) { return IsBlankNumber(text.toStdString()); }
bool IsIntegerTextOrBlank(const QString& text) { return IsBlank(text) || IsIntegerText(text); }

// A blank field is filled with its default before it is read.
std::int32_t ReadField(QLineEdit& field, const QString& fallback) {
    if (IsBlank(field.text())) field.setText(fallback);
    return StrToInt(field.text().toStdString());
}
}  // namespace

void TForm1::areaBrowserMouseDown(QObject*, TMouseButton, Qt::KeyboardModifiers, int X, int Y) {
    const auto address = BrowserPressAddress(State.BrowserTop, X, Y, State.FileData.size());
    if (!address) return;
    State.PalAddress = *address;
    editAddress->setText(QString::fromStdString(AddressText(std::uint32_t(*address))));
    LoadPalette();
}

void TForm1::menuLengthChange(QObject*) {
    editLength->setVisible(LengthChoice(menuLength->currentIndex()) == LengthChoice::Other);
}

void TForm1::editLengthKeyPress(QObject*, char16_t& Key) {
    if (!PassesNumberKey(Key)) Key = 0;
}

void TForm1::editAddressKeyPress(QObject*, char16_t& Key) {
    if (!PassesNumberKey(Key)) Key = 0;
}

void TForm1::editLengthChange(QObject*) {
    if (!IsIntegerTextOrBlank(editLength->text())) editLength->setText(QStringLiteral("0"));
}

// Hex digits typed without "$" get it put in front; anything else that is
// no number becomes "0".
void TForm1::editAddressChange(QObject*) {
    const QString text = editAddress->text();
    if (IsIntegerTextOrBlank(text)) return;
    if (IsIntegerText(u'$' + text)) {
        editAddress->setText(u'$' + text);
        editAddress->setCursorPosition(int(editAddress->text().size()));
    } else {
        editAddress->setText(QStringLiteral("0"));
    }
}

void TForm1::btnReloadClick(QObject*) {
    if (State.FileName.isEmpty()) return;
    State.PalAddress = ReadField(*editAddress, QStringLiteral("0"));
    LoadPalette();
}

void TForm1::LoadPalette() {
    const auto choice = LengthChoice(menuLength->currentIndex());
    std::int32_t typed = 1;
    if (choice == LengthChoice::Other) {
        typed = ReadField(*editLength, QStringLiteral("1"));
    }
    State.PalLength = PaletteLength(State.FileData, State.PalAddress, choice, typed);
    ClearPalette();
    State.SelFirst = State.SelLast = 0;
    if (State.PalLength >= 1) {
        DrawPalette();
    } else {
        // No word at the address: nothing of the earlier palette stays on show.
        RepaintCanvas();
        ResetPanelControls();
    }
}
