// Seeded random files (CROMLET_FUZZ_RUNS of them, CROMLET_SEED picks the
// sequence) loaded through "Load File or ROM", then looked at the ways a user
// looks at a file: scrolled, clicked, palettes taken at typed addresses in
// and far outside it, the listing read back. The editor state keeps its
// invariants, no error box comes up, and the palette found is the one the
// bytes hold.
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include "RandomSession.h"
#include "UserSteps.h"
#include "core/text/IntegerText.h"
#include "core/colour/ColourWord.h"

namespace {

// One input is one file: Load puts it in, then the look methods act as a user would and compare
// the result with one worked out from the buffer. Check follows each of them, so a failure is tied
// to the input that caused it.
class LoadFuzzTest : public RandomSession {
protected:
    // Any bytes, runs of valid colours broken now and then, all 0xFF, all 0,
    // odd sizes, sizes at the scroll bar's limits and up to 70000.
    Bytes RandomInput() {
        // A size is drawn for each range and one of them is picked. 2044 to 2116 bytes lies around
        // 1024 words, where the scroll bar becomes enabled, and reaches 1056 words, where its
        // maximum first becomes 1.
        const int sizes[] = {Int(0, 3), Int(0, 130), Int(2044, 2116), Int(0, 70000), Int(0, 70000)};
        Bytes bytes(std::size_t(OneOf(sizes)));
        // 0 is noise, 1 and 4 are mixed runs, 2 is all 0xFF and 3 all zero.
        const int kind = Int(0, 4);
        // For kinds 2 and 3 this is the byte repeated through the file; for 1 and 4 it is reused
        // as the type of the current run.
        std::uint8_t fill = kind == 2 ? 0xFF : 0x00;
        int run = 0;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            int w = fill << 8 | fill;
            if (kind == 0) w = Int(0, 0xFFFF);
            if (kind == 1 || kind == 4) {
                // A drawn length of n gives n + 1 words of one type, because the word being made
                // now is not counted. So 0 still gives a run of one.
                if (run-- <= 0) run = Int(0, 80), fill = std::uint8_t(Int(0, 2));  // 0 colours, 1 noise, 2 all-0xFF
                w = fill == 0 ? Int(0, 0xFFFF) & 0x0EEE : fill == 1 ? Int(0, 0xFFFF) : 0xFFFF;
            }
            bytes[i] = std::uint8_t(w >> 8);
            // With an odd size the last word gives only its high byte.
            if (i + 1 < bytes.size()) bytes[i + 1] = std::uint8_t(w);
        }
        return bytes;
    }

    void Load(const Bytes& bytes) {
        // Toggled while the previous input is still loaded, so its bytes may be exchanged just
        // before they are replaced.
        if (Chance(30)) form->chkLittle->click();
        Note("load " + std::to_string(bytes.size()) + " bytes" +
             (form->chkLittle->isChecked() ? ", little endian" : ""));
        LoadThroughButton(WriteFixture("input.bin", bytes));
        EXPECT_TRUE(FileOrder() == bytes) << "the buffer is not the file";
        EXPECT_EQ(State.PalLength, 0);
        EXPECT_EQ(form->barBrowser->isEnabled(), State.FileWords > 1024);
        if (State.FileWords > 1024) {
            // The browser shows 32 rows of 32 words. 1100 words make 34 whole rows, so the bar
            // ends at 2.
            EXPECT_EQ(form->barBrowser->maximum(), (State.FileWords >> 5) - 32);
        }
    }

    void Scroll() {
        if (Chance(20)) form->chkInvalid->click();
        if (Chance(20)) PickItem(form->menuBrightness, Int(0, 3));
        QScrollBar* bar = form->barBrowser;
        if (bar->isEnabled()) {
            // The two ends are picked more often than chance would, as the first and last rows are
            // where drawing could leave the buffer.
            const int value = Chance(30) ? OneOf({0, bar->maximum()}) : Int(0, bar->maximum());
            Note("scrolled to row " + std::to_string(value));
            bar->setValue(value);
            // A row is 32 words, or 64 bytes, so bar value 2 puts byte 128 at the top.
            EXPECT_EQ(State.BrowserTop, 64 * value);
        }
        // Drawn directly, so a file too short to scroll is drawn here as well.
        form->DrawBrowser();
    }

    void ClickCell() {
        PickItem(form->menuLength, Chance(60) ? LengthAuto : Int(1, 4));
        const int x = Int(0, 511), y = Int(0, 511);
        // Cells are 16 by 16 pixels and hold one word. With byte 128 at the top, a click at 40,20
        // is column 2 of row 1: 128 + 64 + 4 = 196.
        const std::int64_t address = State.BrowserTop + 64 * (y / 16) + 2 * (x / 16);
        Note("browser click " + std::to_string(x) + "," + std::to_string(y) + " on byte " + std::to_string(address));
        const std::int32_t before = State.PalAddress;
        ClickAt(form->areaBrowser, x, y);
        // A click on a cell past the end of the data must keep the former address.
        EXPECT_EQ(State.PalAddress, address < std::int64_t(State.FileData.size()) ? address : before);
    }

