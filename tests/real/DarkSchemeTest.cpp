// Under a dark desktop colour scheme (here qt6ct's "darker", as a user sets
// it with qt6ct) the window looks as under the default scheme: captions and
// the listing read dark on light.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QLibraryInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Cromlet.h"

namespace {

const char* const SchemeFile = "/usr/share/qt6ct/colors/darker.conf";

// A desktop whose Qt programs take their colours from qt6ct's dark scheme.
std::vector<std::string> DarkDesktop(const TempDir& config) {
    std::filesystem::create_directories(config.path + "/qt6ct");
    std::ofstream(config.path + "/qt6ct/qt6ct.conf") << "[Appearance]\n"
                                                     << "color_scheme_path=" << SchemeFile << "\n"
                                                     << "custom_palette=true\n"
                                                     << "style=Fusion\n";
    return {"QT_QPA_PLATFORMTHEME=qt6ct", "XDG_CONFIG_HOME=" + config.path};
}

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

// The window with a listing typed into it, settled, as a user would see it.
QImage WindowWithListing(Cromlet& app) {
    app.TypeInto(ui::memoASM, "dc.w $0EEE,$0000");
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

bool SchemeCanBeSet() {
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqt6ct.so";
    return std::filesystem::exists(plugin.toStdString()) && std::filesystem::exists(SchemeFile);
}

}  // namespace

TEST(DarkScheme, TheSchemeReachesOtherQtPrograms) {
    ASSERT_TRUE(SchemeCanBeSet()) << "the dark scheme needs the Debian package qt6ct";
    TempDir config("cromlet-qt6ct");
    Cromlet app(CROMLET_BINARY, DarkDesktop(config));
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

TEST(DarkScheme, WindowLooksAsUnderTheDefaultScheme) {
    ASSERT_TRUE(SchemeCanBeSet()) << "the dark scheme needs the Debian package qt6ct";
    TempDir config("cromlet-qt6ct");
    QImage dark, plain;
    {
        Cromlet app(CROMLET_BINARY, DarkDesktop(config));
        dark = WindowWithListing(app);
    }
    {
        Cromlet app;
        plain = WindowWithListing(app);
    }
    const std::pair<const char*, Rect> places[] = {
        {"Load File or ROM", {ui::btnLoad.x + 4, ui::btnLoad.y + 4, ui::btnLoad.w - 8, ui::btnLoad.h - 8}},
        {"Little Endian", {ui::chkLittle.x + 20, ui::chkLittle.y, ui::chkLittle.w - 20, ui::chkLittle.h}},
        {"Copy", {ui::btnCopy.x + 4, ui::btnCopy.y + 4, ui::btnCopy.w - 8, ui::btnCopy.h - 8}},
        {"the listing", {ui::memoASM.x + 2, ui::memoASM.y + 2, ui::memoASM.w - 4, ui::memoASM.h - 4}},
    };
    for (const auto& [what, r] : places) {
        const auto [darkest, common] = Inks(dark.copy(r.x, r.y, r.w, r.h));
        EXPECT_LT(darkest, 80) << what << ": dark text";
        EXPECT_GT(common, 220) << what << ": on a light ground";
    }
    EXPECT_EQ(Differences(dark, plain), "") << "against the window under the default scheme";
}
