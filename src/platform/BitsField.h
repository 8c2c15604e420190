#pragma once
// editBits: one line of characters, each with its own colour, laid out in
// cells of exactly 11 pixels so that a press at x lies on character x div 11.
#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

#include "platform/Controls.h"

class TBitsField : public QWidget {
public:
    explicit TBitsField(QWidget* parent);
    static constexpr int CellWidth = 11;
    void Clear();
    void AppendRun(const QString& text, const QColor& colour);
    void SetText(const QString& text);  // all in black
    QString Text() const { return text_; }
    QColor ColourAt(int i) const { return colours_.value(i); }
    MouseHandler OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text_;
    QVector<QColor> colours_;
};
