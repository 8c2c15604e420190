// The colour-cycling preview: frames of w consecutive colours, one per tick.
#include <algorithm>
#include <limits>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/text/IntegerText.h"
#include "core/layout/Geometry.h"
#include "core/palette/Preview.h"

void TForm1::btnPlayClick(QObject*) {
    if (btnPlay->text() == u"Play") {
        btnPlay->setText(QStringLiteral("Stop"));
        timerAnimation.SetEnabled(true);
        const std::int64_t delay = StrToInt(editAnimation->text().toStdString());
        // 0 or less gives no ticks.
        timerAnimation.SetInterval(
            int(std::clamp<std::int64_t>(PreviewFrameMs * delay, 0, std::numeric_limits<int>::max())));
        State.AnimFrames = PreviewFrames(State.PalLength, menuAnimation->currentIndex() + 1);
        State.AnimFrame = 0;
        ClearArea(areaAnimation);
    } else {
        btnPlay->setText(QStringLiteral("Play"));
        timerAnimation.SetEnabled(false);
    }
}

// The width and the palette are taken as they are now, so a frame may reach
// past the palette: only entries inside it are drawn, the rest of the frame
// shows the background.
void TForm1::timerAnimationTimer(QObject*) {
    const std::int32_t w = menuAnimation->currentIndex() + 1;
    const std::int32_t left = areaAnimation->x(), top = areaAnimation->y();
    for (std::int32_t k = 0; k < w; ++k) {
        const std::int64_t entry = PreviewEntry(k, w, State.AnimFrame);
        if (entry < State.PalLength)
            DrawColour(GetColour(std::int32_t(entry)), left + SwatchWidth * k, top, SwatchWidth, SwatchHeight);
        else ClearRect(left + SwatchWidth * k, top, SwatchWidth, SwatchHeight);
    }
    State.AnimFrame = NextPreviewFrame(State.AnimFrame, State.AnimFrames);
    RepaintCanvas();
}

void TForm1::editAnimationKeyPress(QObject*, char16_t& Key) {
    if (!PassesNumberKey(Key)) Key = 0;
}
