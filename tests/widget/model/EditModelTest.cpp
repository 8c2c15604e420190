// Random sessions of loads, palette choices, selections, edits and listings
// read back, with a fixed seed (CROMLET_SEED picks another, CROMLET_MODEL_STEPS
// the length). After every step the editor state keeps its invariants, and
// each edit changed exactly the bytes a plain model of it says.
#include <QTest>
#include <algorithm>
#include <optional>

#include "PaletteSteps.h"
#include "RandomSession.h"
#include "core/palette/Gradient.h"
#include "core/listing/ListingReader.h"

namespace {

using Words = std::vector<std::uint16_t>;

// The state before a step, and the words of its palette as the model edits them.
struct Model {
    Bytes data, copy;
    // The address counts bytes from the start of data; length, first and last count words, with
    // first and last relative to the palette and both inside the selection.
    std::int32_t address = 0, length = 0, first = 0, last = 0;
    // Whether a file is loaded. Bit presses, listings and the byte order switch behave differently
    // without one.
    bool named = false;
    // Words are high byte first whatever "Little Endian" says. Nothing checks the range, so
    // callers first make sure that there is a palette. With address 16, word 3 is in bytes 22 and
    // 23.
    std::uint16_t Get(int i) const { return std::uint16_t(data[address + 2 * i] << 8 | data[address + 2 * i + 1]); }
    void Set(std::uint16_t w, int i) {
        data[address + 2 * i] = std::uint8_t(w >> 8);
        data[address + 2 * i + 1] = std::uint8_t(w);
    }
};

// A step takes a copy of the editor state with Now, drives the form with random input and makes
// the same change to the copy; RunStep then compares the two. The random draws come from one
// sequence, so adding, dropping or reordering one changes the whole session a seed stands for.
class EditModelTest : public RandomSession {
protected:
    QColor confirmed = Qt::black;  // what the colour dialog should open on
    int files = 0;

    Model Now() const {
        Model m;
        m.data.assign(State.FileData.begin(), State.FileData.end());
        m.copy.assign(State.CopyData.begin(), State.CopyData.end());
        m.address = State.PalAddress, m.length = State.PalLength;
        m.first = State.SelFirst, m.last = State.SelLast;
        m.named = !State.FileName.isEmpty();
        return m;
    }

    void RestartProgram() {
        Note("restart");
        Restart();
        confirmed = Qt::black;
    }

    void LoadRandomFile() {
        // Zero and odd lengths are included.
        Bytes bytes(std::size_t(Int(0, 300)));
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Most words have only the bits of 0x0EEE, the three-bit fields at bits 1, 5 and 9
            // that a level pick writes. The others also carry bits outside these, which a level
            // pick has to leave alone.
            const std::uint16_t w = Chance(92) ? std::uint16_t(Int(0, 0xFFFF) & 0x0EEE) : std::uint16_t(Int(0, 0xFFFF));
            bytes[i] = std::uint8_t(w >> 8), bytes[i + 1] = std::uint8_t(w);
        }
        if (bytes.size() % 2) bytes.back() = std::uint8_t(Int(0, 255));
        Note("load " + std::to_string(bytes.size()) + " bytes");
        // Four names are used in turn, so later loads meet a path that was loaded before, now with
        // other content.
        LoadThroughButton(WriteFixture("random" + std::to_string(files++ % 4) + ".bin", bytes));
        // With the box ticked the buffer holds the pairs exchanged and would not equal the file.
        if (!form->chkLittle->isChecked()) ExpectBytes(bytes);
        EXPECT_EQ(State.PalLength, 0);
        if (Chance(70)) ChoosePalette();
    }

    void ChoosePalette() {
        if (Chance(50)) {
            // Mostly within the height of the loaded file, at 16 pixels for each 32 words begun:
            // 150 words give 16 * (150 / 32 + 1) = 80.
            const int x = Int(0, 511), y = Chance(80) ? Int(0, 16 * (State.FileWords / 32 + 1)) : Int(0, 511);
            Note("browser click " + std::to_string(x) + "," + std::to_string(y));
            ClickAt(form->areaBrowser, x, y);
            return;
        }
        // The ranges reach past both ends, with negative and odd addresses and lengths below 1, so
        // refused input is part of the session.
        const int choice = Int(0, 5), address = Int(-4, int(State.FileData.size()) + 6);
        const int length = Int(-3, 70);
        Note("length choice " + std::to_string(choice) + " " + std::to_string(length) + ", address " +
             std::to_string(address));
        form->menuLength->setCurrentIndex(choice);
        // Qt emits activated only when the user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit form->menuLength->activated(choice);
        form->editLength->setText(QString::number(length));
        form->editAddress->setText(Chance(50) ? QString::number(address) : u'$' + QString::number(address, 16));
        form->btnReload->click();
    }

    // Mostly from one colour to another; now and then anywhere, outside the
    // area and the window included.
    int SwatchCoordinate(bool x, bool free) {
        if (free) return x ? Int(-300, 700) : Int(-300, 500);
        const int i = Int(0, std::max(State.PalLength, 1) - 1);
        // A point inside colour i, with 16 colours to a row, each 25 by 40 pixels. Colour 17 is in
        // column 1 of row 1: x from 25 to 49, y from 40 to 79.
        return x ? 25 * (i % 16) + Int(0, 24) : 40 * (i / 16) + Int(0, 39);
    }

