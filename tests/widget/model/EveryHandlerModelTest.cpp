// Random sessions of every handler of the window, with a fixed seed
// (CROMLET_SEED picks another, CROMLET_MODEL_STEPS the length). After each
// step the editor state keeps its invariants, the buffer changed only where
// the step may change it, only the expected error boxes came up, and now and
// then a save and a load give the same bytes back.
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "RandomSession.h"
#include "UserSteps.h"
#include "core/text/IntegerText.h"

namespace {

// What a step may change in the buffer.
enum class Touch { Nothing, Palette, Anything };

// Each step method performs one user action, checks what is particular to it and returns how far
// the buffer may have changed. RunStep draws the step by weight and passes that answer, with a
// copy of the buffer from before, to ExpectTouched. A step that returns Touch::Anything gets no
// comparison there, so it has to check the bytes itself where it can.
class EveryHandlerModelTest : public RandomSession {
protected:
    // Running counts behind the fixture names. The names repeat after five inputs and four
    // outputs, so later steps overwrite earlier files and the folder stays small.
    int files = 0, outputs = 0;

    Bytes RandomFileBytes() {
        Bytes bytes(std::size_t(Int(0, 3000)));
        // About 70 in 100 files are 95 to 100 percent valid colours, which gives long palettes
        // with a rare break. The rest have any share, down to pure noise.
        const int validPercent = Chance(70) ? 100 - Int(0, 5) : Int(0, 100);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // The mask clears the top four bits and the lowest bit of each other hex digit, so
            // 0x1234 becomes 0x0224. The unmasked words may be valid too, by chance.
            const int w = Chance(validPercent) ? Int(0, 0xFFFF) & 0x0EEE : Int(0, 0xFFFF);
            bytes[i] = std::uint8_t(w >> 8), bytes[i + 1] = std::uint8_t(w);
        }
        // The loop above fills whole pairs, so with an odd size the last byte is still zero here.
        if (bytes.size() % 2) bytes.back() = std::uint8_t(Int(0, 255));
        return bytes;
    }

    Touch Load() {
        // This toggles the box rather than ticking it, so it can also clear it before the load.
        if (Chance(20)) LittleEndian();  // so that some loads come with the box ticked
        if (Chance(8)) {
            const bool cancel = Chance(50);
            Note(cancel ? "load cancelled" : "load of a file in a missing folder");
            // Taken after the possible toggle above, which may have exchanged the bytes already.
            // The caller makes no comparison for Touch::Anything, so the check that a failed load
            // keeps the buffer has to be made here.
            const Bytes before = BufferBytes();
            const QString name = State.FileName;
            // An empty answer stands for a cancelled dialog. No error is announced with
            // ExpectError, so both cases must end without an error box.
            dialogs.files.push_back(cancel ? std::nullopt : std::optional<QString>(TempPath("missing/none.bin")));
            form->btnLoad->click();
            EXPECT_TRUE(BufferBytes() == before) << "the buffer changed";
            EXPECT_EQ(State.FileName, name);
            return Touch::Anything;
        }
        const Bytes bytes = RandomFileBytes();
        Note("load " + std::to_string(bytes.size()) + " bytes" +
             (form->chkLittle->isChecked() ? ", little endian" : ""));
        LoadThroughButton(WriteFixture("file" + std::to_string(files++ % 5) + ".bin", bytes));
        // Compared in file order, so the check holds whether or not the little endian box is
        // ticked.
        EXPECT_TRUE(FileOrder() == bytes) << "the buffer is not the file";
        // A new file starts without a palette; the length from the file before must not survive.
        EXPECT_EQ(State.PalLength, 0);
        return Touch::Anything;
    }

    Touch LittleEndian() {
        Note("little endian");
        Bytes expected = BufferBytes();
        // Without a file name the click must leave the buffer alone. With one, whole pairs change
        // places and an odd last byte stays: of five bytes, 0 and 1 swap, 2 and 3 swap, and 4
        // keeps its place.
        if (!State.FileName.isEmpty())
            for (std::size_t a = 0; a + 1 < expected.size(); a += 2) std::swap(expected[a], expected[a + 1]);
        form->chkLittle->click();
        EXPECT_TRUE(BufferBytes() == expected) << "the byte pairs were not exchanged once";
        // The comparison above is exact for the whole buffer, so the caller has nothing left to
        // check.
        return Touch::Anything;
    }

