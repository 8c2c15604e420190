#pragma once
// A user choosing a palette and looking at the palette panel: loading words,
// picking list items with the keyboard, typing an address and pressing
// "Load", clicking browser cells, and where each swatch and level square lies.
#include <QPoint>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "Printers.h"
#include "UserSteps.h"
#include "core/text/IntegerText.h"
#include "core/layout/Geometry.h"

// n valid colour words, all different from their neighbours, starting with `first`.
inline std::vector<std::uint16_t> ValidWords(int n, std::uint16_t first = 0x0E2C) {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < n; ++i) {
        const int red = i % 8, green = (i / 8) % 8, blue = (i * 3 + 1) % 8;
        words.push_back(std::uint16_t(red << 1 | green << 5 | blue << 9));
    }
    if (n > 0) words[0] = first;
    return words;
}

// "$" and four upper-case digits, as the listing writes a word.
inline QString ListedWord(std::uint16_t w) { return u'$' + QString::fromStdString(HexText(w, 4)); }

// Swatch i's top-left corner on the canvas, and a point inside it relative to areaPal.
inline QPoint SwatchCorner(const TForm1& f, int i) {
    return QPoint(f.areaPal->x() + SwatchWidth * (i % SwatchesPerRow),
                  f.areaPal->y() + SwatchHeight * (i / SwatchesPerRow));
}
inline QPoint InSwatch(int i) {
    return QPoint(SwatchWidth * (i % SwatchesPerRow) + SwatchWidth / 2,
                  SwatchHeight * (i / SwatchesPerRow) + SwatchHeight / 2);
}

// The level square's top-left corner on the canvas (row 0 red, 1 green, 2 blue).
inline QPoint LevelCorner(const TForm1& f, int row, int level) {
    return QPoint(f.areaRGB->x() + LevelSquare * level, f.areaRGB->y() + LevelSquare * row);
}

// The eight levels the picker shows, from the "Real" row.
inline constexpr std::uint8_t PickerLevels[8] = {0, 52, 87, 116, 144, 172, 206, 255};

class PaletteTest : public FormTest {
protected:
    // Loads a file holding exactly these bytes through "Load File or ROM".
    void LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "data.bin") {
        LoadThroughButton(WriteFixture(name, bytes));
    }
    void LoadWords(const std::vector<std::uint16_t>& words) { LoadBytes(WordBytes(words)); }

    // Replaces the address text by typing and presses "Load".
    void TypeAddressAndLoad(const QString& address) {
        form->editAddress->clear();
        QTest::keyClicks(form->editAddress, address);
        form->btnReload->click();
    }
    // Picks "Other", types the length and leaves the list on "Other".
    void TypeLength(const QString& length) {
        PickItem(form->menuLength, LengthOther);
        form->editLength->clear();
        QTest::keyClicks(form->editLength, length);
    }
    // A click with the left button on browser cell `cell` (32 to a row).
    void ClickCell(int cell, Qt::MouseButton button = Qt::LeftButton) {
        ClickAt(form->areaBrowser, CellSize * (cell % CellsPerRow) + CellSize / 2,
                CellSize * (cell / CellsPerRow) + CellSize / 2, button);
    }
    // A left press on one swatch and the release on another.
    void DragSwatches(int from, int to) {
        PressAt(form->areaPal, InSwatch(from).x(), InSwatch(from).y());
        ReleaseAt(form->areaPal, InSwatch(to).x(), InSwatch(to).y());
    }
    RGB CanvasAt(QPoint p) const { return CanvasPixel(p.x(), p.y()); }
    // Where the canvas rectangle first differs from `colour`, or "" when it is all that colour.
    std::string FirstOther(const QRect& r, RGB colour) const {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (CanvasPixel(x, y) != colour) return std::to_string(x) + "," + std::to_string(y);
        return {};
    }
    static constexpr RGB Background = ::Background;
};
