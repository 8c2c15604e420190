/*
 * Draws one line of characters in cells of equal width and hands presses on as pixel positions.
 * text_ and colours_ run in parallel, one colour per UTF-16 unit, so both must grow and empty
 * together; edits only schedule a repaint.
 */
#include "platform/BitsField.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/EventGuard.h"

TBitsField::TBitsField(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void TBitsField::Clear() {
    text_.clear();
    colours_.clear();
    update();
}

void TBitsField::AppendRun(const QString& text, const QColor& colour) {
    text_ += text;
    for (qsizetype i = 0; i < text.size(); ++i) colours_.push_back(colour);
    update();
}

void TBitsField::SetText(const QString& text) {
    Clear();
    AppendRun(text, Qt::black);
}

void TBitsField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    // Centres the font's height: with height 20, ascent 12 and descent 4 the baseline is 14, which
    // leaves 2 pixels above and below.
    const int baseline = (height() + fm.ascent() - fm.descent()) / 2;
    for (int i = 0; i < text_.size(); ++i) {
        p.setPen(colours_.value(i));
        // Centre each glyph in its own cell.
        const int w = fm.horizontalAdvance(text_.at(i));
        p.drawText(CellWidth * i + (CellWidth - w) / 2, baseline, QString(text_.at(i)));
    }
}

void TBitsField::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) return;
    const QPointF pos = event->position();
    RunGuarded([&] {
        OnMouseDown(ButtonOf(event->button()), event->modifiers(), int(std::floor(pos.x())), int(std::floor(pos.y())));
    });
}