    Touch ShowInvalid() {
        Note("show invalid palettes");
        form->chkInvalid->click();
        return Touch::Nothing;
    }

    Touch Scroll() {
        QScrollBar* bar = form->barBrowser;
        if (!bar->isEnabled()) return Touch::Nothing;  // a user cannot move it
        const int how = Int(0, 2);
        if (how == 0) {
            // Goes up to three past either end, which QScrollBar limits to its range. The note
            // holds the value asked for, not the one reached.
            const int value = Int(-3, bar->maximum() + 3);
            Note("scroll bar set to " + std::to_string(value));
            bar->setValue(value);
        } else if (how == 1) {
            // 1 to 7 runs from SliderSingleStepAdd to SliderMove; 0, which is SliderNoAction, is
            // left out.
            const auto action = QAbstractSlider::SliderAction(Int(1, 7));
            Note("scroll bar action " + std::to_string(int(action)));
            bar->triggerAction(action);
        } else {
            // The press is inside the bar, while the release may be anywhere, as when a drag slips
            // off it.
            const QPoint p(Int(0, bar->width() - 1), Int(0, bar->height() - 1)), q = AnyPoint(bar);
            Note("scroll bar dragged from " + std::to_string(p.y()) + " to " + std::to_string(q.x()) + "," +
                 std::to_string(q.y()));
            PressAt(bar, p.x(), p.y());
            // The move has to carry the held button, or the bar would take it for hovering and not
            // for a drag.
            MoveTo(bar, q.x(), q.y(), Qt::LeftButton);
            ReleaseAt(bar, q.x(), q.y());
        }
        return Touch::Nothing;
    }

    // Needs a palette with at least one colour: with PalLength 0 the range for the index would be
    // 0 to -1. Callers test for that first.
    QPoint OnSwatch() {
        const int i = Int(0, State.PalLength - 1);
        // Swatches are 25 wide and 40 high, 16 to a row. Index 18 is column 2 of row 1, so x is 50
        // to 74 and y is 40 to 79.
        return {25 * (i % 16) + Int(0, 24), 40 * (i / 16) + Int(0, 39)};
    }

    // A press at a random point of the area (or near it), moves and a release anywhere.
    Touch Mouse(QWidget* area, const char* name, int insidePercent) {
        // Over the palette, mostly on its swatches, so that ranges get selected.
        const bool aim = area == form->areaPal && State.PalLength > 0 && Chance(70);
        const QPoint press = aim ? OnSwatch() : PressPoint(area, insidePercent);
        // Of the ten values, 0 to 2 make a plain click, 3 to 6 a drag that ends in the area or on
        // a swatch, and 7 to 9 a release at any point.
        const int where = Int(0, 9);  // the same point, another point of the area, or anywhere
        const QPoint release = where < 3 ? press
                               : where < 7
                                   ? (aim ? OnSwatch() : QPoint(Int(0, area->width() - 1), Int(0, area->height() - 1)))
                                   : AnyPoint(area);
        const Qt::MouseButton button = AnyButton();
        // A press near the area can land on a neighbouring widget. What the step may change
        // depends on the widget really under the pointer, so it is looked up in form coordinates
        // before any event is sent.
        const QWidget* target = form->childAt(area->mapTo(form.get(), press));
        Note(std::string(name) + " press " + std::to_string(press.x()) + "," + std::to_string(press.y()) + " release " +
             std::to_string(release.x()) + "," + std::to_string(release.y()) + " button " +
             std::to_string(int(button)));
        // Half the presses come without a move before them, so the handlers cannot count on having
        // seen the pointer arrive.
        if (Chance(50)) MoveTo(area, press.x(), press.y());
        PressAt(area, press.x(), press.y(), button);
        // Up to two moves with the button held, at points that need not lie on the way to the
        // release.
        for (int n = Int(0, 2); n > 0; --n) {
            const QPoint p = AnyPoint(area);
            MoveTo(area, p.x(), p.y(), button);
        }
        ReleaseAt(area, release.x(), release.y(), button);
        // A move with no button after the release: a drag that had not ended would go on here and
        // show in the checks after the step.
        if (Chance(30)) {
            const QPoint p = AnyPoint(area);
            MoveTo(area, p.x(), p.y());
        }
        // Only a press on the level picker or the bit display may alter colours. A press on
        // another widget, or on none, must leave the bytes alone, whichever area the step was
        // aimed at.
        const bool edits = target == form->areaRGB || target == form->editBits;
        return edits ? Touch::Palette : Touch::Nothing;
    }

