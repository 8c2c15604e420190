// Under a dark desktop (qt6ct's "darker" scheme, GNOME's dark GTK theme, a
// KDE colour scheme) the window looks as under the default scheme: captions
// and the listing read dark on light, the cells keep their colours.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QLibraryInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Cromlet.h"

namespace {

const char* const Qt6ctScheme = "/usr/share/qt6ct/colors/darker.conf";

bool HasThemePlugin(const char* file) {
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/" + file;
    return std::filesystem::exists(plugin.toStdString());
}

// A desktop whose Qt programs take their colours from qt6ct's dark scheme.
std::vector<std::string> Qt6ctDesktop(const TempDir& config) {
    std::filesystem::create_directories(config.path + "/qt6ct");
    std::ofstream(config.path + "/qt6ct/qt6ct.conf") << "[Appearance]\n"
                                                     << "color_scheme_path=" << Qt6ctScheme << "\n"
                                                     << "custom_palette=true\n"
                                                     << "style=Fusion\n";
    return {"QT_QPA_PLATFORMTHEME=qt6ct", "XDG_CONFIG_HOME=" + config.path};
}

// GNOME with Adwaita's dark variant, as Qt programs meet it through the GTK
// platform theme (Qt hands the GTK theme's colours on as its palette).
std::vector<std::string> GnomeDarkDesktop(const TempDir&) {
    return {"QT_QPA_PLATFORMTHEME=gtk3", "GTK_THEME=Adwaita:dark"};
}

// A Plasma session with Breeze Dark's colours in kdeglobals. Debian 12 has
// no Qt 6 plugin of KDE's own; Qt 6 programs there get Qt's built-in KDE
// theme, which reads the same file.
std::vector<std::string> KdeDarkDesktop(const TempDir& config) {
    std::ofstream(config.path + "/kdeglobals")
        << "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
        << "[Colors:Selection]\nBackgroundNormal=61,174,233\n"
        << "ForegroundNormal=252,252,252\n"
        << "[Colors:Tooltip]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
        << "[Colors:View]\nBackgroundNormal=27,30,32\nForegroundNormal=252,252,252\n"
        << "[Colors:Window]\nBackgroundNormal=42,46,50\nForegroundNormal=252,252,252\n"
        << "[General]\nColorScheme=BreezeDark\n";
    return {"QT_QPA_PLATFORMTHEME=kde", "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5", "XDG_CURRENT_DESKTOP=KDE",
            "XDG_CONFIG_HOME=" + config.path};
}

struct DarkDesktop {
    const char* name;
    std::function<bool()> available;
    const char* missing;  // what to install when it is not
    std::function<std::vector<std::string>(const TempDir&)> environment;
};

const DarkDesktop Desktops[] = {
    {"qt6ct", [] { return HasThemePlugin("libqt6ct.so") && std::filesystem::exists(Qt6ctScheme); },
     "the Debian package qt6ct", Qt6ctDesktop},
    {"GNOME", [] { return HasThemePlugin("libqgtk3.so"); }, "the Debian package qt6-gtk-platformtheme",
     GnomeDarkDesktop},
    {"KDE", [] { return true; }, "", KdeDarkDesktop},
};

void PrintTo(const DarkDesktop& d, std::ostream* os) { *os << d.name; }

// The darkest grey and the most common grey inside a rectangle of an image.
std::pair<int, int> Inks(const QImage& image) {
    int darkest = 255;
    std::vector<int> count(256);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            ++count[grey];
        }
    return {darkest, int(std::max_element(count.begin(), count.end()) - count.begin())};
}

// Colours in every cell that a file fills, and a palette taken from it, so
// that the cells, the swatches and the listing all show.
const std::vector<std::uint16_t> Words = {Word(7, 0, 0), Word(0, 7, 0), Word(0, 0, 7), Word(7, 7, 7),
                                          Word(3, 5, 1), Word(1, 1, 1), Word(6, 2, 4), Word(0, 0, 0)};

