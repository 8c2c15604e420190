// Under a dark desktop colour scheme the window keeps the light colours of
// its style: every role of every control, as under the default scheme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaEnum>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "platform/Startup.h"

namespace {

// The constructor derives a full palette from one colour, and the calls below replace single
// roles. A call without a group sets Active, Inactive and Disabled at once, so the two Disabled
// colours must come last or they would be overwritten.
QPalette DarkScheme() {
    QPalette dark(QColor(53, 53, 53));  // window and button colour
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(20, 60, 140));
    dark.setColor(QPalette::HighlightedText, QColor(250, 250, 250));
    dark.setColor(QPalette::ToolTipBase, QColor(20, 20, 20));
    dark.setColor(QPalette::ToolTipText, QColor(240, 240, 240));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(90, 90, 90));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(90, 90, 90));
    return dark;
}

// Builds a label such as "Disabled/Text" for the failure message.
std::string Name(QPalette::ColorGroup g, QPalette::ColorRole r) {
    return std::string(QMetaEnum::fromType<QPalette::ColorGroup>().valueToKey(g)) + "/" +
           QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(r);
}

// A desktop whose theme gives dark colours to the application and, as
// platform themes may, to single widget classes and to tool tips.
class DarkDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditorState();
        const QPalette dark = DarkScheme();
        QApplication::setPalette(dark);
        // A palette set for a class takes precedence over the application's for widgets of that
        // class, so clearing the general one alone would leave these five dark.
        for (const char* name : {"QAbstractButton", "QLabel", "QLineEdit", "QPlainTextEdit", "QComboBox"})
            QApplication::setPalette(dark, name);
        QToolTip::setPalette(dark);
    }
    void TearDown() override {
        // The form goes first, while the state and look it was built with are still in place.
        form.reset();
        UseOwnLook();  // what every other test of this program runs under
        ResetEditorState();
    }
    void ShowWindow() {
        // Comes after the dark palettes of SetUp and before the form is built, the order in which
        // a program starts on a dark desktop.
        UseOwnLook();
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(DarkDesktop, EveryControlTakesTheStylesLightColours) {
    ShowWindow();
    // The style's own palette does not depend on what was set for the application, so it can serve
    // as the reference.
    const QPalette light = QApplication::style()->standardPalette();
    const QColor buttonFace(240, 240, 240);
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"window", form.get()},
        {"btnLoad", form->btnLoad},
        {"chkLittle", form->chkLittle},
        {"lblLength", form->lblLength},
        {"editAddress", form->editAddress},
        {"editAddress label", form->editAddress->EditLabel},
        {"editLength", form->editLength},
        {"menuLength", form->menuLength},
        {"barBrowser", form->barBrowser},
        {"editBits", form->editBits},
        {"memoASM", form->memoASM},
    };
    for (const auto& [what, w] : controls) {
        for (int g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto group = QPalette::ColorGroup(g);
                const auto role = QPalette::ColorRole(r);
                QColor expected = light.color(group, role);
                // Two exceptions to the style's palette: window and button faces have a fixed
                // grey, and the listing's text is black in all three groups, Disabled included.
                if (role == QPalette::Window || role == QPalette::Button) expected = buttonFace;
                if (role == QPalette::Text && w == form->memoASM) expected = Qt::black;
                EXPECT_EQ(w->palette().color(group, role), expected) << what << " " << Name(group, role);
            }
        }
    }
    // Tool tips keep a palette of their own, which the loop over the controls does not reach.
    for (auto role : {QPalette::ToolTipBase, QPalette::ToolTipText})
        EXPECT_EQ(QToolTip::palette().color(role), light.color(role)) << "tool tips";
}

TEST_F(DarkDesktop, CaptionsAndTheListingReadDarkOnLight) {
    ShowWindow();
    form->memoASM->setPlainText(QStringLiteral("dc.w $0EEE,$0000"));
    // Checks the painted pixels, since a style may draw with other colours than the palette holds.
    const QImage shot = form->grab().toImage();
    // The darkest and the most common grey of a control's rectangle.
    auto inks = [&](const QRect& r) {
        // Starts at the lightest grey, so any darker pixel lowers it. The most frequent grey
        // stands for the ground, as text covers less area than what lies behind it: 900 pixels of
        // 240 and 100 of 0 give darkest 0 and common 240.
        int darkest = 255;
        std::vector<int> count(256);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int grey = qGray(shot.pixel(x, y));
                darkest = std::min(darkest, grey);
                ++count[grey];
            }
        const int common = int(std::max_element(count.begin(), count.end()) - count.begin());
        return std::pair{darkest, common};
    };
    // The insets leave out what is not text or ground: the button's border, the check box's square
    // at the left, the listing's frame. The rectangles are used as pixels of the form's image,
    // which holds for direct children of the form at a device pixel ratio of 1.
    const std::pair<const char*, QRect> places[] = {
        {"btnLoad caption", form->btnLoad->geometry().adjusted(4, 4, -4, -4)},
        {"chkLittle caption", form->chkLittle->geometry().adjusted(20, 0, 0, 0)},
        {"lblLength", form->lblLength->geometry()},
        {"memoASM", form->memoASM->geometry().adjusted(2, 2, -2, -2)},
    };
    for (const auto& [what, rect] : places) {
        const auto [darkest, common] = inks(rect);
        // The limits leave room for smoothed glyph edges. The dark scheme's window grey of 53
        // would fail the second one, the light face of 240 passes it.
        EXPECT_LT(darkest, 80) << what << ": the text is dark";
        EXPECT_GT(common, 220) << what << ": on a light ground";
    }
}

TEST(Application, TellsTheDesktopWhichEntryItsWindowsBelongTo) {
    // Wayland compositors and portals match windows to the installed
    // org.cromlet.cromlet.desktop by this name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(DesktopId));
    // Pins the constant to the literal; the check above would still pass if constant and
    // application changed together.
    EXPECT_EQ(QString::fromLatin1(DesktopId), QStringLiteral("org.cromlet.cromlet"));
}

}  // namespace