    // The palette the bytes hold at address a under the length choice.
    std::int32_t ExpectedLength(std::int64_t a, int choice, std::int32_t other) const {
        const std::int64_t size = std::int64_t(State.FileData.size());
        // Whole words from a to the end: 101 bytes and address 98 leave one. An address before the
        // start or past the end leaves none.
        const std::int32_t available = a >= 0 && a <= size ? std::int32_t((size - a) / 2) : 0;
        // Choices 1 to 4 mean 16 to 64 colours. Otherwise the typed length is limited to 1 to 64,
        // so 0 counts as 1 and 100 as 64.
        std::int32_t n = choice >= 1 && choice <= 4 ? 16 * choice : std::clamp(other, 1, 64);
        if (choice == LengthAuto) {
            n = 0;
            while (n < 64 && n < available && IsColourWord(form->ReadWord(std::int32_t(a + 2 * n)))) ++n;
            // The automatic length stops at the first word that is no colour, yet takes at least
            // one word, even an invalid one.
            n = std::max(n, 1);
        }
        // The end of the data overrides every choice, including the minimum of one, so an address
        // outside the buffer gives length 0.
        return std::min(n, available);
    }

    void TypedAddress() {
        const int size = int(State.FileData.size());
        // Addresses at the limits of 32 bits, a lone "$", values within 6 bytes of the end, and
        // hex digits without their "$".
        const QString typed[] = {"$FFFFFFF0",
                                 "$FFFFFFFF",
                                 "$80000000",
                                 "$7FFFFFFF",
                                 "0",
                                 "$",
                                 u'$' + QString::number(std::max(size + Int(-6, 6), 0), 16),
                                 QString::number(Int(0, size + 200)),
                                 QString::number(Int(0, 0xFFFF), 16)};
        const QString pasted[] = {"-2", "-1", " 7", "+$10", QString::number(size - Int(0, 3))};
        // Half the tries use the automatic length, 35 in 100 the typed one and 15 in 100 a fixed
        // one.
        const int choice = Chance(50) ? LengthAuto : Chance(70) ? LengthOther : Int(1, 4);
        PickItem(form->menuLength, choice);
        if (choice == LengthOther) {
            form->editLength->clear();
            QTest::keyClicks(form->editLength, OneOf({"0", "1", "$10", "40", "100", "$", ""}));
        }
        form->editAddress->clear();
        if (Chance(80)) {
            QTest::keyClicks(form->editAddress, OneOf(typed));
        } else {
            QGuiApplication::clipboard()->setText(OneOf(pasted));
            form->editAddress->paste();
        }
        // Read back from the field, which may have refused some of the keys or part of the pasted
        // text. The expected result follows from what it really holds.
        const QString text = form->editAddress->text(), length = form->editLength->text();
        Note("Load at \"" + text.toStdString() + "\", length choice " + std::to_string(choice) + " \"" +
             length.toStdString() + "\"");
        // The starting values are those expected from a field without a number: address 0 and a
        // length of 1.
        std::int32_t a = 0, other = 1;
        const bool number = TryStrToInt(text.toStdString(), a);
        TryStrToInt(length.toStdString(), other);
        form->btnReload->click();
        EXPECT_TRUE(number || text.isEmpty() || text == "$") << "the field holds no number";
        // The address is taken over even when it lies outside the buffer; only the length then
        // falls to 0.
        EXPECT_EQ(State.PalAddress, a);
        EXPECT_EQ(State.PalLength, ExpectedLength(a, choice, other));
    }

    void ReadListingBack() {
        Note("the listing read back");
        const Bytes before = BufferBytes();
        const std::int32_t length = State.PalLength;
        form->btnASM->click();
        EXPECT_TRUE(BufferBytes() == before) << "the panel's own listing changed the buffer";
        // The length is checked as well, since a listing that lost a colour could still leave the
        // bytes unchanged.
        EXPECT_EQ(State.PalLength, length);
    }

    // Returns false once anything has failed, and the caller then ends the run so that the replay
    // note names the first bad input.
    bool Check(int input) {
        EXPECT_TRUE(Invariants());
        EXPECT_TRUE(ErrorsAsExpected());
        if (!HasFailure()) return true;
        ADD_FAILURE() << Replay("input", input);
        return false;
    }
};

TEST_F(LoadFuzzTest, ArbitraryBytesLoadAndShowWithoutHarm) {
    const long runs = EnvNumber("CROMLET_FUZZ_RUNS", 200);
    SCOPED_TRACE("CROMLET_SEED=" + std::to_string(SessionSeed()));
    for (int input = 0; input < runs; ++input) {
        Load(RandomInput());
        if (!Check(input)) return;
        // Every look once, in this order, then a few more at random.
        const int looks = 4 + Int(0, 3);
        for (int n = 0; n < looks; ++n) {
            // The first four looks go through the cases in order, so each input gets every one of
            // them. Up to three more are drawn at random and meet the state those left.
            switch (n < 4 ? n : Int(0, 3)) {
            case 0: Scroll(); break;
            case 1: ClickCell(); break;
            case 2: TypedAddress(); break;
            default: ReadListingBack();
            }
            if (!Check(input)) return;
        }
        // Done last, because it loads a file again and so ends the work on this input's state.
        if (Chance(25)) SaveAndLoadBack("again.bin");
        if (!Check(input)) return;
    }
}

}  // namespace