    // Keys a user might press in a number field: mostly what it is for,
    // then anything else, control keys and characters past ASCII included.
    void TypeKeys(QWidget* field) {
        static const char wanted[] = "0123456789$abcdefABCDEF-+x ";
        static const Qt::Key named[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,   Qt::Key_Right,
                                        Qt::Key_Home,      Qt::Key_End,    Qt::Key_Return, Qt::Key_Escape};
        for (int n = Int(1, 12); n > 0; --n) {
            // In percent: 50 for keys the field is meant for, 12 for printable ASCII, 18 for
            // editing keys, 8 for Ctrl with a letter and 12 for random text.
            const int kind = Int(0, 99);
            // sizeof counts the terminating zero, so the last usable index is the size minus 2.
            if (kind < 50) QTest::keyClick(field, wanted[Int(0, int(sizeof wanted) - 2)]);
            else if (kind < 62) QTest::keyClick(field, char(Int(32, 126)));
            else if (kind < 80) QTest::keyClick(field, OneOf(named));
            else if (kind < 88) QTest::keyClick(field, Qt::Key(Qt::Key_A + Int(0, 25)), Qt::ControlModifier);
            else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, RandomText(1), Qt::NoModifier);
        }
    }

    Touch Field(bool paste) {
        const int which = Int(0, 2);
        TEdit* fields[] = {form->editAddress, form->editLength, form->editAnimation};
        const char* names[] = {"address", "length", "delay"};
        TEdit* field = fields[which];
        // The length field is hidden under the other length choices, and a user cannot type into a
        // hidden field. The choice stays changed for later steps.
        if (which == 1 && !field->isVisible()) PickItem(form->menuLength, LengthOther);  // shows the field
        if (!paste) {
            Note(std::string("keys typed into the ") + names[which] + " field, which held \"" +
                 field->text().toStdString() + "\"");
            TypeKeys(field);
            // Editing a field must not reach the buffer. The text stays there for later steps,
            // such as Reload and Play, to work with.
            return Touch::Nothing;
        }
        const QString text = Chance(50) ? RandomNumberText() : RandomText(12);
        Note(std::string("pasted into the ") + names[which] + " field: \"" + text.toStdString() + "\"");
        // Otherwise the text goes in at the cursor and joins what the field already held.
        if (Chance(60)) field->selectAll();
        QGuiApplication::clipboard()->setText(text);
        field->paste();
        return Touch::Nothing;
    }

    Touch Reload() {
        // Fields and length choice are as earlier steps left them, so they are noted in full to
        // make the log readable by itself.
        Note("Load at \"" + form->editAddress->text().toStdString() + "\", length choice " +
             std::to_string(form->menuLength->currentIndex()) + " \"" + form->editLength->text().toStdString() + "\"");
        form->btnReload->click();
        return Touch::Nothing;
    }

    Touch Pick() {
        TComboBox* lists[] = {form->menuLength, form->menuBrightness, form->menuAnimation};
        const char* names[] = {"length", "brightness", "animation width"};
        // The item comes from the list's own count, so a list that grows is covered without a
        // change here.
        const int which = Int(0, 2), item = Int(0, lists[which]->count() - 1);
        Note(std::string(names[which]) + " item " + std::to_string(item));
        PickItem(lists[which], item);
        return Touch::Nothing;
    }

    Touch Listing() {
        // Read before the click, because applying a listing with no file loaded gives the state a
        // file name.
        const bool fresh = State.FileName.isEmpty();
        if (Chance(25)) {
            Note("the panel's own listing read back");
            form->btnASM->click();
            // With a file loaded, the listing the panel shows must describe the palette exactly,
            // so reading it back changes no byte. Without one, the click may create the buffer.
            return fresh ? Touch::Anything : Touch::Nothing;
        }
        const QString text = RandomListing();
        // Long listings are inserted in one go, since sending a key event for each character would
        // be slow.
        const bool typed = text.size() <= 40 && Chance(50);
        Note(std::string(typed ? "listing typed: " : "listing set: ") + text.left(60).toStdString());
        form->memoASM->selectAll();
        QTest::keyClick(form->memoASM, Qt::Key_Delete);
        if (typed) {
            // A line break is sent as the Return key. Other characters travel as the text of an
            // unknown key, so those that have no key of their own arrive too.
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, form->memoASM, c == u'\n' ? Qt::Key_Return : Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        } else {
            form->memoASM->insertPlainText(text);
        }
        form->btnASM->click();
        if (fresh) {
            EXPECT_EQ(State.FileName, QCoreApplication::applicationDirPath() + "/palette.bin");
            // The new buffer has either a fixed 128 bytes, room for 64 colours, or exactly two
            // bytes for each colour of the palette.
            EXPECT_TRUE(State.FileData.size() == 128 || State.FileData.size() == 2u * State.PalLength);
        }
        // With a file loaded, the listing may write no further than the palette it was applied to,
        // however many colours it names.
        return fresh ? Touch::Anything : Touch::Palette;
    }

    Touch Command() {
        QPushButton* buttons[] = {form->btnCopy, form->btnPaste, form->btnGradient, form->btnSwap, form->btnReverse};
        QPushButton* button = OneOf(buttons);
        // In the other half of the cases the command acts on the range that earlier steps left, or
        // on none.
        if (State.PalLength > 0 && Chance(50)) {  // a fresh range to act on
            const QPoint a = OnSwatch(), b = OnSwatch();
            PressAt(form->areaPal, a.x(), a.y());
            ReleaseAt(form->areaPal, b.x(), b.y());
            // Noted after the release, when the state holds the range in its final form, whichever
            // end was pressed first.
            Note("range " + std::to_string(State.SelFirst) + ".." + std::to_string(State.SelLast) + " selected");
        }
        Note(button->text().toStdString());
        button->click();
        // Copy only reads. The other four may write, but not outside the palette.
        return button == form->btnCopy ? Touch::Nothing : Touch::Palette;
    }

    Touch Colour() {
        std::optional<QColor> answer;
        if (Chance(80)) answer = QColor(Int(0, 255), Int(0, 255), Int(0, 255));
        Note("colour dialog " + (answer ? answer->name().toStdString() : std::string("cancelled")));
        // The answer has to be queued before the click, as the dialog is answered while the click
        // is being handled.
        dialogs.colours.push_back(answer);
        form->btnColour->click();
        return Touch::Palette;
    }

    Touch SaveChanges() {
        const QString name = State.FileName;
        // A palette made from a listing with no file loaded is named beside the program, and
        // saving it would leave a file outside the test's folder. An empty name passes on, so the
        // button is also tried without a file.
        if (!name.isEmpty() && !name.startsWith(dir.path())) return Touch::Nothing;  // palette.bin beside the program
        Note("Save Changes");
        form->btnSave->click();
        if (!name.isEmpty()) {
            EXPECT_TRUE(FileBytes(name) == FileOrder()) << "the saved file is not the buffer";
        }
        return Touch::Nothing;
    }

    // "Save File As...", "Export BIN" or "Export TPL" to a file of the test's
    // folder; now and then cancelled, or into a folder that does not exist.
    Touch Write() {
        const int which = Int(0, 2);
        QPushButton* buttons[] = {form->btnSaveAs, form->btnExBIN, form->btnExTPL};
        // Tells whether the command will open a dialog: "Save File As..." needs a buffer, the
        // exports a palette. An answer queued for a dialog that stays shut would be taken by a
        // later one.
        const bool asks = which == 0 ? !State.FileData.empty() : State.PalLength > 0;
        // 0 cancels the dialog, 1 names a missing folder, and 2 to 9 let the write go through.
        const int fate = Int(0, 9);
        const bool bare = which == 2 && Chance(50);  // the dialog adds ".tpl"
        QString path = TempPath("out" + std::to_string(outputs++ % 4) + (bare ? "" : ".x"));
        if (fate == 1) path = TempPath("missing/out.bin");
        const QString written = bare ? path + ".tpl" : path;
        Note(buttons[which]->text().toStdString() + (!asks       ? " (no dialog)"
                                                     : fate == 0 ? " cancelled"
                                                                 : " to " + path.toStdString()));
        if (asks) dialogs.files.push_back(fate == 0 ? std::nullopt : std::optional<QString>(path));
        // Announced only when a dialog opens; without one the bad path never reaches the command.
        if (asks && fate == 1) ExpectError("Invalid filename.");
        // The output names repeat, so a file from an earlier step is removed first. Only then does
        // finding one after the click prove that this click wrote it.
        QFile::remove(written);
        buttons[which]->click();
        if (!asks || fate <= 1) {
            EXPECT_FALSE(QFile::exists(written));
            return Touch::Nothing;
        }
        if (which == 0) {
            EXPECT_TRUE(FileBytes(path) == FileOrder()) << "the saved file is not the buffer";
        }
        if (which == 1) {
            // The export is compared with the buffer's own byte order, not with the file's. A
            // palette of 32 colours at address 160 gives bytes 160 to 223.
            const auto first = State.FileData.begin() + State.PalAddress;
            EXPECT_TRUE(FileBytes(path) == Bytes(first, first + 2 * State.PalLength)) << "the exported palette";
        }
        if (which == 2) {
            const Bytes tpl = FileBytes(written);
            // The size is the same however short the palette is. This check does not stop the
            // step, so the next line tests the size again before it reads the first four bytes.
            EXPECT_EQ(tpl.size(), 772u);
            EXPECT_TRUE(tpl.size() >= 4 && tpl[0] == 'T' && tpl[1] == 'P' && tpl[2] == 'L' && tpl[3] == 0);
        }
        return Touch::Nothing;
    }

    Touch Play() {
        // Otherwise the delay is what earlier steps left in the field, which may be no number at
        // all.
        if (Chance(40)) {
            const QString delay = OneOf({"0", "1", "2", "$3", "100"});
            Note("delay typed: " + delay.toStdString());
            form->editAnimation->clear();
            QTest::keyClicks(form->editAnimation, delay);
        }
        const QString text = form->editAnimation->text();
        // The caption names what the next click will do, so it is read before the click.
        const bool starting = form->btnPlay->text() == "Play";
        std::int32_t delay = 0;
        const bool number = TryStrToInt(text.toStdString(), delay);
        // The message shows the text as it survives the trip through UTF-8.
        if (starting && !number)
            ExpectError("'" + QString::fromUtf8(text.toUtf8()) + "' is not a valid integer value.");
        Note((starting ? "Play with delay \"" : "Stop, delay \"") + text.toStdString() + "\"");
        const std::int32_t frames = State.AnimFrames, frame = State.AnimFrame;
        form->btnPlay->click();
        // The caption changes even when the delay is no number and an error box came up.
        EXPECT_EQ(form->btnPlay->text(), starting ? "Stop" : "Play");
        if (starting && number) {
            // The item index plus one is the number of colours in a frame, and a remainder is
            // dropped: 32 colours at index 2 give 10 frames. An empty palette gives none.
            EXPECT_EQ(State.AnimFrames, State.PalLength / (form->menuAnimation->currentIndex() + 1));
            EXPECT_EQ(State.AnimFrame, 0);
        } else {
            // Stopping, or starting with a bad delay, leaves the frame count and the current frame
            // as they were.
            EXPECT_EQ(State.AnimFrames, frames);
            EXPECT_EQ(State.AnimFrame, frame);
        }
        return Touch::Nothing;
    }

    Touch RestartProgram() {
        Note("restart");
        Restart();
        // The restarted program need not hold the buffer of the one before, so there is nothing to
        // compare it with.
        return Touch::Anything;
    }

    Touch Tick() {
        const int n = Int(1, 4);
        Note(std::to_string(n) + " ticks of the preview");
        for (int k = 0; k < n; ++k) {
            // With three frames the sequence is 0, 1, 2, 0. With one frame or none it stays at 0.
            const std::int32_t next = State.AnimFrame + 1 >= State.AnimFrames ? 0 : State.AnimFrame + 1;
            // The handler is called directly, so the count of ticks is known and it also runs
            // while the preview is stopped.
            form->timerAnimationTimer(nullptr);
            EXPECT_EQ(State.AnimFrame, next);
        }
        // How many ticks fit into the wait is not predictable, so the frame is not checked after
        // it.
        if (Chance(20)) QTest::qWait(Int(1, 30));  // the timer's own ticks, if it runs
        return Touch::Nothing;
    }

    // Bytes outside the palette the step started with stay as they were.
    void ExpectTouched(Touch touch, const Bytes& before, std::int32_t address, std::int32_t length) {
        if (touch == Touch::Anything) return;
        const Bytes now = BufferBytes();
        // Without a palette at the start of the step there is nothing a palette edit may write to,
        // so it is held to the strict rule.
        if (touch == Touch::Nothing || length <= 0) {
            EXPECT_TRUE(now == before) << "the buffer changed";
            return;
        }
        // Leaves the function on a mismatch, which keeps the loop below from indexing past the
        // shorter buffer.
        ASSERT_EQ(now.size(), before.size());
        // The palette covers 2 * length bytes from address on, its end excluded. Positions are
        // compared as signed 64-bit values because the address may be negative. The first stray
        // byte ends the search.
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i] && (std::int64_t(i) < address || std::int64_t(i) >= address + 2 * length))
                return ADD_FAILURE() << "byte " << i << " changed outside the palette at " << address << " of "
                                     << length;
    }

    void RunStep(int step) {
        // The first number is the weight. These add up to 100, so each reads as a percentage, but
        // the total is summed below and need not stay at 100. Changing a weight or the order gives
        // a seed another session.
        const std::pair<int, std::function<Touch()>> steps[] = {
            {5, [&] { return Load(); }},
            {2, [&] { return LittleEndian(); }},
            {2, [&] { return ShowInvalid(); }},
            {5, [&] { return Scroll(); }},
            {8, [&] { return Mouse(form->areaBrowser, "browser", 85); }},
            {11, [&] { return Mouse(form->areaPal, "palette", 85); }},
            {5, [&] { return Mouse(form->areaRGB, "level picker", 90); }},
            {5, [&] { return Mouse(form->editBits, "bit display", 90); }},
            {8, [&] { return Field(false); }},
            {4, [&] { return Field(true); }},
            {6, [&] { return Reload(); }},
            {5, [&] { return Pick(); }},
            {6, [&] { return Listing(); }},
            {10, [&] { return Command(); }},
            {3, [&] { return Colour(); }},
            {2, [&] { return SaveChanges(); }},
            {5, [&] { return Write(); }},
            {3, [&] { return Play(); }},
            {4, [&] { return Tick(); }},
            {1, [&] { return RestartProgram(); }},
        };
        int total = 0;
        for (const auto& s : steps) total += s.first;
        int pick = Int(0, total - 1);
        // Taken before the step runs, since the step may move or resize the palette. Its writes
        // are judged by the palette it started with.
        const Bytes before = BufferBytes();
        const std::int32_t address = State.PalAddress, length = State.PalLength;
        for (const auto& [weight, run] : steps) {
            // Each weight is taken off until the rest falls below zero. A pick of 6 leaves 1 after
            // Load and -1 after LittleEndian, so the latter runs.
            if ((pick -= weight) >= 0) continue;
            ExpectTouched(run(), before, address, length);
            break;
        }
        // Comes after steps 49, 99, 149 and so on, and rotates through three file names.
        if (step % 50 == 49) SaveAndLoadBack("roundtrip" + std::to_string(step % 3) + ".bin");
    }
};

TEST_F(EveryHandlerModelTest, RandomSessionsOfEveryHandlerKeepTheInvariants) {
    const long steps = EnvNumber("CROMLET_MODEL_STEPS", 3000);
    SCOPED_TRACE("CROMLET_SEED=" + std::to_string(SessionSeed()));
    for (int step = 0; step < steps; ++step) {
        RunStep(step);
        EXPECT_TRUE(Invariants());
        EXPECT_TRUE(ErrorsAsExpected());
        // The session ends at the first failure, as further steps would build on a broken state
        // and bury the cause.
        if (HasFailure()) {
            ADD_FAILURE() << Replay("step", step);
            break;
        }
    }
}

}  // namespace
