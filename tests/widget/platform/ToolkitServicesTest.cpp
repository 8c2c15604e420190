// The toolkit's services behind the handlers: the timer, the error box that
// ends a failing handler, and the file dialogs.
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <new>

#include "FormFixture.h"
#include "Printers.h"
#include "core/Errors.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/EventGuard.h"

namespace {

// Waits for something the event loop brings; the bound only keeps a broken
// build from hanging the suite.
bool WaitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 120000); }

// Runs `answer` on the modal dialog that the code under test is about to show.
void WhenModalShows(std::function<void(QWidget*)> answer, int triesLeft = 10000) {
    // Looks again every 10 ms, so 10000 tries last at least 100 seconds. It must be called before
    // the code that opens the dialog: that call blocks, and the timer then fires from the dialog's
    // own event loop. The answer is copied from try to try, but what it captured by reference must
    // outlive the dialog.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget()) answer(modal);
        else if (triesLeft > 0) WhenModalShows(answer, triesLeft - 1);
        else ADD_FAILURE() << "no modal dialog showed";
    });
}

// Takes one timer through running, disabled, enabled with interval 0, and running again.
TEST(Timer, TicksOnTheUiThreadWhileEnabledWithAnIntervalAbove0) {
    TTimer timer;
    int ticks = 0;
    bool allOnUiThread = true;
    timer.OnTimer = [&] {
        ++ticks;
        // Once false it stays false, so a single tick on another thread is enough to fail.
        allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
    };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(allOnUiThread);

    timer.SetEnabled(false);
    // Read after disabling, with no event loop run in between; 50 ms would have room for about ten
    // ticks of 5 ms.
    int before = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, before) << "disabled";

    timer.SetInterval(0);
    timer.SetEnabled(true);
    QTest::qWait(50);
    EXPECT_EQ(ticks, before) << "enabled with interval 0";

    // Only the interval changes here: the timer was left enabled, so a value above 0 must start it
    // without another SetEnabled.
    timer.SetInterval(5);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= before + 3; })) << "enabled again";
}

TEST(Timer, StopsForGoodWhenATickDisablesIt) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        // Disables the timer from inside its own tick. At an interval of 1 ms, the 30 ms wait
        // below would show further ticks.
        timer.SetEnabled(false);
    };
    timer.SetInterval(1);
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 1; }));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
}

class ErrorBoxTest : public ::testing::Test {
protected:
    // Error boxes and file dialogs now go to the script, which records them and hands out queued
    // answers. TearDown must take the pointer back, as the script dies with the fixture.
    void SetUp() override { SetDialogs(&dialogs); }
    void TearDown() override { SetDialogs(nullptr); }
    ScriptedDialogs dialogs;
};

