// The steps the saving tests share.
#include "SaveSteps.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

PixelCheck FirstSwatch(const std::vector<std::uint8_t>& bytes) {
    return SwatchChecks({std::uint16_t(bytes[0] << 8 | bytes[1])}).front();
}

}  // namespace

// Words that are all colours, so that a click on the first cell takes a
// palette; then bytes that differ from their neighbours.
std::vector<std::uint8_t> Rom(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 37 + 11 + (i >> 8));
    for (std::size_t i = 0; i + 1 < 128 && i + 1 < size; i += 2) {
        bytes[i] = std::uint8_t((i >> 1) & 0x0E);
        bytes[i + 1] = std::uint8_t(i & 0xEE);
    }
    return bytes;
}

// Loads the file and sets red to level 7 in its first colour; returns the
// bytes a save must then write. seen: what the program finds there, where
// the test cannot read it the same way.
std::vector<std::uint8_t> LoadAndEdit(Cromlet& app, const std::string& path, std::vector<std::uint8_t> seen) {
    std::vector<std::uint8_t> bytes = seen.empty() ? XSession::ReadFile(path) : seen;
    app.LoadFile(path);
    app.ClickAt(ui::Cell(0));
    app.WaitForPixels("the first swatch", {FirstSwatch(bytes)});
    app.ClickAt(ui::Level(0, 7));
    bytes[1] = std::uint8_t(bytes[1] | 0x0E);
    app.WaitForPixels("the first swatch turned red", {FirstSwatch(bytes)});
    return bytes;
}

// "Save File As..." onto a name that exists: no question comes, the dialog
// just closes and the save runs.
void SaveAsOverExisting(Cromlet& app, const std::string& path) {
    app.Press(ui::btnSaveAs);
    const std::string dialog = app.WaitForDialog("^Save As$");
    app.Keys({"ctrl+a"});
    app.Type(path);
    app.Keys({"Return"});
    app.WaitForWindowGone(dialog);
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The session's own files beside the test's.
std::vector<std::string> With(std::vector<std::string> names) {
    for (const char* own : {"cromlet.log", "home", "runtime", "xvfb.log"}) names.push_back(own);
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// The program still answers: a small file loads, takes an edit and saves.
void ExpectStillAnswering(Cromlet& app, const std::string& name) {
    const std::string path = app.WriteFile(name, Rom(64));
    ::chmod(path.c_str(), 0666);
    const auto edited = LoadAndEdit(app, path);
    app.Press(ui::btnSave);
    app.WaitForFile(path, edited);
}

std::string Tool(const std::string& name) {
    const std::string path = FindOnPath(name);
    if (path.empty()) throw std::runtime_error("'" + name + "' not found (util-linux)");
    return path;
}
