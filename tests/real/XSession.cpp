/*
 * Runs the program on an X server of its own and drives it from outside with command-line tools,
 * reading results back from screenshots, titles, the clipboard and files. The constructor starts
 * the server first, because its display number goes into the environment of the program and the
 * tools; then it starts the program and stores its window's position, which turns window
 * coordinates into screen ones. The input methods return without knowing whether the program has
 * reacted, so a test follows them with a wait. The waits poll, and throw WaitFailure when the
 * program has ended or time runs out.
 */
#include "XSession.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Only a guard against waiting for ever: on a loaded machine a redraw may
// take seconds, so a condition gets minutes before the test gives up.
constexpr auto Patience = std::chrono::seconds(120);
constexpr auto PollStep = std::chrono::milliseconds(100);

// Comparing with a std::string compares the text; name is a bare pointer, and == between two
// pointers would compare addresses.
std::string FindTool(const char* name) {
    const std::string found = name == std::string("import") && access("/usr/bin/import", X_OK) == 0
                                  ? std::string("/usr/bin/import")  // not another program's "import"
                                  : FindOnPath(name);
    if (found.empty())
        throw std::runtime_error(std::string("'") + name +
                                 "' not found: the real-window tests need the Debian packages "
                                 "xvfb, xdotool, imagemagick and xclip");
    return found;
}

