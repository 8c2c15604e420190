#pragma once
// One X server (Xvfb) with the built program running in it, driven as a user
// drives it: xdotool for the mouse and keyboard, screenshots for what is
// shown, xclip for the clipboard. Every session has its own server, its own
// temporary folder (HOME, XDG_RUNTIME_DIR, fixtures) and its own program, and
// takes them all down when it ends, also after a failure.
//
// Waiting is done by polling for a condition; a condition that never comes
// fails the test by throwing WaitFailure after a generous while.
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Colours.h"
#include "Process.h"

struct WaitFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A screenshot of the whole screen, read in the program's client coordinates.
struct Shot {
    QImage image;
    int originX = 0, originY = 0;
    Rgb At(int x, int y) const;  // client coordinates
    Rgb AtScreen(int x, int y) const;
    QImage Crop(int x, int y, int w, int h) const;  // screen coordinates
};

struct PixelCheck {
    int x, y;  // client coordinates
    Rgb colour;
    std::string what;
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A temporary folder, removed with everything in it when it goes.
struct TempDir {
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

// How the program is started, for the tests where another user, a limit or
// a mount is the point.
struct Launch {
    std::vector<std::string> prefix;  // run before the program's path: prlimit, setpriv, unshare
    int uid = -1;                     // the user it runs as: its home and runtime folders go to them
};

class XSession {
public:
    // Starts Xvfb and the program, and waits for the program's window.
    // environment: NAME=value entries the program and the tools get besides
    // the session's own (a desktop's theme settings, say).
    explicit XSession(const std::string& program = CROMLET_BINARY, std::vector<std::string> environment = {});
    explicit XSession(const Launch& launch, const std::string& program = CROMLET_BINARY,
                      std::vector<std::string> environment = {});
    virtual ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The session's temporary folder (the program's working folder).
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    static std::vector<std::uint8_t> ReadFile(const std::string& path);
    // Waits until the file at path holds exactly these bytes.
    void WaitForFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

    // Input, in the program's client coordinates.
    void Click(int x, int y, int button = 1);
    void Drag(int fromX, int fromY, int toX, int toY);
    void MoveTo(int x, int y);
    void MovePointerAway();  // to a corner of the screen outside every window
    void Type(const std::string& text);
    void Keys(const std::vector<std::string>& keys);

    // Output.
    Shot Screenshot();
    std::string Title();
    std::string Clipboard();
    // Puts text on the clipboard, held by xclip until the returned process
    // ends or another program takes the clipboard.
    std::unique_ptr<Process> OfferClipboard(const std::string& text);
    // Runs the keystrokes that copy something, and returns what the
    // clipboard then holds (a sentinel tells a stale read from a fresh one).
    std::string CopyToClipboard(const std::function<void()>& copy);

    // Windows.
    std::vector<std::string> VisibleWindows(const std::string& namePattern);
    std::string WindowName(const std::string& id);
    WindowGeometry Geometry(const std::string& id);
    // Waits for a visible window of that name holding the keyboard focus.
    std::string WaitForDialog(const std::string& namePattern);
    void WaitForWindowGone(const std::string& id);

    // Polling.
    // seen, if given, describes the last state observed, for the failure message.
    void WaitFor(const std::string& what, const std::function<bool()>& ready,
                 const std::function<std::string()>& seen = {});
    // Polls screenshots until mismatch() returns an empty text for one.
    Shot WaitForScreen(const std::string& what, const std::function<std::string(const Shot&)>& mismatch);
    Shot WaitForPixels(const std::string& what, const std::vector<PixelCheck>& checks);
    void WaitForTitle(const std::string& title);

    // Runs an X tool against this session's server.
    ToolResult Tool(const std::vector<std::string>& args);
    std::vector<std::string> ChildEnvironment() const;
    // The program still running, or a failure naming how it ended.
    void CheckProgramAlive();
    // The X display and the program's main window, for tools of a test's own.
    const std::string& DisplayName() const { return display_; }
    const std::string& MainWindow() const { return window_; }
    // Waits for the program to end on its own and returns its wait status.
    int WaitForProgramEnd();
    // Ends the program with the signal, as a crash or the user would, and
    // returns its wait status once it has gone.
    int KillProgram(int signal);

private:
    void StartServer();
    void StartProgram(const std::string& program, const Launch& launch);
    [[noreturn]] void Fail(const std::string& message, const Shot* shot = nullptr);

    TempDir temp_;
    std::string dir_;
    std::string display_;
    std::vector<std::string> environment_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> program_;
    std::string window_;
    int originX_ = 0, originY_ = 0;
    int failures_ = 0;
};

// Mismatches of a list of pixel checks in a shot, empty when all hold.
std::string PixelMismatches(const Shot& shot, const std::vector<PixelCheck>& checks);