    void Select() {
        const Qt::MouseButton button = AnyButton();
        const bool free = Chance(30);
        // The press is kept inside the 400 by 160 pixels of the area. The release is not, so that
        // a drag may end outside it.
        const int px = std::clamp(SwatchCoordinate(true, free), 0, 399);
        const int py = std::clamp(SwatchCoordinate(false, free), 0, 159);
        const int rx = SwatchCoordinate(true, Chance(30)), ry = SwatchCoordinate(false, Chance(30));
        Note("select " + std::to_string(px) + "," + std::to_string(py) + " to " + std::to_string(rx) + "," +
             std::to_string(ry) + " button " + std::to_string(int(button)));
        PressAt(form->areaPal, px, py, button);
        ReleaseAt(form->areaPal, rx, ry, button);
    }

    void PickLevel(Model& m) {
        const int x = Int(0, 239), y = Int(0, 89);
        Note("level pick " + std::to_string(x) + "," + std::to_string(y));
        ClickAt(form->areaRGB, x, y, AnyButton());
        if (m.length <= 0) return;
        // Three bands, each 30 pixels high, stand for the fields at bits 1, 5 and 9, and x / 30 is
        // the new level from 0 to 7. A pick at 100,45 puts level 3 at bit 5: 0x0EEE becomes
        // 0x0E6E. Only the first selected colour changes.
        const int shift = y < 30 ? 1 : y < 60 ? 5 : 9;
        m.Set(std::uint16_t((m.Get(m.first) & ~(7u << shift)) | unsigned(x / 30) << shift), m.first);
    }

    void ToggleBit(Model& m) {
        const int x = Int(0, 184);
        Note("bit press " + std::to_string(x));
        ClickAt(form->editBits, x, Int(0, 16), AnyButton());
        // The 16 bits are 11 pixels wide each, so x from 176 on is past the last one. Bit 15 is
        // leftmost: x = 60 is position 5 and flips bit 10, 0x0400.
        if (!m.named || m.length <= 0 || x / 11 > 15) return;
        m.Set(std::uint16_t(m.Get(m.first) ^ (1u << (15 - x / 11))), m.first);
    }

    void PickColour(Model& m) {
        std::optional<QColor> answer;
        if (Chance(70)) answer = QColor(Int(0, 255), Int(0, 255), Int(0, 255));
        Note("colour dialog " + (answer ? answer->name().toStdString() : std::string("cancelled")));
        dialogs.colours.push_back(answer);
        dialogs.colourInitials.clear();
        form->btnColour->click();
        ASSERT_EQ(dialogs.colourInitials.size(), 1u);
        EXPECT_EQ(dialogs.colourInitials[0], confirmed);
        if (!answer) return;
        // Set before the palette is looked at: an accepted colour is where the next dialog opens
        // even if there was no palette to change.
        confirmed = *answer;
        if (m.length <= 0) return;
        const RGB picked{std::uint8_t(answer->red()), std::uint8_t(answer->green()), std::uint8_t(answer->blue())};
        m.Set(WordWithColour(m.Get(m.first), picked), m.first);
    }

    void RangeCommand(Model& m) {
        const int which = Int(0, 4);
        const char* names[] = {"copy", "paste", "gradient", "swap", "reverse"};
        Note(names[which]);
        if (m.length > 0 && Chance(60)) {
            // A fresh range to act on; a paste mostly lands apart from its copy.
            const QPoint a = InSwatch(Int(0, m.length - 1)), b = InSwatch(Int(0, m.length - 1));
            PressAt(form->areaPal, a.x(), a.y());
            ReleaseAt(form->areaPal, which == 1 ? a.x() : b.x(), which == 1 ? a.y() : b.y());
            // The mouse has moved the selection since the snapshot. It is taken over from the
            // editor, and the command is then checked against it.
            m.first = State.SelFirst, m.last = State.SelLast;
        }
        QPushButton* buttons[] = {form->btnCopy, form->btnPaste, form->btnGradient, form->btnSwap, form->btnReverse};
        buttons[which]->click();
        if (m.length <= 0) return;
        Words run;
        for (int i = m.first; i <= m.last; ++i) run.push_back(m.Get(i));
        if (which == 0) {
            // The last selected word is included, hence the + 1. Words 2 to 4 of a palette at 32
            // are bytes 36 to 41.
            m.copy.assign(m.data.begin() + m.address + 2 * m.first, m.data.begin() + m.address + 2 * (m.last + 1));
        } else if (which == 1) {
            // A paste starts at the first selected colour, ignores where the selection ends and
            // stops at the end of the palette: four copied words at colour 14 of 16 write two.
            // With nothing copied n is 0.
            const int n = std::min<int>(int(m.copy.size()) / 2, m.length - m.first);
            std::copy_n(m.copy.begin(), 2 * n, m.data.begin() + m.address + 2 * m.first);
        } else if (which == 2 || m.first != m.last) {
            if (which == 2) GradeWords(run);
            // Swap exchanges the two ends and reverse turns the whole run, which differ from four
            // words on: 1 2 3 4 becomes 4 2 3 1 or 4 3 2 1.
            if (which == 3) std::swap(run.front(), run.back());
            if (which == 4) std::reverse(run.begin(), run.end());
            for (int k = 0; k < int(run.size()); ++k) m.Set(run[k], m.first + k);
        }
    }

