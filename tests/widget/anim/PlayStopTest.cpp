// "Play" and "Stop", the delay in steps of 16 ms, and what the delay field
// lets the user type.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include "AnimTest.h"

namespace {

TEST_F(AnimTest, PlayAndStopToggleTheCaptionAndTheTimer) {
    LoadColours(DifferentColours(16));
    TypeDelay("$1A");
    // Checked before the click, so that a wrong interval below cannot come from a keystroke the
    // field dropped.
    EXPECT_EQ(form->editAnimation->text(), "$1A");
    form->btnPlay->click();
    EXPECT_EQ(form->btnPlay->text(), "Stop");
    EXPECT_TRUE(form->timerAnimation.Enabled());
    // $1A is 26, and 26 steps of 16 ms make 416. The component and the Qt timer beneath it are
    // both checked, since they hold the state separately from the caption.
    EXPECT_EQ(form->timerAnimation.Interval(), 416);
    EXPECT_TRUE(form->timerAnimation.Qt().isActive());
    EXPECT_EQ(form->timerAnimation.Qt().interval(), 416);

    form->btnPlay->click();
    EXPECT_EQ(form->btnPlay->text(), "Play");
    EXPECT_FALSE(form->timerAnimation.Enabled());
    EXPECT_FALSE(form->timerAnimation.Qt().isActive());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(AnimTest, DelayZeroRunsWithoutEverTicking) {
    const auto words = DifferentColours(16);
    LoadColours(words);
    int ticks = 0;
    // Counts timeouts of the Qt timer itself. A plain QTimer with interval 0 fires on each pass of
    // the event loop, so the passes below would soon show a timer started that way.
    QObject::connect(&form->timerAnimation.Qt(), &QTimer::timeout, form.get(), [&] { ++ticks; });
    Start(1, "0");
    EXPECT_TRUE(form->timerAnimation.Enabled());
    EXPECT_EQ(form->timerAnimation.Interval(), 0);
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QTest::qWait(5);
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(State.AnimFrame, 0);
    // Start has cleared the area, so any colour here would mean that a frame was drawn.
    EXPECT_TRUE(AreaCleared());
}

// The conversion fails after the caption and the timer changed: the timer
// runs at the interval it had, the counters and the area stay.
TEST_F(AnimTest, AnInvalidDelayShowsTheErrorAndLeavesTheTimerRunning) {
    LoadColours(DifferentColours(16));
    SetWidth(1);
    form->btnPlay->click();  // the field starts empty
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The message quotes the text as typed, here nothing between the quotes.
    EXPECT_EQ(dialogs.errors[0], std::make_pair(ProgramName(), QStringLiteral("'' is not a valid integer value.")));
    EXPECT_EQ(form->btnPlay->text(), "Stop");
    EXPECT_TRUE(form->timerAnimation.Enabled());
    // No start has succeeded yet, so this is the interval the timer had before the click.
    EXPECT_EQ(form->timerAnimation.Interval(), 1000);
    EXPECT_TRUE(form->timerAnimation.Qt().isActive());
    EXPECT_EQ(State.AnimFrames, 0);
    // The failed start still counts as playing, so the next click stops it and raises no second
    // error.
    form->btnPlay->click();
    EXPECT_EQ(form->btnPlay->text(), "Play");
    EXPECT_FALSE(form->timerAnimation.Qt().isActive());

    // After a start that worked, the interval it set is the one kept.
    Start(2, "$FF");
    // Two ticks at width 2 move the frame number to 2 of 8 and leave colours in the area; a reset
    // by the failing start below would therefore show.
    Tick();
    Tick();
    Stop();
    const int frames = State.AnimFrames, frame = State.AnimFrame;
    const RGB first = Swatch(0), second = Swatch(1);
    // The field's filter lets a lone dollar through, so it is the conversion that refuses it.
    TypeDelay("$");
    form->btnPlay->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[1].second, "'$' is not a valid integer value.");
    EXPECT_EQ(form->btnPlay->text(), "Stop");
    // 255 steps of 16 ms, 4080 ms, left from the start that worked.
    EXPECT_EQ(form->timerAnimation.Interval(), 16 * 0xFF);
    EXPECT_TRUE(form->timerAnimation.Qt().isActive());
    EXPECT_EQ(State.AnimFrames, frames);
    EXPECT_EQ(State.AnimFrame, frame);
    EXPECT_EQ(Swatch(0), first);
    EXPECT_EQ(Swatch(1), second);
    form->btnPlay->click();
    EXPECT_EQ(form->btnPlay->text(), "Play");
    EXPECT_FALSE(form->timerAnimation.Enabled());
}

TEST_F(AnimTest, TheDelayFieldLetsThroughHexDigitsAndDollarOnly) {
    // Characters are dropped one by one and the rest kept, which can change the number: "12.5"
    // becomes 125, and "0x10" becomes "010", without its hex prefix.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"-5", "5"},   {"$1A", "$1A"},  {"$ff", "$ff"},         {"x1F", "1F"}, {"0x10", "010"},
        {"+ 7g", "7"}, {"12.5", "125"}, {"$AbCdEf", "$AbCdEf"}, {"Gz9", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeDelay(c.typed);
        EXPECT_EQ(form->editAnimation->text(), c.kept);
    }
    TypeDelay("123");
    // Backspace arrives as a control character too, yet it must still delete.
    QTest::keyClick(form->editAnimation, Qt::Key_Backspace);
    EXPECT_EQ(form->editAnimation->text(), "12");

    // Text committed by an input method passes the same filter.
    QInputMethodEvent composed;
    composed.setCommitString("-x$1Fg");
    QCoreApplication::sendEvent(form->editAnimation, &composed);
    // The filter looks at single characters and not at the whole text, so a dollar in the middle
    // stays.
    EXPECT_EQ(form->editAnimation->text(), "12$1F");
    TypeDelay("12");

    // Ctrl+V types a control character, which the filter drops too.
    QGuiApplication::clipboard()->setText("99");
    QTest::keyClick(form->editAnimation, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->editAnimation->text(), "12");
}

TEST_F(AnimTest, DelaysAreStepsOf16Milliseconds) {
    const struct {
        const char* delay;
        int interval;
    } cases[] = {{"1", 16}, {"4", 64}, {"$1A", 416}, {"60", 960}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        // Start expects the caption "Play", so each case has to end with Stop before the next
        // begins.
        Start(1, c.delay);
        EXPECT_EQ(form->timerAnimation.Interval(), c.interval);
        // At delay 0 the preview counts as playing while the Qt timer stands still.
        EXPECT_EQ(form->timerAnimation.Qt().isActive(), c.interval > 0);
        Stop();
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