TEST_F(ErrorBoxTest, TitleIsTheProgramFilesNameWithoutFolderOrExtension) {
    EXPECT_EQ(ProgramName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // Fixes the name as a literal as well, so this test has to be built into a program called
    // widget_platform.
    EXPECT_EQ(ProgramName(), "widget_platform");
}

TEST_F(ErrorBoxTest, AHandlersErrorIsShownWithAFullStopAndTheLoopGoesOn) {
    // A message gets its full stop when shown, and the error number does not appear. The last two
    // carry no text here and must still yield a fixed sentence.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw EInOutError("File access denied", 5); }, "File access denied."},
        {[] { throw EInOutError("I/O error 28", 28); }, "I/O error 28."},
        {[] { throw EConvertError("'$' is not a valid integer value"); }, "'$' is not a valid integer value."},
        {[] { throw ERangeError(); }, "Range check error."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
    };
    int later = 0;
    for (const auto& [raise, text] : cases) {
        // Emptied so that the comparison sees this case's box alone.
        dialogs.errors.clear();
        // Holds references to the loop's variables; the wait below lets it fire before they go out
        // of scope.
        QTimer::singleShot(0, [&] { RunGuarded(raise); });
        QTimer::singleShot(0, [&] { ++later; });
        ASSERT_TRUE(WaitUntil([&] { return !dialogs.errors.empty(); }));
        EXPECT_EQ(dialogs.errors, (std::vector<std::pair<QString, QString>>{{ProgramName(), text}}));
    }
    // The last counter event may still be pending when its box has been seen, hence another wait.
    // Five cases give five counts.
    ASSERT_TRUE(WaitUntil([&] { return later == 5; })) << "events after a failure are still handled";
}

// The inner guard shows the box and then leaves the outer handler as well, so the line after it is
// not reached; the outer guard must not show a second box.
TEST_F(ErrorBoxTest, AnErrorInAHandlerCalledByAnotherEndsBoth) {
    bool outerWentOn = false;
    RunGuarded([&] {
        RunGuarded([] { throw EInOutError("Disk full", 101); });
        outerWentOn = true;
    });
    EXPECT_FALSE(outerWentOn);
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

// An event handled inside a dialog's own loop is a handler of its own: its
// error shows a box there, and the handler that opened the dialog goes on.
TEST_F(ErrorBoxTest, AnErrorInAnEventHandledWhileADialogIsOpenEndsOnlyThatEvent) {
    bool openerWentOn = false;
    RunGuarded([&] {
        QEventLoop dialogLoop;
        // Zero delay does not mean at once: the event waits for a running loop, so it fires inside
        // exec() below. The quit after 20 ms leaves time for it.
        QTimer::singleShot(0, [] { RunGuarded([] { throw EInOutError("Disk full", 101); }); });
        QTimer::singleShot(20, &dialogLoop, &QEventLoop::quit);
        dialogLoop.exec();
        openerWentOn = true;
    });
    EXPECT_TRUE(openerWentOn);
    EXPECT_EQ(dialogs.errors, (std::vector<std::pair<QString, QString>>{{ProgramName(), "Disk full."}}));
}

TEST(RealErrorBox, HasAnErrorIconAnOkButtonAndTheProgramsNameAsTitle) {
    // Null selects the toolkit's real dialogs in place of a script.
    SetDialogs(nullptr);
    bool inspected = false;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), ProgramName());
        EXPECT_EQ(box->text(), "Disk full.");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        // A failed ASSERT leaves only this callback, so the flag tells the test whether the checks
        // above were reached.
        inspected = true;
        // RunGuarded below returns only once the box is closed.
        box->button(QMessageBox::Ok)->click();
    });
    RunGuarded([] { throw EInOutError("Disk full", 101); });
    EXPECT_TRUE(inspected);
}

class DialogTest : public ErrorBoxTest {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(DialogTest, SaveAddsTheDefaultExtensionToANameTypedWithoutOne) {
    // The third case has a dot in the folder only; that is no extension, so ".tpl" is still added.
    const std::pair<QString, QString> cases[] = {
        {"pal", "pal.tpl"},
        {"a.bin", "a.bin"},
        {"v1.2/pal", "v1.2/pal.tpl"},
        {"pal.tpl", "pal.tpl"},
    };
    TSaveDialog tpl{QString(), "Tile Layer Pro Palette|*.tpl", "tpl"};
    TSaveDialog plain;
    for (const auto& [typed, chosen] : cases) {
        dialogs.files.push_back(Path(typed));
        ASSERT_TRUE(tpl.Execute());
        EXPECT_EQ(tpl.FileName, Path(chosen));
        dialogs.files.push_back(Path(typed));
        ASSERT_TRUE(plain.Execute());
        EXPECT_EQ(plain.FileName, Path(typed)) << "no default extension, nothing added";
    }
    // The record holds the calls of both dialogs in order; the first came from the one with the
    // filter.
    EXPECT_EQ(dialogs.fileFilters.front(), "Tile Layer Pro Palette|*.tpl");
    EXPECT_EQ(dialogs.fileDefaultExts.front(), "tpl");
}

TEST_F(DialogTest, OpenStartsOnThePathChosenLastTimeAndCancelKeepsIt) {
    TOpenDialog open;
    // An empty optional stands for Cancel. No file of these names exists, so the dialog must
    // accept a path that is not there.
    dialogs.files = {Path("first.bin"), std::nullopt, Path("missing.bin")};
    ASSERT_TRUE(open.Execute());
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, Path("first.bin"));
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, Path("missing.bin"));
    // The third call starts on "first.bin" because the cancelled second one left FileName alone.
    EXPECT_EQ(dialogs.fileInitials, (std::vector<QString>{"", Path("first.bin"), Path("first.bin")}));
}

