/*
 * Turns Qt's events and signals into calls of the handlers stored in each control. A handler is
 * looked up when its event arrives, so it may be set or replaced after construction, and an empty
 * one is skipped. Typed text passes its handler before the field sees it, while change, click and
 * timer handlers run after the fact. Mouse positions are rounded down to whole pixels first.
 */
#include "platform/Controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/EventGuard.h"

// The fixed keys are settled before the text is looked at, so what the platform attaches to Delete
// or Enter has no influence.
std::optional<char16_t> TypedChar(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    switch (key) {
    case Qt::Key_Backspace: return u'\b';
    case Qt::Key_Return:
    case Qt::Key_Enter: return u'\r';
    case Qt::Key_Escape: return char16_t(27);
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    // Ctrl+letter types its control character (Ctrl+V is 22) whatever text
    // the platform attaches to it; AltGr (Ctrl+Alt) types what its text says.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl && !alt && key >= Qt::Key_A && key <= Qt::Key_Z) return char16_t(key - Qt::Key_A + 1);
    if (text.isEmpty()) return std::nullopt;
    // Only the first UTF-16 unit counts; a character outside the basic plane shows up as its high
    // surrogate.
    const char16_t c = text.at(0).unicode();
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    return c;
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) RunGuarded(OnChange);
    });
}

// The handler works on a copy of the character, so only setting it to 0 has an effect. With any
// other value the field handles the original event, as it does for keys that type nothing.
void TEdit::keyPressEvent(QKeyEvent* event) {
    if (OnKeyPress) {
        if (auto typed = TypedChar(event->key(), event->modifiers(), event->text())) {
            char16_t key = *typed;
            RunGuarded([&] { OnKeyPress(key); });
            if (key == 0) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Offers each UTF-16 unit of the committed text to the handler and passes on those not zeroed: if
// digits are dropped, "a1b" goes in as "ab". The event is rebuilt because its preedit text and
// replacement range must still reach the field.
void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!OnKeyPress || event->commitString().isEmpty()) return QLineEdit::inputMethodEvent(event);
    QString kept;
    for (const QChar c : event->commitString()) {
        char16_t key = c.unicode();
        RunGuarded([&] { OnKeyPress(key); });
        if (key != 0) kept += c;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

// The label is a child of the same parent, not of the field, so it is placed in the parent's
// coordinates and does not move or hide with the field.
TLabeledEdit::TLabeledEdit(QWidget* parent) : TEdit(parent), EditLabel(new TLabel(parent)) {}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Only the width follows the text; the height stays as set.
void TLabel::SetCaption(const QString& text) {
    setText(text);
    resize(fontMetrics().horizontalAdvance(text), height());
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

// Text "a" followed by two breaks gives "a" and "", since just one empty line is taken off the
// end.
QStringList TMemo::Lines() const {
    QStringList lines;
    // A break typed with Shift held stays inside its block but shows as a
    // new line, so it starts one here too.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines << b.text().split(QChar::LineSeparator);
    // An empty field holds no line, and a last line break opens none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TMemo::SelectRange(int start, int length) {
    QTextCursor c(document());
    // The count includes the closing paragraph mark, so "abc" counts 4 and its last valid position
    // is 3. Both ends are clamped because Qt refuses a position out of range.
    const int end = document()->characterCount() - 1;
    c.setPosition(std::clamp(start, 0, end));
    c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // This signal also comes when the user picks the entry that is already current.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange) RunGuarded(OnChange);
    });
}

// The handler is captured by reference, so it must live as long as the button; a copy would freeze
// the value it had at this call.
void HookClicks(QAbstractButton* button, const NotifyHandler& onClick) {
    QObject::connect(button, &QAbstractButton::clicked, button, [&onClick] {
        if (onClick) RunGuarded(onClick);
    });
}

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(parent) {
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (OnChange) RunGuarded(OnChange);
    });
}

// Any button other than right and middle counts as left.
TMouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::RightButton) return TMouseButton::mbRight;
    if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

TPaintArea::TPaintArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

// Without tracking, Qt sends moves only while a button is held.
void TPaintArea::TrackMoves() { setMouseTracking(true); }

static QPoint PointOf(QMouseEvent* e) {
    const QPointF p = e->position();
    // A plain cast would turn -0.5 into 0, a position inside the area; floor gives -1.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

// The base class is not called, so the press stays accepted and does not travel on to the parent,
// even without a handler.
void TPaintArea::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) {
        const QPoint p = PointOf(event);
        RunGuarded([&] { OnMouseDown(ButtonOf(event->button()), event->modifiers(), p.x(), p.y()); });
    }
}

void TPaintArea::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) {
        const QPoint p = PointOf(event);
        RunGuarded([&] { OnMouseUp(ButtonOf(event->button()), event->modifiers(), p.x(), p.y()); });
    }
}

void TPaintArea::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint p = PointOf(event);
        RunGuarded([&] { OnMouseMove(event->modifiers(), p.x(), p.y()); });
    }
}

TTimer::TTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer) RunGuarded(OnTimer);
    });
}

void TTimer::SetEnabled(bool on) {
    enabled_ = on;
    Sync();
}

void TTimer::SetInterval(int ms) {
    interval_ = ms;
    Sync();
}

// A QTimer of interval 0 would tick on every pass of the event loop; an
// interval of 0 here means no ticks at all.
void TTimer::Sync() {
    if (enabled_ && interval_ > 0) {
        // Starting a running timer begins its wait afresh, so an unchanged one is left alone.
        // Otherwise enabling a 1000 ms timer again every 500 ms would keep it from ever ticking.
        if (!timer_.isActive() || timer_.interval() != interval_) timer_.start(interval_);
    } else {
        timer_.stop();
    }
}