// Each of these four looks its tool up on first use. If FindTool throws, the static stays unset
// and the next call searches again.
const std::string& Xvfb() {
    static const std::string p = FindTool("Xvfb");
    return p;
}
const std::string& Xdotool() {
    static const std::string p = FindTool("xdotool");
    return p;
}
const std::string& Import() {
    static const std::string p = FindTool("import");
    return p;
}
const std::string& Xclip() {
    static const std::string p = FindTool("xclip");
    return p;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Empty lines are dropped, so a tool that prints nothing yields an empty list, which callers read
// as "no such window".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Meant for error messages: a file that cannot be read gives empty text, and of 5000 bytes only
// those from 3000 on are kept.
std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

// With the window at (10, 20), At(5, 5) reads screen pixel (15, 25).
Rgb Shot::At(int x, int y) const { return AtScreen(originX + x, originY + y); }

// A point outside the picture gives -1 in each channel, which no real pixel has, so a check there
// reports a mismatch.
Rgb Shot::AtScreen(int x, int y) const {
    if (!image.valid(x, y)) return {-1, -1, -1};
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

QImage Shot::Crop(int x, int y, int w, int h) const { return image.copy(x, y, w, h); }

// Empty text means that all checks hold, which is what WaitForScreen takes as success. Otherwise
// each failing check adds a line, so one message shows the whole difference.
std::string PixelMismatches(const Shot& shot, const std::vector<PixelCheck>& checks) {
    std::string out;
    for (const PixelCheck& c : checks) {
        const Rgb seen = shot.At(c.x, c.y);
        if (!(seen == c.colour))
            out += "\n  " + c.what + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + "): expected " +
                   c.colour.Text() + ", seen " + seen.Text();
    }
    return out;
}

TempDir::TempDir(const std::string& prefix) {
    std::string base = fs::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the writable buffer; path is set only once
    // the folder exists.
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    path = base;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing out of a
    // destructor.
    fs::remove_all(path, ignored);
}

XSession::XSession(const std::string& program, std::vector<std::string> environment)
    : XSession(Launch{}, program, std::move(environment)) {}

// Members are initialised in the order of their declaration, so temp_ must be declared before
// dir_, which copies its path.
XSession::XSession(const Launch& launch, const std::string& program, std::vector<std::string> environment)
    : temp_("cromlet-real"), dir_(temp_.path), environment_(std::move(environment)) {
    fs::create_directory(Path("home"));
    fs::create_directory(Path("runtime"));
    chmod(Path("runtime").c_str(), 0700);
    if (launch.uid >= 0) {
        // The program's own folders become the user's; the session's may be entered.
        chmod(dir_.c_str(), 0755);
        for (const char* own : {"home", "runtime"})
            if (chown(Path(own).c_str(), uid_t(launch.uid), gid_t(launch.uid)) != 0)
                throw std::runtime_error("cannot give " + Path(own) + " to user " + std::to_string(launch.uid));
    }
    StartServer();
    StartProgram(program, launch);
}

// The program goes before its server; the folder goes last (a member declared first).
XSession::~XSession() {
    program_.reset();
    server_.reset();
}

void XSession::StartServer() {
    int fds[2];
    // O_CLOEXEC keeps both ends from leaking into other children; the server gets its end through
    // passFd, as descriptor 3.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    ProcessOptions options;
    // -displayfd: the server picks a free display itself, so parallel tests never clash.
    options.args = {Xvfb(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    options.env = EnvironmentWith({});
    options.logPath = Path("xvfb.log");
    options.passFd = fds[1];
    server_ = std::make_unique<Process>(options);
    // The server must hold the only write end: then read reports end of file when the server dies,
    // instead of waiting on a pipe this process keeps open.
    close(fds[1]);
    std::string number;
    const auto start = Clock::now();
    // The number counts as complete only at its newline: display 12 arrives as "1", "2", "\n", and
    // stopping early would name display 1.
    while (number.empty() || number.back() != '\n') {
        pollfd p{fds[0], POLLIN, 0};
        // The 200 ms limit lets the loop come round to the checks below even when the server
        // writes nothing.
        if (poll(&p, 1, 200) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        if (!server_->Running() || Clock::now() - start > Patience) break;
    }
    close(fds[0]);
    number = Trimmed(number);
    if (number.empty())
        throw WaitFailure("Xvfb gave no display (" + server_->Describe() + "):\n" + Tail(Path("xvfb.log")));
    display_ = ":" + number;
}

// The second list names variables that could change style or scaling, and so the expected pixels,
// or lead to the developer's own desktop. Without the XDG_*_HOME entries the defaults below HOME
// apply, which lies in the session's folder.
std::vector<std::string> XSession::ChildEnvironment() const {
    std::vector<std::string> set = {"DISPLAY=" + display_, "HOME=" + Path("home"), "XDG_RUNTIME_DIR=" + Path("runtime"),
                                    "QT_QPA_PLATFORM=xcb", "LANG=C.UTF-8",         "LC_ALL=C.UTF-8"};
    set.insert(set.end(), environment_.begin(), environment_.end());
    return EnvironmentWith(
        set, {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
              "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
              "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"});
}

void XSession::StartProgram(const std::string& program, const Launch& launch) {
    ProcessOptions options;
    // The prefix comes first and the program is its last argument, as in prlimit --fsize=16384 --
    // program.
    options.args = launch.prefix;
    options.args.push_back(program);
    options.env = ChildEnvironment();
    options.cwd = dir_;
    options.logPath = Path("cromlet.log");
    program_ = std::make_unique<Process>(options);
    WaitFor("the program's window \"Cromlet 2.2\"", [&] {
        const auto ids = VisibleWindows("^Cromlet 2\\.2");
        if (ids.empty()) return false;
        window_ = ids.front();
        return true;
    });
    // The position is read once. Should the window move later, clicks and pixel checks would still
    // use the old place.
    const WindowGeometry g = Geometry(window_);
    originX_ = g.x;
    originY_ = g.y;
}

ToolResult XSession::Tool(const std::vector<std::string>& args) { return RunTool(args, ChildEnvironment()); }

// Called in each round of a wait, so that a crash is reported at once with the program's output,
// not after the full patience.
void XSession::CheckProgramAlive() {
    if (!program_->Running())
        throw WaitFailure("the program " + program_->Describe() + "; its output:\n" + Tail(Path("cromlet.log")));
}

// WaitFor cannot serve here, as it treats the program's end as a failure.
int XSession::WaitForProgramEnd() {
    const auto start = Clock::now();
    while (program_->Running()) {
        if (Clock::now() - start > Patience) Fail("the program to end");
        std::this_thread::sleep_for(PollStep);
    }
    return program_->Wait();
}

// Returns the raw wait status, to be read with WIFSIGNALED and the like. The wait has no time
// limit, so the signal must be one that ends the program.
int XSession::KillProgram(int signal) {
    program_->Signal(signal);
    return program_->Wait();
}

// Does not return: the polling loops rely on the throw to end them. The counter keeps pictures of
// one session apart, as in Name-1.png and Name-2.png, and the message names a picture only if it
// was saved.
void XSession::Fail(const std::string& message, const Shot* shot) {
    std::string where;
    if (shot && !shot->image.isNull()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::error_code ignored;
        fs::create_directories(CROMLET_REAL_FAILURES, ignored);
        const std::string file = std::string(CROMLET_REAL_FAILURES) + "/" +
                                 (test ? std::string(test->name()) : "session") + "-" + std::to_string(++failures_) +
                                 ".png";
        if (shot->image.save(QString::fromStdString(file), "PNG")) where = "\nscreenshot: " + file;
    }
    throw WaitFailure("gave up waiting for " + message + where + "\nprogram output:\n" + Tail(Path("cromlet.log")));
}

// The condition is tested before the clock, so it gets at least one try however slow the machine.
// seen is called only on giving up, and can report what ready last stored.
void XSession::WaitFor(const std::string& what, const std::function<bool()>& ready,
                       const std::function<std::string()>& seen) {
    const auto start = Clock::now();
    for (;;) {
        if (program_) CheckProgramAlive();
        if (ready()) return;
        if (Clock::now() - start > Patience) Fail(what + (seen ? "; last seen: " + seen() : std::string()));
        std::this_thread::sleep_for(PollStep);
    }
}

// Returns the very picture that passed, so a caller can examine it further without the screen
// changing in between.
Shot XSession::WaitForScreen(const std::string& what, const std::function<std::string(const Shot&)>& mismatch) {
    const auto start = Clock::now();
    for (;;) {
        CheckProgramAlive();
        const Shot shot = Screenshot();
        const std::string wrong = mismatch(shot);
        if (wrong.empty()) return shot;
        if (Clock::now() - start > Patience) Fail(what + ":" + wrong, &shot);
        std::this_thread::sleep_for(PollStep);
    }
}

Shot XSession::WaitForPixels(const std::string& what, const std::vector<PixelCheck>& checks) {
    return WaitForScreen(what, [&](const Shot& s) { return PixelMismatches(s, checks); });
}

void XSession::WaitForTitle(const std::string& title) {
    std::string seen;
    WaitFor(
        "the title \"" + title + "\"", [&] { return (seen = Title()) == title; }, [&] { return "\"" + seen + "\""; });
}

std::string XSession::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = Path(name);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path is handed to anyone.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A missing file reads as empty, just like one of zero length; WaitForFile therefore asks for
// existence as well.
std::vector<std::uint8_t> XSession::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file caught half written merely differs, and the next round reads it anew.
void XSession::WaitForFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> seen;
    WaitFor(
        path + " to hold the " + std::to_string(bytes.size()) + " expected bytes",
        [&] {
            seen = ReadFile(path);
            return fs::exists(path) && seen == bytes;
        },
        [&] { return fs::exists(path) ? std::to_string(seen.size()) + " other bytes" : "no file"; });
}

void XSession::MoveTo(int x, int y) {
    Tool({Xdotool(), "mousemove", std::to_string(originX_ + x), std::to_string(originY_ + y)});
}

// These are screen coordinates, without the window's origin.
void XSession::MovePointerAway() { Tool({Xdotool(), "mousemove", "2", "2"}); }

void XSession::Click(int x, int y, int button) {
    Tool({Xdotool(), "mousemove", std::to_string(originX_ + x), std::to_string(originY_ + y), "click",
          std::to_string(button)});
}

void XSession::Drag(int fromX, int fromY, int toX, int toY) {
    const auto sx = [&](int x) { return std::to_string(originX_ + x); };
    const auto sy = [&](int y) { return std::to_string(originY_ + y); };
    // One xdotool run makes the whole gesture. The stop halfway gives the program a movement with
    // the button held between the ends: from x 10 to 50 it passes 30.
    Tool({Xdotool(), "mousemove", sx(fromX), sy(fromY), "mousedown", "1", "mousemove", sx((fromX + toX) / 2),
          sy((fromY + toY) / 2), "mousemove", sx(toX), sy(toY), "mouseup", "1"});
}

// xdotool types "\n" as Linefeed, which Qt ignores: line breaks go as Return.
void XSession::Type(const std::string& text) {
    // "a\nb" becomes a, Return, b. A part between two line breaks may be empty and is skipped, and
    // "--" keeps text with a leading dash from being read as an option.
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) Tool({Xdotool(), "type", "--delay", "15", "--", part});
        if (end == std::string::npos) return;
        Keys({"Return"});
        start = end + 1;
    }
}

// The entries are pressed one after another; a chord is a single entry, such as "ctrl+a".
void XSession::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {Xdotool(), "key", "--delay", "15"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tool(args);
}

Shot XSession::Screenshot() {
    // The root window is captured, so dialogs are in the picture too; the PNG comes through the
    // tool's stdout.
    const ToolResult r = Tool({Import(), "-window", "root", "png:-"});
    Shot shot;
    shot.image = QImage::fromData(reinterpret_cast<const uchar*>(r.out.data()), int(r.out.size()), "PNG")
                     .convertToFormat(QImage::Format_RGB32);
    // Converting a null image gives a null image, so this one test also covers data that could not
    // be decoded.
    if (shot.image.isNull()) throw WaitFailure("import gave no screenshot (exit " + std::to_string(r.status) + ")");
    shot.originX = originX_;
    shot.originY = originY_;
    return shot;
}

std::string XSession::Title() { return Trimmed(Tool({Xdotool(), "getwindowname", window_}).out); }

std::string XSession::Clipboard() {
    const ToolResult r = Tool({Xclip(), "-o", "-selection", "clipboard"});
    return r.status == 0 ? r.out : std::string();
}

// An X selection lives only as long as the process that owns it. With -quiet xclip stays in the
// foreground as that owner, so the caller must keep the returned Process while the text is needed.
std::unique_ptr<Process> XSession::OfferClipboard(const std::string& text) {
    const std::string file = WriteFile("clipboard.txt", {text.begin(), text.end()});
    ProcessOptions options;
    options.args = {Xclip(), "-quiet", "-i", "-selection", "clipboard", file};
    options.env = ChildEnvironment();
    auto holder = std::make_unique<Process>(options);
    WaitFor("\"" + text + "\" on the clipboard", [&] { return Clipboard() == text; });
    return holder;
}

// The clipboard may already hold the text about to be copied, so a marker is put there first and
// any other non-empty text counts as the copy. The count makes each marker differ from the last.
std::string XSession::CopyToClipboard(const std::function<void()>& copy) {
    static int count = 0;
    const std::string sentinel = "(nothing copied yet " + std::to_string(++count) + ")";
    const auto holder = OfferClipboard(sentinel);  // until the program takes the clipboard
    copy();
    std::string text;
    WaitFor("the program to put text on the clipboard", [&] {
        text = Clipboard();
        return !text.empty() && text != sentinel;
    });
    return text;
}

std::vector<std::string> XSession::VisibleWindows(const std::string& namePattern) {
    return Lines(Tool({Xdotool(), "search", "--onlyvisible", "--name", namePattern}).out);
}

std::string XSession::WindowName(const std::string& id) { return Trimmed(Tool({Xdotool(), "getwindowname", id}).out); }

// The tool prints lines such as X=10. Other keys are ignored, and a value that is not printed
// keeps its default.
WindowGeometry XSession::Geometry(const std::string& id) {
    WindowGeometry g;
    for (const std::string& line : Lines(Tool({Xdotool(), "getwindowgeometry", "--shell", id}).out)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

// Being visible is not enough: keys sent before the dialog has the focus would go to another
// window. The main window is left out because its title might match the pattern.
std::string XSession::WaitForDialog(const std::string& namePattern) {
    std::string found;
    WaitFor("a dialog named " + namePattern + " with the keyboard focus", [&] {
        const std::string focus = Trimmed(Tool({Xdotool(), "getwindowfocus", "-f"}).out);
        for (const std::string& id : VisibleWindows(namePattern))
            if (id != window_ && id == focus) found = id;
        return !found.empty();
    });
    return found;
}

// Compares ids rather than names, so another window with the same title does not hold up the wait.
void XSession::WaitForWindowGone(const std::string& id) {
    WaitFor("window " + id + " to close", [&] {
        for (const std::string& w : VisibleWindows("."))
            if (w == id) return false;
        return true;
    });
}
