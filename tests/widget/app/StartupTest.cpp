// The window as it first shows: nothing loaded, every control in its place.
#include <QIcon>
#include <QWindow>

#include "FormFixture.h"
#include "Printers.h"

namespace {

TEST_F(FormTest, StartsWithClearedCanvasAndInitialControlStates) {
    EXPECT_EQ(form->windowTitle(), "Cromlet 2.2");
    EXPECT_EQ(form->size(), QSize(953, 657));
    EXPECT_EQ(State.Canvas.ClientW, 953);
    EXPECT_EQ(State.Canvas.ClientH, 657);
    EXPECT_EQ(State.Canvas.ScreenW, 1920);
    EXPECT_EQ(State.Canvas.ScreenH, 1080);
    for (int y = 0; y < 657; ++y)
        for (int x = 0; x < 953; ++x) {
            // These are assertions, not expectations, so the first wrong pixel ends the test
            // instead of reporting up to 626121 of them.
            ASSERT_EQ(CanvasPixel(x, y), (RGB{240, 240, 240})) << x << "," << y;
            ASSERT_EQ(CanvasAlpha(x, y), 255);
        }
    // isVisible is also false while a parent is hidden, so this says something about the field
    // only because the form itself is shown.
    EXPECT_FALSE(form->editLength->isVisible());
    EXPECT_FALSE(form->barBrowser->isEnabled());
    EXPECT_FALSE(form->editBits->isEnabled());
    EXPECT_EQ(form->editBits->Text(), "0000000000000000");
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $0");
    EXPECT_EQ(form->lblBrowserMouse->text(), "Under Mouse: x");
    EXPECT_EQ(form->menuLength->currentText(), "Auto");
    EXPECT_EQ(form->menuBrightness->currentText(), "Real");
    EXPECT_EQ(form->menuAnimation->currentText(), "1");
    EXPECT_EQ(form->btnPlay->text(), "Play");
    EXPECT_FALSE(form->timerAnimation.Enabled());
    EXPECT_EQ(form->timerAnimation.Interval(), 1000);
    EXPECT_TRUE(State.FileName.isEmpty());
}

TEST_F(FormTest, WhatTheUserSeesOverTheEmptyBrowserIsTheBackground) {
    // The browser grid starts at (416, 32) and is 512 pixels square, so this is its middle. The
    // second point falls within the first palette swatch at (8, 136).
    EXPECT_EQ(ShownPixel(416 + 256, 32 + 256), (RGB{240, 240, 240}));
    EXPECT_EQ(ShownPixel(8 + 10, 136 + 10), (RGB{240, 240, 240}));
}

TEST_F(FormTest, WindowHasItsIconAFixedSizeAndItsPlace) {
    const QIcon icon = form->windowIcon();
    EXPECT_FALSE(icon.isNull());
    // A QIcon made from a file that cannot be read is still not null, so its sizes and a rendered
    // pixmap are asked for too.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << "the icon's image is built into the program";
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    // What the window system is told: the user cannot resize the window.
    EXPECT_EQ(form->windowHandle()->minimumSize(), QSize(953, 657));
    // Equal minimum and maximum leave one possible size. They are read from the QWindow, which
    // exists only once the native window has been made.
    EXPECT_EQ(form->windowHandle()->maximumSize(), QSize(953, 657));
    EXPECT_EQ(form->geometry(), QRect(192, 124, 953, 657));
}

}  // namespace
