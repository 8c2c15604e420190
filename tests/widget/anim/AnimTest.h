#pragma once
// The preview area at (256, 472), 150 x 40: swatches 25 pixels wide, one
// frame of w palette entries per tick.
#include <QTest>

#include "FormFixture.h"
#include "Printers.h"
#include "UserSteps.h"

inline constexpr int kAreaLeft = 256, kAreaTop = 472, kAreaWidth = 150, kAreaHeight = 40;
inline constexpr RGB kBackground{240, 240, 240};

// n different colours; none looks like the background.
inline std::vector<std::uint16_t> DifferentColours(int n, int blue = 1) {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < n; ++i) words.push_back(ColourWord(i & 7, (i >> 3) & 7, blue));
    return words;
}

class AnimTest : public FormTest {
protected:
    // Loads a file holding the words and takes them all as the palette
    // (the length counted up to the first word that is no colour).
    void LoadColours(const std::vector<std::uint16_t>& words, const std::string& name = "pal.bin") {
        LoadThroughButton(WriteFixture(name, WordBytes(words)));
        ChoosePalette(*form, "$0", LengthAuto);
    }

    void SetWidth(int w) { PickItem(form->menuAnimation, w - 1); }

    void TypeDelay(const QString& text) {
        form->editAnimation->clear();
        QTest::keyClicks(form->editAnimation, text);
    }

    // Sets the width and delay and presses "Play". Delay "0" gives no real
    // ticks, so the test drives them.
    void Start(int w, const QString& delay = QStringLiteral("0")) {
        SetWidth(w);
        TypeDelay(delay);
        ASSERT_EQ(form->btnPlay->text(), "Play");
        form->btnPlay->click();
        ASSERT_EQ(form->btnPlay->text(), "Stop");
    }

    void Stop() {
        if (form->btnPlay->text() == u"Stop") form->btnPlay->click();
    }

    void Tick() { form->timerAnimationTimer(nullptr); }

    // The colour swatch k shows, with its whole 25 x 40 rectangle checked
    // at its corners and middle; a mixed swatch reads as an impossible colour.
    RGB Swatch(int k) const {
        const int x = kAreaLeft + 25 * k, y = kAreaTop;
        const RGB c = CanvasPixel(x + 12, y + 20);
        for (auto [dx, dy] : {std::pair{0, 0}, {24, 0}, {0, 39}, {24, 39}})
            if (CanvasPixel(x + dx, y + dy) != c) return RGB{1, 2, 3};
        return c;
    }

    // Every pixel of the area is the background.
    bool AreaCleared() const {
        for (int y = kAreaTop; y < kAreaTop + kAreaHeight; ++y)
            for (int x = kAreaLeft; x < kAreaLeft + kAreaWidth; ++x)
                if (CanvasPixel(x, y) != kBackground) return false;
        return true;
    }

    // What swatch k of frame `frame` must show, for the palette `words` (at
    // address 0) of which the first palLength are the palette now.
    static RGB Expected(const std::vector<std::uint16_t>& words, int palLength, int w, int frame, int k) {
        const int entry = k + w * frame;
        if (k >= w || entry >= palLength) return kBackground;
        return DisplayRGB(words[entry], 0);
    }

    // The frame shown by the last tick.
    void ExpectFrame(const std::vector<std::uint16_t>& words, int palLength, int w, int frame) {
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(Swatch(k), Expected(words, palLength, w, frame, k)) << "frame " << frame << " swatch " << k;
    }
};
