// Started where there is no display (over ssh, in a plain terminal), the
// program says so on standard error and ends with status 1, not a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "XSession.h"

namespace {

// The status is the raw value from waitpid, so WIFEXITED has to hold before WEXITSTATUS means
// anything.
struct Ending {
    int status;
    std::string errors;
};

// The log is read only after Wait has returned, so it holds everything the program itself wrote.
// The folder is declared before the process and therefore outlives it.
Ending RunWith(const std::vector<std::string>& set, const std::vector<std::string>& removed) {
    TempDir dir("cromlet-nodisplay");
    ProcessOptions options;
    options.args = {CROMLET_BINARY};
    options.env = EnvironmentWith(set, removed);
    options.cwd = dir.path;
    options.logPath = dir.path + "/stderr.txt";
    Process program(options);
    const int status = program.Wait();
    std::ifstream in(options.logPath);
    return {status, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// Stripped from the inherited environment, so that the display of the machine running the tests
// cannot be reached. A case's own settings are added afterwards, which is how DISPLAY=:4093 still
// gets through although DISPLAY is listed here.
const std::vector<std::string> DisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"};

}  // namespace

TEST(NoDisplay, SaysSoAndExitsWithStatus1) {
    TempDir runtime("cromlet-runtime");
    const std::string xdg = "XDG_RUNTIME_DIR=" + runtime.path;
    const struct {
        const char* what;
        std::vector<std::string> set;
        const char* reason;
    } cases[] = {
        {"no display variable", {xdg}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display that is not there", {xdg, "DISPLAY=:4093"}, ":4093"},
        {"a Wayland display that is not there", {xdg, "WAYLAND_DISPLAY=cromlet-none", "QT_QPA_PLATFORM=wayland"}, ""},
    };
    for (const auto& c : cases) {
        const Ending e = RunWith(c.set, DisplayVariables);
        // A crash ends the test here, because the exit status checked next exists only after a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(e.status)) << c.what << ": ended by signal "
                                         << (WIFSIGNALED(e.status) ? WTERMSIG(e.status) : 0) << "\n"
                                         << e.errors;
        EXPECT_EQ(WEXITSTATUS(e.status), 1) << c.what;
        const std::string prefix = "cromlet: cannot open a display: ";
        const size_t at = e.errors.find(prefix);
        ASSERT_NE(at, std::string::npos) << c.what << ": " << e.errors;
        // Cuts out the one line holding the prefix, whatever was printed around it. Without a
        // closing newline, find gives npos, the count is still larger than the rest, and substr
        // stops at the end of the text.
        const std::string line = e.errors.substr(at, e.errors.find('\n', at) - at);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
        EXPECT_GT(line.size(), prefix.size()) << c.what << ": a reason follows";
        EXPECT_EQ(e.errors.find("core dumped"), std::string::npos) << c.what;
        EXPECT_EQ(e.errors.find("This application failed to start"), std::string::npos)
            << c.what << ": the toolkit's own abort message";
    }
}