// Qt's own dialogs, answered as a user would.
// Wide enough that the name, size, type and date columns read in full: each
// as wide as its caption and the rows shown, side by side in the view.
void ExpectRoomForEveryColumn(QFileDialog* dialog) {
    EXPECT_EQ(dialog->size(), QSize(800, 500));
    auto* view = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    const QHeaderView* header = view->header();
    auto cut = [&] {
        QString out;
        int used = 0;
        for (int column = 0; column < 4; ++column) {
            // The wider of caption and rows decides: a caption of 60 over rows of 140 needs 140.
            const int needed = std::max(header->sectionSizeHint(column),
                                        static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
            if (header->sectionSize(column) < needed)
                out += QString(" column %1: %2 < %3").arg(column).arg(header->sectionSize(column)).arg(needed);
            used += header->sectionSize(column);
        }
        // Each column may fit its text and the row still run out of sight, so the sum is held
        // against the visible width.
        if (used > view->viewport()->width()) out += " wider than the view";
        return out;
    };
    // Rows and widths settle only as the folder is read; the check after it reports what is still
    // cut.
    WaitUntil([&] { return cut().isEmpty(); });
    EXPECT_EQ(cut(), QString());
}

void TypeNameAndAccept(QWidget* modal, const QString& name) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    // Typing goes to the focused field of the active dialog.
    QApplication::setActiveWindow(dialog);
    field->setFocus();
    // Typing then replaces the suggested name instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST_F(DialogTest, RealSaveDialogAddsTheExtensionAndShowsTheFilter) {
    SetDialogs(nullptr);
    TSaveDialog tpl{Path("start.tpl"), "Tile Layer Pro Palette|*.tpl", "tpl"};
    // Both rounds use one dialog object, so the second opens on the path chosen in the first.
    for (const auto& [typed, chosen] : {std::pair<QString, QString>{"pal", "pal.tpl"}, {"a.bin", "a.bin"}}) {
        // Set up before Execute, which blocks until the callback has typed a name; the loop's
        // variables it refers to are alive for that time.
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The filter is written as "caption|pattern" and must reach Qt in its own form,
            // "caption (pattern)".
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Tile Layer Pro Palette (*.tpl)"});
            EXPECT_EQ(dialog->directory().absolutePath(), dir.path());
            ExpectRoomForEveryColumn(dialog);
            TypeNameAndAccept(modal, typed);
        });
        ASSERT_TRUE(tpl.Execute());
        EXPECT_EQ(tpl.FileName, Path(chosen));
    }
}

TEST_F(DialogTest, RealOpenDialogStartsOnTheLastPathAndTakesAMissingName) {
    SetDialogs(nullptr);
    // Creates an empty file, closed again when the temporary goes, so that the start path names
    // something that exists.
    QFile(Path("first.bin")).open(QIODevice::WriteOnly);
    TOpenDialog open;
    open.FileName = Path("first.bin");
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), dir.path());
        EXPECT_EQ(dialog->selectedFiles().value(0), Path("first.bin"));
        // With no filter given, either an empty list or Qt's catch-all entry will do.
        EXPECT_TRUE(dialog->nameFilters().isEmpty() || dialog->nameFilters() == QStringList{"All Files (*)"});
        ExpectRoomForEveryColumn(dialog);
        TypeNameAndAccept(modal, "missing.bin");
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, Path("missing.bin"));
}

}  // namespace