// The window with a file loaded through its open dialog and a palette
// taken, settled, as a user would see it.
QImage WindowWithPalette(Cromlet& app) {
    app.LoadFile(app.WriteFile("colours.bin", BigEndian(Words)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(Words, "the palette taken");
    app.Rest();
    QImage last, now;
    app.WaitFor("the window to finish painting", [&] {
        const Shot s = app.Screenshot();
        now = s.Crop(s.originX, s.originY, 953, 657);
        const bool settled = !now.isNull() && now == last;
        last = now;
        return settled;
    });
    return now;
}

// Where two shots of the window differ, outside the listing's field (whose
// text cursor blinks).
std::string Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "the sizes differ";
    const QRect listing(ui::memoASM.x, ui::memoASM.y, ui::memoASM.w, ui::memoASM.h);
    QRect where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!listing.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ within (" + std::to_string(where.x()) + ", " +
           std::to_string(where.y()) + ", " + std::to_string(where.width()) + " x " + std::to_string(where.height()) +
           ")";
}

class DarkScheme : public ::testing::TestWithParam<DarkDesktop> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_FAIL() << "this desktop needs " << GetParam().missing;
    }
};

std::string DesktopName(const ::testing::TestParamInfo<DarkDesktop>& info) { return info.param.name; }

}  // namespace

TEST_P(DarkScheme, TheSchemeReachesOtherQtPrograms) {
    TempDir config("cromlet-dark");
    Cromlet app(CROMLET_BINARY, GetParam().environment(config));
    // This test's own process shows a plain message box under the same
    // desktop: it turns dark, so the scheme is in force for Qt programs.
    ProcessOptions options;
    options.args = {"/proc/self/exe", "--show-error-box", "Plain box", "A box in the desktop's colours"};
    options.env = app.ChildEnvironment();
    Process box(options);
    const std::string id = app.WaitForDialog("^Plain box$");
    const WindowGeometry g = app.Geometry(id);
    app.WaitFor("the plain box in dark colours", [&] {
        const Shot s = app.Screenshot();
        return Inks(s.Crop(g.x, g.y, g.width, g.height)).second < 100;
    });
}

TEST_P(DarkScheme, WindowLooksAsUnderTheDefaultScheme) {
    TempDir config("cromlet-dark");
    QImage dark, plain;
    {
        Cromlet app(CROMLET_BINARY, GetParam().environment(config));
        dark = WindowWithPalette(app);
    }
    {
        Cromlet app;
        plain = WindowWithPalette(app);
    }
    auto inside = [](const Rect& r, int left) { return Rect{r.x + left, r.y + 4, r.w - left - 4, r.h - 8}; };
    auto caption = [](const Rect& r) { return Rect{r.x + 20, r.y, r.w - 20, r.h}; };  // past the tick box
    const std::pair<const char*, Rect> places[] = {
        {"Load File or ROM", inside(ui::btnLoad, 4)},
        {"Copy", inside(ui::btnCopy, 4)},
        {"Show Invalid Palettes", caption(ui::chkInvalid)},
        {"Little Endian", caption(ui::chkLittle)},
        {"Length", ui::lblLength},
        {"Address (add $ for hex)", ui::lblAddress},
        {"Brightness", ui::lblBrightness},
        {"Top Left", ui::lblBrowser},
        {"the address field", inside(ui::editAddress, 2)},
        {"the listing", {ui::memoASM.x + 2, ui::memoASM.y + 2, ui::memoASM.w - 4, ui::memoASM.h - 4}},
    };
    for (const auto& [what, r] : places) {
        const auto [darkest, common] = Inks(dark.copy(r.x, r.y, r.w, r.h));
        EXPECT_LT(darkest, 80) << what << ": dark text";
        EXPECT_GT(common, 220) << what << ": on a light ground";
    }
    EXPECT_EQ(Differences(dark, plain), "") << "against the window under the default scheme";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DarkScheme, ::testing::ValuesIn(Desktops), DesktopName);
