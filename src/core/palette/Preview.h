#pragma once
// The colour-cycling preview: frames of `width` consecutive colours of the
// palette, frame 0 from entry 0, one frame a tick, back to the first after
// the last.
#include <cstdint>

// The delay is typed in frames of a 60 Hz display, each taken as 16 whole
// milliseconds; the timer's interval is the delay times this.
constexpr std::int64_t PreviewFrameMs = 16;

// The whole frames a palette of `length` colours holds (0 when it holds
// none, or for a width below 1).
std::int32_t PreviewFrames(std::int32_t length, std::int32_t width);

// The palette entry shown at place k of frame `frame`; it may lie past the
// palette's end when the palette changed since the preview started.
std::int64_t PreviewEntry(std::int32_t k, std::int32_t width, std::int32_t frame);

// The frame after `frame` of `frames`.
std::int32_t NextPreviewFrame(std::int32_t frame, std::int32_t frames);
