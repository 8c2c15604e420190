#pragma once
// Steps a user takes often in tests (picking from a list, choosing a
// palette by address and length), and files read back whole.
#include <QFile>
#include <QString>
#include <QTest>
#include <cstdint>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"

// The user picks an item of a list with the arrow keys; every step is a pick.
inline void PickItem(TComboBox* list, int index) {
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
}

// Items of the length list: "Auto", "$10", "$20", "$30", "$40", "Other".
enum LengthChoice { LengthAuto = 0, Length16 = 1, Length32 = 2, Length48 = 3, Length64 = 4, LengthOther = 5 };

// Types the address into its field and presses "Load".
inline void ChoosePalette(TForm1& form, const QString& address, int lengthChoice) {
    PickItem(form.menuLength, lengthChoice);
    form.editAddress->clear();
    QTest::keyClicks(form.editAddress, address);
    form.btnReload->click();
}

// The whole file, or nothing when it cannot be read.
inline std::vector<std::uint8_t> FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return {all.begin(), all.end()};
}

// The data buffer as a plain vector, for comparisons.
inline std::vector<std::uint8_t> BufferBytes() { return {State.FileData.begin(), State.FileData.end()}; }

// A colour word from its three levels (0 to 7).
constexpr std::uint16_t ColourWord(int red, int green, int blue) {
    return std::uint16_t((red & 7) << 1 | (green & 7) << 5 | (blue & 7) << 9);
}

// Words as the file stores them: high byte first.
inline std::vector<std::uint8_t> WordBytes(const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(std::uint8_t(w >> 8));
        bytes.push_back(std::uint8_t(w & 0xFF));
    }
    return bytes;
}
