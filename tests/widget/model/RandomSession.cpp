/*
 * Drives the editor's window with reproducible random input and judges the result after a step.
 * One generator, seeded from the environment, feeds the texts, listings and mouse points, so the
 * same seed and the same order of calls give the same session. A test notes a step, performs it,
 * then asks for the state check and the error box check; both return a result that names the first
 * mismatch, and the replay text adds the seed and the last steps. The save and load check goes
 * through the window's own buttons, with the dialog answers queued beforehand.
 */
#include "RandomSession.h"

#include <QFrame>
#include <QStringList>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "UserSteps.h"
#include "core/text/IntegerText.h"

// Base 0 lets the prefix choose the base: "0x10" gives 16 and "010" gives 8. One leftover
// character is enough for the fallback, so "12x" does not count as 12.
long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    return *end ? fallback : value;
}

// More lenient than EnvNumber: strtoul stops at the first character it can't use, so "12x" seeds
// with 12 and plain words with 0. The variable is read anew at each call, so it must not change
// during a run, or Replay would print another seed than the one rng started from.
std::uint32_t SessionSeed() {
    const char* text = std::getenv("CROMLET_SEED");
    return text && *text ? std::uint32_t(std::strtoul(text, nullptr, 0)) : 1u;
}

namespace {
// Set between SetUp and TearDown; the filter passes on to it whatever it does not drop.
QtMessageHandler gPreviousHandler = nullptr;

void QuietOutsideEvents(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(u"occurs outside target window")) return;
    gPreviousHandler(type, context, message);
}
}  // namespace

void RandomSession::SetUp() {
    // Installed before the base fixture's set-up, so that messages from building the form pass the
    // filter too; TearDown undoes the two in reverse order.
    gPreviousHandler = qInstallMessageHandler(QuietOutsideEvents);
    FormTest::SetUp();
}

void RandomSession::TearDown() {
    FormTest::TearDown();
    qInstallMessageHandler(gPreviousHandler);
}

void RandomSession::Note(const std::string& step) {
    log_.push_back(step);
    // One step goes in and at most one comes out, so the log holds the latest 16, oldest first.
    if (log_.size() > 16) log_.pop_front();
}

std::string RandomSession::Replay(const std::string& where, int n) const {
    std::ostringstream out;
    out << "seed " << SessionSeed() << " (CROMLET_SEED=" << SessionSeed() << " repeats it), " << where << " " << n
        << ", after:\n";
    for (const std::string& s : log_) out << "  " << s << "\n";
    return out.str();
}

