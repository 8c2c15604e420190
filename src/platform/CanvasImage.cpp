#include "platform/CanvasImage.h"

#include <QPainter>
#include <QPaintEvent>

TCanvasImage::TCanvasImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCanvasImage::CreateBitmap(int width, int height) {
    bitmap_ = QImage(width, height, QImage::Format_RGB32);
}

void TCanvasImage::Repaint() {
    const QRect r = changed_ & rect();
    changed_ = QRect();
    if (r.isEmpty()) return;
    if (isVisible())
        repaint(r);
}

void TCanvasImage::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    const QRect inImage = r & bitmap_.rect();
    if (!inImage.isEmpty()) p.drawImage(inImage.topLeft(), bitmap_, inImage);
    // Beyond the bitmap (a screen smaller than the window) shows the background.
    const QRegion rest = QRegion(r).subtracted(inImage);
    for (const QRect& o : rest) p.fillRect(o, palette().window());
}
