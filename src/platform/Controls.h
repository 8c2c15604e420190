#pragma once
// The toolkit layer: Qt widgets given the behaviour the window's handlers
// rely on (a key-press hook that can drop a character before the field
// inserts it, drawing areas that report presses, moves and releases in their
// own coordinates, labels sized to their text, a timer with an interval that
// may be 0). Every event hook runs its handler through RunGuarded, so a
// handler's error ends in the error box, never in the event loop.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// What a key press types, as the handlers see it: backspace is 8, Enter 13,
// Ctrl+letter its control character; keys that type nothing (arrows, Delete,
// a lone modifier) give no character.
std::optional<char16_t> TypedChar(int key, Qt::KeyboardModifiers modifiers, const QString& text);

using KeyPressHandler = std::function<void(char16_t& key)>;
using NotifyHandler = std::function<void()>;
using MouseHandler = std::function<void(TMouseButton, Qt::KeyboardModifiers, int x, int y)>;
using MouseMoveHandler = std::function<void(Qt::KeyboardModifiers, int x, int y)>;

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);
    KeyPressHandler OnKeyPress;  // may set the key to 0 to drop it
    NotifyHandler OnChange;      // after every change of the text, the program's own included

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Text composed through an input method (dead keys, compose) is typed too.
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// A label that keeps itself sized to its text, painted opaque on the
// window's background.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);
    void SetCaption(const QString& text);
};

// An edit field with its caption label above it.
class TLabeledEdit : public TEdit {
public:
    explicit TLabeledEdit(QWidget* parent);
    TLabel* EditLabel;
};

// The listing field: plain text, wrapped, no scroll bars; Tab moves the focus.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent);
    // One line per line break, as typed; a wrapped line stays one line.
    QStringList Lines() const;
    void SelectRange(int start, int length);
    // The control keeps one character per line break.
    static constexpr int LineBreakLength = 1;
};

// A pick-only list: the change event comes on the user's pick only.
class TComboBox : public QComboBox {
public:
    explicit TComboBox(QWidget* parent);
    NotifyHandler OnChange;
};

// Calls onClick, guarded, on every click of the button.
void HookClicks(QAbstractButton* button, const NotifyHandler& onClick);

// Push buttons and check boxes; a check box's click comes after its tick changed.
template <class Button>
class TClickable : public Button {
public:
    explicit TClickable(QWidget* parent) : Button(parent) { HookClicks(this, OnClick); }
    NotifyHandler OnClick;
};
using TButton = TClickable<QPushButton>;
using TCheckBox = TClickable<QCheckBox>;

// The change event comes whenever the position changes, by the user or by a
// new range the program sets.
class TScrollBar : public QScrollBar {
public:
    explicit TScrollBar(QWidget* parent);
    NotifyHandler OnChange;
};

// A see-through drawing area: paints nothing, reports the mouse. A press
// keeps the mouse until the release, which may lie outside, negative included.
class TPaintArea : public QWidget {
public:
    explicit TPaintArea(QWidget* parent);
    MouseHandler OnMouseDown;
    MouseHandler OnMouseUp;
    MouseMoveHandler OnMouseMove;  // set it before the area is shown: it turns on tracking
    void TrackMoves();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A millisecond timer whose ticks come on the UI thread while it is enabled
// and its interval is above 0.
class TTimer {
public:
    TTimer();
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    NotifyHandler OnTimer;
    QTimer& Qt() { return timer_; }

private:
    void Sync();
    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 1000;
};

TMouseButton ButtonOf(Qt::MouseButton button);