::testing::AssertionResult RandomSession::Invariants() const {
    using ::testing::AssertionFailure;
    const std::int64_t size = std::int64_t(State.FileData.size());
    // An odd last byte belongs to no word: 5 bytes make 2 words.
    if (State.FileWords != size >> 1)
        return AssertionFailure() << "FileWords " << State.FileWords << " for " << size << " bytes";
    if (State.PalLength < 0 || State.PalLength > 64) return AssertionFailure() << "PalLength " << State.PalLength;
    // Length 0 means no palette is chosen; address and selection then carry no promise and are not
    // checked.
    if (State.PalLength >= 1) {
        // Summed in 64 bits, so a large address cannot wrap round and pass. A palette of 64 words
        // at 128 ends at 256 and needs at least that many bytes.
        if (State.PalAddress < 0 || State.PalAddress + 2 * std::int64_t(State.PalLength) > size)
            return AssertionFailure() << "palette at " << State.PalAddress << " of " << State.PalLength
                                      << " words outside " << size << " bytes";
        if (State.SelFirst < 0 || State.SelFirst > State.SelLast || State.SelLast >= State.PalLength)
            return AssertionFailure() << "selection " << State.SelFirst << ".." << State.SelLast << " of "
                                      << State.PalLength;
    }
    // With 4 frames the index runs from 0 to 3; with none, max() still admits index 0 and nothing
    // else.
    if (State.AnimFrames < 0 || State.AnimFrame < 0 || State.AnimFrame > std::max(State.AnimFrames - 1, 0))
        return AssertionFailure() << "frame " << State.AnimFrame << " of " << State.AnimFrames;
    if (State.CopyData.size() % 2) return AssertionFailure() << "copy buffer of " << State.CopyData.size() << " bytes";
    // One bar step is 64 bytes, so value 3 puts the top at 192. A disabled bar must go with top 0,
    // whatever value it still holds.
    const int top = form->barBrowser->isEnabled() ? 64 * form->barBrowser->value() : 0;
    if (State.BrowserTop != top) return AssertionFailure() << "BrowserTop " << State.BrowserTop << ", bar says " << top;
    if (form->lblBrowser->text() != "Top Left: $" + QString::fromStdString(HexText(std::uint32_t(top))))
        return AssertionFailure() << "label " << form->lblBrowser->text().toStdString();
    if (form->editBits->isEnabled() != (State.PalLength >= 1))
        return AssertionFailure() << "bit display enabled " << form->editBits->isEnabled() << " with "
                                  << State.PalLength << " colours";
    if (form->btnPlay->text() != "Play" && form->btnPlay->text() != "Stop")
        return AssertionFailure() << "play button reads " << form->btnPlay->text().toStdString();
    // An answer left in the queue would be taken by the dialog of some later step and blur which
    // step failed.
    if (!dialogs.files.empty() || !dialogs.colours.empty()) return AssertionFailure() << "an answer nobody asked for";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RandomSession::ErrorsAsExpected() {
    std::vector<QString> shown;
    // Starts where the last successful pass over the boxes stopped, so boxes of earlier steps are
    // not compared again.
    for (std::size_t i = errorsSeen_; i < dialogs.errors.size(); ++i) {
        if (dialogs.errors[i].first != ProgramName())
            return ::testing::AssertionFailure() << "error box titled " << dialogs.errors[i].first.toStdString();
        shown.push_back(dialogs.errors[i].second);
    }
    errorsSeen_ = dialogs.errors.size();
    std::vector<QString> expected;
    // The swap empties the member, so an expectation counts for one check only, even when that
    // check fails.
    expected.swap(expectedErrors);
    // Order and repeats count: two boxes with the same text need two expectations.
    if (shown == expected) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "error boxes shown:";
    for (const QString& s : shown) failure << " \"" << s.toStdString() << "\"";
    failure << "; expected:";
    for (const QString& s : expected) failure << " \"" << s.toStdString() << "\"";
    return failure;
}

// Of 100 draws about 75 are printable, 17 control characters and 8 from the table. NUL is not
// among them. The length counts UTF-16 units, and 0xD800 is half a surrogate pair, so the text
// need not be valid UTF-16.
QString RandomSession::RandomText(int maxLength) {
    static const char16_t odd[] = {0x00E9, 0x00A0, 0x2028, 0x2029, 0xFEFF, 0xD800, 0xFF04, 0x0660, 0x00B2};
    QString text;
    for (int n = Int(0, maxLength); n > 0; --n) {
        const int kind = Int(0, 99);
        if (kind < 75) text += QChar(char16_t(Int(32, 126)));
        else if (kind < 92) text += QChar(char16_t(Chance(90) ? Int(1, 31) : 127));
        else text += QChar(OneOf(odd));
    }
    return text;
}

// Joins up to four parts without a separator: "$", "7", "f" give "$7f", and no parts give an empty
// text. Several parts lie at the edges of 32 bits, such as 2147483648, one above the largest
// signed value.
QString RandomSession::RandomNumberText() {
    static const char* const parts[] = {"$",        "-",          "+",  " ",   "0x", "x",        "0",
                                        "1",        "7",          "9",  "A",   "f",  "FFFFFFF0", "80000000",
                                        "7FFFFFFF", "2147483648", "64", "100", "g",  "$$"};
    QString text;
    for (int n = Int(0, 4); n > 0; --n) text += QString::fromLatin1(OneOf(parts));
    return text;
}

QString RandomSession::RandomListing() {
    QString text;
    switch (Int(0, 8)) {
    case 0:  // well formed, with blanks and comments here and there
        for (int line = Int(1, 5); line > 0; --line) {
            text += Chance(20) ? "  dc.w\t" : "dc.w ";
            // The comma follows each field but the last, where k is 1; a field is padded to four
            // hex digits, so 10 becomes "$000a".
            for (int k = Int(1, 20); k > 0; --k)
                text += QString("$%1%2").arg(Int(0, 0xFFFF), 4, 16, QChar(u'0')).arg(k > 1 ? "," : "");
            text += Chance(20) ? " ; comment\n" : "\n";
        }
        break;
    case 1:  // printable and control characters, some "dc.w" in between
        for (int n = Int(0, 400); n > 0; --n) text += Chance(3) ? QString("dc.w") : QString(QChar(Int(1, 127)));
        break;
    case 2:  // one huge line
        // The repeat ends in a comma, so the line closes with an empty field; 20000 repeats make
        // 120005 characters.
        text = "dc.w " + QString("$0EEE,").repeated(Int(1000, 20000));
        break;
    case 3:  // a great many fields, numbers and not
        text = "dc.w ";
        for (int n = Int(100, 5000); n > 0; --n)
            text += QStringList{"1", "-1", "$", "x1F", "0x", "+7"}[Int(0, 5)] + ",";
        break;
    case 4:  // any UTF-16 code units, surrogates and line separators included
        text = Chance(50) ? "dc.w " : "";
        for (int n = Int(0, 300); n > 0; --n) text += QChar(char16_t(Int(1, 0xFFFF)));
        break;
    case 5:  // fields as a user might type numbers
        text = "dc.w " + RandomNumberText() + "," + RandomNumberText() + "\ndc.w " + RandomText(20);
        break;
    case 6:  // printable and control characters, and now and then one past ASCII
        text = RandomText(200).replace(QChar(u'\r'), QChar(u'\n'));
        break;
    case 7: break;
    default:  // the panel's own listing, a little edited
        text = form->memoASM->toPlainText();
        // Replaces characters in place, so the length stays. The empty check keeps Int from being
        // called with the range 0 to -1, which the distribution does not allow.
        for (int n = Int(0, 4); n > 0 && !text.isEmpty(); --n) text[Int(0, int(text.size()) - 1)] = QChar(Int(32, 126));
    }
    return text;
}

namespace {
// Controls a press may land on without starting a command of its own.
bool Harmless(QWidget* w) {
    // Null means bare form or a point outside it. QFrame is matched by exact type because list,
    // text and other controls derive from it and a cast would let them through.
    return !w || dynamic_cast<TPaintArea*>(w) || dynamic_cast<TBitsField*>(w) || dynamic_cast<TLabel*>(w) ||
           dynamic_cast<TCanvasImage*>(w) || (typeid(*w) == typeid(QFrame));
}
}  // namespace

// Draws up to 20 points and takes the first whose topmost control is harmless. The test needs form
// coordinates, while the point returned stays relative to the area.
QPoint RandomSession::PressPoint(QWidget* area, int insidePercent) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const bool inside = Chance(insidePercent);
        const QPoint p = inside ? QPoint(Int(0, area->width() - 1), Int(0, area->height() - 1)) : AnyPoint(area);
        const QPoint inForm = area->mapTo(form.get(), p);
        QWidget* target = form->rect().contains(inForm) ? form->childAt(inForm) : nullptr;
        if (Harmless(target)) return p;
    }
    return area->rect().center();
}

