// The input behaviour of the toolkit layer that the window's handlers rely
// on, each shown once on real widgets fed through Qt's event system.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "FormFixture.h"
#include "Printers.h"
#include "platform/BitsField.h"
#include "platform/Controls.h"

namespace {

// A plain shown window to put single controls on.
class ToolkitTest : public ::testing::Test {
protected:
    // The window has to be exposed before a test feeds it, because the mouse helpers send their
    // events to its native window handle. A failed ASSERT in SetUp keeps the test body from
    // running.
    void SetUp() override {
        host.resize(400, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The rectangle is in host coordinates. The control is a child of host, which deletes it, so
    // tests never free what they get. The explicit show is needed because a child added to a
    // window already on screen stays hidden.
    template <class T>
    T* Add(const QRect& rect) {
        auto* w = new T(&host);
        w->setGeometry(rect);
        w->show();
        return w;
    }
    QWidget host;
};

TEST_F(ToolkitTest, CheckBoxClickSeesTheNewTick) {
    auto* box = Add<QCheckBox>({10, 10, 120, 17});
    std::vector<bool> seen;
    // The slot reads the box instead of using the signal's argument, which proves that the tick
    // has already flipped when clicked arrives. From unticked, the mouse gives true, the space bar
    // false and click() true.
    QObject::connect(box, &QAbstractButton::clicked, [&] { seen.push_back(box->isChecked()); });
    ClickAt(box, 6, 8);
    QTest::keyClick(box, Qt::Key_Space);
    box->click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(ToolkitTest, ListChangeComesOnTheUsersPickOnly) {
    auto* list = Add<TComboBox>({10, 10, 100, 21});
    std::vector<int> seen;
    list->OnChange = [&] { seen.push_back(list->currentIndex()); };
    // Filling an empty list makes item 0 current, which is itself a change of index. The hook is
    // therefore installed first, so that this silent change is covered along with the two
    // setCurrentIndex calls.
    list->addItems({"Real", "Shadow", "Highlight", "Genecyst"});
    list->setCurrentIndex(2);
    list->setCurrentIndex(0);
    EXPECT_TRUE(seen.empty()) << "the program's own changes are no pick";

    // The list stands on item 0 after the last setCurrentIndex, so one step down picks item 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{1}));

    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    // The item's rectangle comes from the view itself, so the click hits row 3 whatever the row
    // height. The click goes to the viewport because that is the widget of an item view that takes
    // mouse events.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->model()->index(3, 0)).center());
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(list->currentText(), "Genecyst");
    EXPECT_FALSE(list->isEditable()) << "pick only: typing does not edit the text";
}

TEST_F(ToolkitTest, EditChangeComesOnEveryChangeTheProgramsOwnIncluded) {
    auto* edit = Add<TEdit>({10, 10, 100, 21});
    std::vector<QString> seen;
    edit->OnChange = [&] { seen.push_back(edit->text()); };
    edit->setText("$40");
    // setText leaves the cursor at the end, so the typed 1 makes "$401" and the backspace restores
    // "$40". With setText before and clear after, that is four changes and four calls.
    QTest::keyClicks(edit, "1");
    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->clear();
    EXPECT_EQ(seen, (std::vector<QString>{"$40", "$401", "$40", ""}));
}

struct TypedCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    // An empty optional means that the key types no character, which is different from typing a
    // character that happens to be a control code.
    std::optional<char16_t> typed;
};

// What the key-press hook is given; QtTest and a real X server attach
// different texts to some keys, so both are listed.
const TypedCase TypedCases[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", u'\b'},
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", u'\r'},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", u'\r'},
    {"Ctrl+V under QtTest", Qt::Key_V, Qt::ControlModifier, "v", char16_t(22)},
    {"Ctrl+V under X11", Qt::Key_V, Qt::ControlModifier, "\x16", char16_t(22)},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "c", char16_t(3)},
    {"Delete under QtTest", Qt::Key_Delete, Qt::NoModifier, "", std::nullopt},
    {"Delete under X11", Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
    {"Left", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
    {"Up", Qt::Key_Up, Qt::NoModifier, "", std::nullopt},
    {"lone Ctrl", Qt::Key_Control, Qt::ControlModifier, "", std::nullopt},
    {"a", Qt::Key_A, Qt::NoModifier, "a", u'a'},
    {"Shift+4", Qt::Key_Dollar, Qt::ShiftModifier, "$", u'$'},
    {"AltGr as Ctrl+Alt", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@", u'@'},
    {"AltGr as group switch", Qt::Key_At, Qt::GroupSwitchModifier, "@", u'@'},
};

// Ctrl with a letter is expected to give the letter's place in the alphabet whatever text the
// event carries: V is the 22nd letter, so both "v" and "\x16" must yield 22. Delete must yield
// nothing even when its text is "\x7f". With Ctrl and Alt together the text wins, so Q with "@"
// gives "@" and not 17.
TEST(TypedChar, GivesTheCharacterAKeyTypes) {
    for (const TypedCase& c : TypedCases) {
        SCOPED_TRACE(c.name);
        const auto typed = TypedChar(c.key, c.modifiers, c.text);
        // Both sides must agree on having a value before either is dereferenced below. A mismatch
        // ends the whole test, so later rows are not tried.
        ASSERT_EQ(typed.has_value(), c.typed.has_value());
        // Compared as numbers so that a failure prints readable codes for control characters too.
        if (typed) EXPECT_EQ(int(*typed), int(*c.typed));
    }
}

class KeyFilterTest : public ToolkitTest {
protected:
    // The base must run first, since Add puts the field on a host that is already shown.
    void SetUp() override {
        ToolkitTest::SetUp();
        edit = Add<TEdit>({10, 10, 100, 21});
        edit->setFocus();
        // The hook gets the character by reference and drops it by setting it to 0. It is recorded
        // before that, so seen holds what was typed and the field's text holds what was let
        // through.
        edit->OnKeyPress = [this](char16_t& key) {
            seen.push_back(key);
            if (dropAll || key == u'x' || key == u'-') key = 0;
        };
    }
    TEdit* edit = nullptr;
    std::u16string seen;
    // Read afresh at each key press, so a test can switch it between two presses.
    bool dropAll = false;
};

TEST_F(KeyFilterTest, ADroppedCharacterNeverReachesTheField) {
    QTest::keyClicks(edit, "1x-f$");
    EXPECT_EQ(edit->text(), "1f$");
    EXPECT_EQ(seen, u"1x-f$");
}

TEST_F(KeyFilterTest, KeysThatTypeNothingAreNotFiltered) {
    // The cursor starts after "abc". Left moves it before the c and Delete removes the c, leaving
    // "ab" with the cursor at its end. A backspace that got through would then remove the b, so
    // the unchanged text proves that it was dropped.
    edit->setText("abc");
    dropAll = true;
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_TRUE(seen.empty());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "ab") << "a dropped backspace deletes nothing";
    EXPECT_EQ(seen, u"\b");
}

TEST_F(KeyFilterTest, PasteShortcutReachesTheHookAsItsControlCharacter) {
    // The clipboard needs text, or the empty field after the dropped paste would prove nothing.
    // The second press, let through, pastes that same text.
    QGuiApplication::clipboard()->setText("zz");
    dropAll = true;
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(seen, u"\x16");
    EXPECT_EQ(edit->text(), "");
    dropAll = false;
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "zz");
}

TEST_F(KeyFilterTest, TextTypedWithAltGrPasses) {
    // Built by hand because the key code and the text disagree here: the key is Q with Ctrl and
    // Alt, the text is "@". Treating it as a Ctrl shortcut would lose the character.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@");
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(seen, u"@");
    EXPECT_EQ(edit->text(), "@");
}

TEST_F(KeyFilterTest, TextComposedThroughAnInputMethodIsFilteredToo) {
    QInputMethodEvent compose;
    // The three characters arrive in a single event, yet the hook must see them one by one so that
    // only the x is removed.
    compose.setCommitString("1x2");
    QApplication::sendEvent(edit, &compose);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(seen, u"1x2");
}

// Where each mouse event of an area arrived, in the area's own coordinates.
struct MouseLog {
    std::vector<std::string> events;
    // The handlers keep a pointer to this log and their own copy of the name. Watching an area
    // again replaces its handlers, which lets a later log take over the same area.
    void Watch(TPaintArea* area, const std::string& name) {
        area->OnMouseDown = [this, name](TMouseButton, Qt::KeyboardModifiers, int x, int y) {
            Add(name + " down", x, y);
        };
        area->OnMouseUp = [this, name](TMouseButton, Qt::KeyboardModifiers, int x, int y) { Add(name + " up", x, y); };
        area->OnMouseMove = [this, name](Qt::KeyboardModifiers, int x, int y) { Add(name + " move", x, y); };
        // Qt sends moves without a held button only to widgets that track the mouse, and the tests
        // expect such moves in the log.
        area->TrackMoves();
    }
    void Add(const std::string& what, int x, int y) {
        events.push_back(what + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

TEST_F(ToolkitTest, APressKeepsTheMouseOnItsAreaUntilTheRelease) {
    auto* pressed = Add<TPaintArea>({100, 100, 50, 50});
    auto* neighbour = Add<TPaintArea>({200, 0, 200, 300});
    // Release points relative to the pressed area: right of it over the
    // neighbour, above-left of it (negative), outside the window altogether.
    const QPoint releases[] = {{120, 10}, {-20, -5}, {-150, -120}, {320, 250}};
    // The pressed area sits at 100,100 in a host of 400 x 300, so the release points fall at
    // 220,110 on the neighbour, at 80,95 on bare window, and at -50,-20 and 420,350 outside.
    for (QPoint r : releases) {
        SCOPED_TRACE(testing::Message() << r.x() << "," << r.y());
        MouseLog log;
        log.Watch(pressed, "pressed");
        log.Watch(neighbour, "neighbour");
        PressAt(pressed, 10, 20);
        // One pixel off the release point on purpose, so that the pointer still has to move when
        // the release comes. For 120,10 the log gets a move to 121,11, then a move to 120,10, then
        // the release there.
        MoveTo(pressed, r.x() + 1, r.y() + 1);
        ReleaseAt(pressed, r.x(), r.y());
        // QtTest moves the pointer to each point before pressing or releasing there.
        const std::string at = std::to_string(r.x()) + "," + std::to_string(r.y());
        const std::string moved = std::to_string(r.x() + 1) + "," + std::to_string(r.y() + 1);
        // The exact list also shows that the neighbour heard nothing, even with the release on top
        // of it.
        EXPECT_EQ(log.events,
                  (std::vector<std::string>{"pressed move 10,20", "pressed down 10,20", "pressed move " + moved,
                                            "pressed move " + at, "pressed up " + at}));
    }
}

TEST_F(ToolkitTest, DisabledControlsGetNoMouseEvents) {
    auto* area = Add<TPaintArea>({10, 10, 100, 100});
    auto* bits = Add<TBitsField>({10, 150, 185, 17});
    MouseLog log;
    log.Watch(area, "area");
    bits->OnMouseDown = [&](TMouseButton, Qt::KeyboardModifiers, int x, int y) { log.Add("bits down", x, y); };
    area->setEnabled(false);
    bits->setEnabled(false);
    ClickAt(area, 5, 5);
    MoveTo(area, 20, 20);
    ClickAt(bits, 25, 5);
    EXPECT_TRUE(log.events.empty());

    area->setEnabled(true);
    bits->setEnabled(true);
    ClickAt(bits, 25, 5);
    MoveTo(area, 5, 5);
    ClickAt(area, 5, 5);
    // The bits field has only a press handler, so its click leaves one line. The click on the area
    // adds no second move, because the pointer is already at 5,5.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"bits down 25,5", "area move 5,5", "area down 5,5", "area up 5,5"}));
}

TEST_F(ToolkitTest, ScrollBarChangeComesOnEveryPositionChangeNewRangesIncluded) {
    auto* bar = Add<QScrollBar>({10, 10, 17, 200});
    bar->setRange(0, 40);
    std::vector<int> seen;
    // Connected after the range is set, so only what follows is recorded: 30, then 10 as the new
    // maximum clamps it, nothing for the maximum of 20, 11 after one step, and 20 because a page
    // of 10 from 11 is held at the maximum.
    QObject::connect(bar, &QScrollBar::valueChanged, [&](int v) { seen.push_back(v); });
    bar->setValue(30);
    bar->setMaximum(10);  // pulls the position down
    bar->setMaximum(20);  // leaves it where it is
    QTest::keyClick(bar, Qt::Key_Down);
    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(seen, (std::vector<int>{30, 10, 11, 20}));
}

// The same, as the window's own handler sees it.
TEST_F(FormTest, BrowserFollowsAScrollPositionPulledDownByANewMaximum) {
    form->barBrowser->setEnabled(true);
    form->barBrowser->setMaximum(40);
    form->barBrowser->setValue(30);
    // The position counts rows and BrowserTop counts bytes. A row is 32 cells of two bytes, which
    // makes 64, so row 10 starts at 640, or $280.
    EXPECT_EQ(State.BrowserTop, 30 * 64);
    form->barBrowser->setMaximum(10);
    EXPECT_EQ(State.BrowserTop, 10 * 64);
    EXPECT_EQ(form->lblBrowser->text(), "Top Left: $280");
}

}  // namespace
