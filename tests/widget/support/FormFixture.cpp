/*
 * Gives widget tests a new window over reset editor state, scripted dialog answers, mouse input
 * and pixel reads. SetUp installs the scripted dialogs and then builds the window; a test queues
 * an answer, triggers the action, and the dialog call takes that answer from the queue and records
 * what it was asked. The window works on the global State, which is why it is reset whenever a
 * window is built or torn down. Mouse helpers take points relative to a widget and send them to
 * the window that holds it.
 */
#include "FormFixture.h"

#include <QFile>
#include <QTest>
#include <QScreen>
#include <QWindow>

namespace {
// The next scripted answer; a dialog nobody scripted fails the test and is cancelled.
template <class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers, const char* dialog) {
    // An empty queue differs from a queued empty optional: the latter is a scripted cancel and
    // passes without complaint.
    if (answers.empty()) {
        ADD_FAILURE() << "a " << dialog << " dialog nobody expected";
        return std::nullopt;
    }
    // Copied before the pop, which destroys the queue's own element.
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

std::optional<QString> ScriptedDialogs::OpenFile(const QString& initialPath) {
    fileInitials.push_back(initialPath);
    // An open dialog has no filter or extension, but empty entries keep the three lists in step,
    // so one index describes one dialog whether it opened or saved.
    fileFilters.push_back(QString());
    fileDefaultExts.push_back(QString());
    return NextAnswer(files, "open");
}

std::optional<QString> ScriptedDialogs::SaveFile(const QString& initialPath, const QString& filter,
                                                 const QString& defaultExt) {
    fileInitials.push_back(initialPath);
    fileFilters.push_back(filter);
    fileDefaultExts.push_back(defaultExt);
    return NextAnswer(files, "save");
}

std::optional<QColor> ScriptedDialogs::PickColour(const QColor& initial) {
    colourInitials.push_back(initial);
    return NextAnswer(colours, "colour");
}

// Errors are only recorded and do not fail the test, so a test that cares has to look at the list.
void ScriptedDialogs::ShowError(const QString& title, const QString& message) { errors.emplace_back(title, message); }

void FormTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    SetDialogs(&dialogs);
    Restart();
}

void FormTest::Restart() {
    // The old window goes before the state is reset, so it never runs on state cleared beneath it,
    // and the new one is built from the cleared state.
    form.reset();
    ResetEditorState();
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void FormTest::TearDown() {
    // The window is destroyed while its dialogs are still installed. The pointer is then cleared,
    // because the scripted dialogs die with the fixture.
    form.reset();
    SetDialogs(nullptr);
    ResetEditorState();
}

QString FormTest::TempPath(const std::string& name) const { return dir.filePath(QString::fromStdString(name)); }

QString FormTest::WriteFixture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const QString path = TempPath(name);
    QFile f(path);
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The file is
    // closed on return, so the bytes are on disk before a caller loads the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

void FormTest::LoadThroughButton(const QString& path) {
    // Queued before the click, since the click runs the handler before it returns.
    dialogs.files.push_back(path);
    form->btnLoad->click();
}

RGB FormTest::CanvasPixel(int x, int y) const {
    const CanvasSurface& c = State.Canvas;
    // Four bytes to a pixel, in the order blue, green, red and alpha, with rows CanvasStride bytes
    // apart. The point must lie on the canvas, as it is not checked.
    const std::uint8_t* p = c.CanvasBits + y * c.CanvasStride + 4 * x;
    return RGB{p[2], p[1], p[0]};
}

std::uint8_t FormTest::CanvasAlpha(int x, int y) const {
    const CanvasSurface& c = State.Canvas;
    return c.CanvasBits[y * c.CanvasStride + 4 * x + 3];
}

RGB FormTest::ShownPixel(int x, int y) {
    const QImage shot = form->grab(QRect(x, y, 1, 1)).toImage();
    const QColor c = shot.pixelColor(0, 0);
    return RGB{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

namespace {
// Only shifts the point, so negative or outside points work: -20,-5 in an area at 100,100 becomes
// 80,95.
QPoint InWindow(QWidget* area, int x, int y) { return area->mapTo(area->window(), QPoint(x, y)); }
}  // namespace

void PressAt(QWidget* area, int x, int y, Qt::MouseButton button) {
    // Sent to the native window and not to the widget, so that Qt itself picks the receiver, with
    // disabled widgets and a held mouse taken into account.
    QTest::mousePress(area->window()->windowHandle(), button, Qt::NoModifier, InWindow(area, x, y));
}

void ReleaseAt(QWidget* area, int x, int y, Qt::MouseButton button) {
    QTest::mouseRelease(area->window()->windowHandle(), button, Qt::NoModifier, InWindow(area, x, y));
}

void MoveTo(QWidget* area, int x, int y, Qt::MouseButtons) {
    QTest::mouseMove(area->window()->windowHandle(), InWindow(area, x, y));
}

void ClickAt(QWidget* area, int x, int y, Qt::MouseButton button) {
    PressAt(area, x, y, button);
    ReleaseAt(area, x, y, button);
}

RGB ScreenPixel(QWidget* window, int x, int y) {
    const QImage shot = window->screen()->grabWindow(window->winId(), x, y, 1, 1).toImage();
    const QColor c = shot.pixelColor(0, 0);
    return RGB{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}
