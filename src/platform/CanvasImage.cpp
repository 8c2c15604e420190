#include "platform/CanvasImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <cstdlib>
#include <sys/mman.h>

TCanvasImage::TCanvasImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The pixel memory is asked for in huge pages where the system offers them:
// the browser's grid spans hundreds of canvas rows, and small pages cost a
// translation miss on nearly every row of every redraw.
void TCanvasImage::CreateBitmap(int width, int height) {
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = rounded ? std::aligned_alloc(HugePage, rounded) : nullptr;
    if (!memory) {
        bitmap_ = QImage(width, height, QImage::Format_RGB32);
        return;
    }
    madvise(memory, rounded, MADV_HUGEPAGE);
    bitmap_ = QImage(
        static_cast<uchar*>(memory), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
        [](void* p) { std::free(p); }, memory);
}

CanvasSurface TCanvasImage::CreateCanvas(int clientWidth, int clientHeight) {
    CanvasSurface c;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    c.ScreenW = screen.width();
    c.ScreenH = screen.height();
    c.ClientW = clientWidth;
    c.ClientH = clientHeight;
    CreateBitmap(c.ScreenW, c.ScreenH);
    resize(c.ClientW, c.ClientH);
    c.CanvasBits = bitmap_.bits();
    c.CanvasStride = c.ScreenH > 1 ? bitmap_.scanLine(1) - bitmap_.scanLine(0) : bitmap_.bytesPerLine();
    return c;
}

void TCanvasImage::Repaint() {
    const QRect r = changed_ & rect();
    changed_ = QRect();
    if (r.isEmpty()) return;
    if (isVisible()) repaint(r);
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
