#pragma once
// imgMain: shows the canvas bitmap unscaled from its top-left corner, opaque.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "core/canvas/Primitives.h"

class TCanvasImage : public QWidget {
public:
    explicit TCanvasImage(QWidget* parent);
    // Creates the canvas once, as large as the primary screen, shows it over
    // the client area and hands out its pixel memory, which never moves
    // afterwards.
    CanvasSurface CreateCanvas(int clientWidth, int clientHeight);
    // Notes pixels that changed since the last repaint.
    void MarkChanged(const QRect& rect) { changed_ |= rect; }
    // Shows the changed pixels at once (only their rectangle).
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateBitmap(int width, int height);
    QImage bitmap_;
    QRect changed_;
};
