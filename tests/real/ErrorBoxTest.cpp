// The error box: a failing command shows its message in a box titled with the
// program's name, OK closes it, and the program goes on.
#include <gtest/gtest.h>

#include <set>

#include "Cromlet.h"

namespace {

bool TwoFramesShown(XSession& x, const std::vector<std::uint16_t>& words) {
    std::set<std::string> frames;
    const Point first = ui::Preview(0);
    x.WaitForScreen("two different frames of the preview", [&](const Shot& s) {
        for (std::uint16_t w : words)
            if (Shown(w) == s.At(first.x, first.y)) frames.insert(Shown(w).Text());
        return frames.size() >= 2 ? std::string() : std::string(" fewer than two frames");
    });
    return true;
}

}  // namespace

TEST(RealWindow, PlayWithAnEmptyDelayShowsAnErrorBoxAndTheProgramGoesOn) {
    const std::vector<std::uint16_t> words = {0x000E, 0x00E0, 0x0E00};
    std::vector<std::uint16_t> file = words;
    file.push_back(0x1000);
    Cromlet app;
    app.LoadFile(app.WriteFile("three.bin", BigEndian(file)));
    app.ClickAt(ui::Cell(0));
    app.WaitForSwatches(words, "the three swatches");
    app.Rest();
    const QImage playCaption = ControlImage(app.Screenshot(), ui::btnPlay);

    app.Press(ui::btnPlay);  // the delay field is empty
    const std::string box = app.WaitForDialog("^cromlet$");
    EXPECT_EQ(app.WindowName(box), "cromlet");
    app.MovePointerAway();
    const QImage shown = SettledImage(app, box);
    app.Keys({"Return"});
    app.WaitForWindowGone(box);

    const QImage expected = ReferenceBox(app, "cromlet", "'' is not a valid integer value.");
    const QImage withoutStop = ReferenceBox(app, "cromlet", "'' is not a valid integer value");
    EXPECT_TRUE(shown == expected) << "the box differs from an error box with the text "
                                      "\"'' is not a valid integer value.\"";
    EXPECT_FALSE(shown == withoutStop) << "the comparison cannot see the full stop";

    // The failed start left the button reading "Stop": one press stops, the next plays.
    app.Press(ui::btnPlay);
    app.Rest();
    app.WaitForScreen("the button to read \"Play\" again", [&](const Shot& s) {
        return ControlImage(s, ui::btnPlay) == playCaption ? std::string() : std::string(" another caption");
    });
    app.TypeInto(ui::editAnimation, "1");
    app.Press(ui::btnPlay);
    EXPECT_TRUE(TwoFramesShown(app, words));
}
