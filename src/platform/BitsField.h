#pragma once
// editBits: one line of characters, each with its own colour, laid out in
// cells of exactly BitCellWidth pixels, where presses find them.
#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

#include "platform/Controls.h"
#include "core/layout/Geometry.h"

class TBitsField : public QWidget {
public:
    explicit TBitsField(QWidget* parent);
    static constexpr int CellWidth = BitCellWidth;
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
