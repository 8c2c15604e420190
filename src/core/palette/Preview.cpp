/*
 * Integer arithmetic for stepping through a palette; with 0 or 1 frames the next frame is 0.
 */
#include "core/palette/Preview.h"

std::int32_t PreviewFrames(std::int32_t length, std::int32_t width) { return width < 1 ? 0 : length / width; }

std::int64_t PreviewEntry(std::int32_t k, std::int32_t width, std::int32_t frame) {
    return k + std::int64_t(width) * frame;
}

std::int32_t NextPreviewFrame(std::int32_t frame, std::int32_t frames) { return frame + 1 >= frames ? 0 : frame + 1; }
