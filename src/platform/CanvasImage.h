#pragma once
// imgMain: shows the canvas bitmap unscaled from its top-left corner, opaque.
#include <QImage>
#include <QRect>
#include <QWidget>

class TCanvasImage : public QWidget {
public:
    explicit TCanvasImage(QWidget* parent);
    // Creates the 32-bit bitmap once; its pixel memory never moves afterwards.
    void CreateBitmap(int width, int height);
    QImage& Bitmap() { return bitmap_; }
    // Notes pixels that changed since the last repaint.
    void MarkChanged(const QRect& rect) { changed_ |= rect; }
    // Shows the changed pixels at once (only their rectangle).
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
    QRect changed_;
};