    // Types text into the listing field, replacing what it held.
    void TypeListing(const QString& text) {
        form->memoASM->setFocus();
        form->memoASM->selectAll();
        QTest::keyClick(form->memoASM, Qt::Key_Delete);
        form->memoASM->insertPlainText(text);
    }

    void ReadBack(Model& m) {
        const QString text = RandomListing();
        Note("listing of " + std::to_string(text.size()) + " characters: " + text.left(60).toStdString());
        TypeListing(text);
        std::vector<std::string> lines;
        // Read from the field before the click, so the model parses the lines the button will see.
        // A line separator inside a paragraph starts a new line here too.
        for (const QString& line : form->memoASM->Lines())
            for (const QString& part : line.split(QChar::LineSeparator)) lines.push_back(part.toStdString());
        form->btnASM->click();
        // Without a file, reading a listing starts from a fresh palette of 64 black words, 128
        // bytes, at address 0.
        if (!m.named) {
            m.data.assign(128, 0);
            m.address = 0, m.length = 64;
        }
        const std::vector<std::uint16_t> words = ReadListing(lines, std::max(m.length, 0));
        for (int i = 0; i < int(words.size()); ++i) m.Set(words[i], i);
        // That fresh buffer is then cut to the words read: ten words leave 20 bytes. If none were
        // read, all 128 stay.
        if (!m.named && !words.empty()) m.data.resize(2 * words.size());
    }

    void FlipByteOrder(Model& m) {
        Note("little endian");
        form->chkLittle->click();
        // Without a file the box changes no bytes, even if a listing has filled the buffer. With
        // one, the whole buffer is exchanged, not just the palette.
        if (!m.named) return;
        for (std::size_t a = 0; a + 1 < m.data.size(); a += 2) std::swap(m.data[a], m.data[a + 1]);
    }

    void ExpectBytes(const Bytes& expected) {
        const Bytes now(State.FileData.begin(), State.FileData.end());
        if (now == expected) return;
        // If one buffer is the beginning of the other, the position reported is the length of the
        // shorter one.
        const auto [at, _] = std::mismatch(expected.begin(), expected.end(), now.begin(), now.end());
        ADD_FAILURE() << "the buffer is not what the model says: " << now.size() << " bytes for " << expected.size()
                      << ", first difference at byte " << (at - expected.begin()) << "; palette at " << State.PalAddress
                      << " of " << State.PalLength << " words, selection " << State.SelFirst << ".." << State.SelLast;
    }

    void RunStep() {
        // Taken anew from the editor before each step, so a step is judged by its own change
        // alone.
        Model m = Now();
        const int pick = Int(0, 99);
        // A restart or a load replaces the buffer, so the copy says nothing about the result and
        // the comparison below is skipped.
        if (pick < 1) return RestartProgram();
        if (pick < 6) return LoadRandomFile();
        if (pick < 12) ChoosePalette();
        else if (pick < 32) Select();
        else if (pick < 39) PickLevel(m);
        else if (pick < 46) ToggleBit(m);
        else if (pick < 51) PickColour(m);
        else if (pick < 82) RangeCommand(m);
        else if (pick < 97) ReadBack(m);
        else if (pick < 99) FlipByteOrder(m);
        else {
            Note("brightness");
            const int mode = Int(0, 3);
            form->menuBrightness->setCurrentIndex(mode);
            emit form->menuBrightness->activated(mode);
        }
        // Picks below 32 choose a palette or a selection and do not edit the model; for them the
        // invariants checked after the step have to do. Brightness is compared with an unchanged
        // copy, as it must not touch the bytes.
        if (pick >= 32) ExpectBytes(m.data);
        if (pick >= 32 && pick < 97) {
            EXPECT_TRUE(m.copy == Bytes(State.CopyData.begin(), State.CopyData.end()));
        }
    }
};

TEST_F(EditModelTest, RandomSessionsKeepBufferPaletteAndSelectionTogether) {
    const long steps = EnvNumber("CROMLET_MODEL_STEPS", 2000);
    SCOPED_TRACE("CROMLET_SEED=" + std::to_string(SessionSeed()));
    for (int step = 0; step < steps; ++step) {
        RunStep();
        EXPECT_TRUE(Invariants());
        EXPECT_TRUE(ErrorsAsExpected());
        // A failed EXPECT does not leave the test, and the ASSERT in PickColour leaves only that
        // method. The session is therefore stopped here, at the first step that went wrong.
        if (HasFailure()) {
            ADD_FAILURE() << Replay("step", step);
            break;
        }
    }
}

}  // namespace
