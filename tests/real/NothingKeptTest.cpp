// The program keeps nothing between runs: a whole session of work through
// the real dialogs leaves no file in the user's home or config folder (Qt's
// dialogs alone would leave QtProject.conf there, with their history and
// last folder, and read it back at the next start).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "CloseWindow.h"
#include "Cromlet.h"

namespace {

// Every path under a folder, one a line; empty when the folder is empty.
std::string Contents(const std::string& folder) {
    std::string out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out += std::filesystem::relative(e.path(), folder).string() + "\n";
    return out;
}

}  // namespace

TEST(RealWindow, AWholeRunLeavesNothingInHomeNorTheConfigFolder) {
    TempDir config("cromlet-config");
    Cromlet app(CROMLET_BINARY, {"XDG_CONFIG_HOME=" + config.path});
    ASSERT_EQ(Contents(app.Path("home")), "") << "the home folder at start";

    const std::vector<std::uint16_t> words = {Word(7, 0, 0), Word(0, 7, 0), Word(0, 0, 7), Word(7, 7, 7)};
    app.LoadFile(app.WriteFile("four.bin", BigEndian(words)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the palette taken");
    app.PickColour("#000000");  // the colour dialog keeps its custom colours in the same file
    std::vector<std::uint16_t> edited = words;
    edited[0] = 0x0000;
    app.WaitForSwatches(edited, "colour 0 turned black");
    app.Press(ui::btnSaveAs);
    const std::string copy = app.Path("copy.bin");
    app.ChooseFile("^Save As$", copy);
    app.WaitForFile(copy, BigEndian(edited));

    ASSERT_TRUE(AskWindowToClose(app.DisplayName(), app.MainWindow()));
    const int status = app.WaitForProgramEnd();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program ended with status " << status;
    EXPECT_EQ(Contents(app.Path("home")), "") << "left in HOME";
    EXPECT_EQ(Contents(config.path), "") << "left in XDG_CONFIG_HOME";
}