QPoint RandomSession::AnyPoint(QWidget* area) {
    // Mostly over the window; now and then beyond it, negative included.
    const int margin = Chance(10) ? 400 : 0;
    // Turns the form's bounds into the area's coordinates. With the area at x 100 in a form 500
    // wide, x runs from -100 to 399, and with the margin from -500 to 799.
    const QPoint origin = area->mapTo(form.get(), QPoint(0, 0));
    return {Int(-origin.x() - margin, form->width() - 1 - origin.x() + margin),
            Int(-origin.y() - margin, form->height() - 1 - origin.y() + margin)};
}

Qt::MouseButton RandomSession::AnyButton() {
    const int b = Int(0, 9);
    return b < 6 ? Qt::LeftButton : b < 8 ? Qt::RightButton : Qt::MiddleButton;
}

Bytes RandomSession::FileOrder() const {
    Bytes bytes = BufferBytes();
    // Swaps the bytes of each pair; an odd last byte stays: 01 02 03 becomes 02 01 03.
    if (form->chkLittle->isChecked())
        for (std::size_t a = 0; a + 1 < bytes.size(); a += 2) std::swap(bytes[a], bytes[a + 1]);
    return bytes;
}

void RandomSession::SaveAndLoadBack(const std::string& name) {
    // Copied now because the load below replaces the buffer.
    const Bytes before = BufferBytes();
    Note("save and load back " + std::to_string(before.size()) + " bytes as " + name +
         (form->chkLittle->isChecked() ? ", little endian" : ""));
    if (before.empty()) return;  // "Save File As..." needs something to save
    const QString path = TempPath(name);
    // Queued before the click, since the save dialog takes its answer from this queue while the
    // click is handled.
    dialogs.files.push_back(path);
    form->btnSaveAs->click();
    // Must come before the load: FileOrder reads the current buffer, which is still the one that
    // was saved.
    EXPECT_EQ(FileBytes(path), FileOrder()) << "the saved file is not the buffer in the file's byte order";
    LoadThroughButton(path);
    EXPECT_TRUE(BufferBytes() == before) << "a save and a load did not give back the same bytes";
    EXPECT_EQ(State.FileName, path);
    EXPECT_EQ(State.PalLength, 0);
}
