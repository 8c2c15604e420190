#pragma once
// The picture the video chip shows from its memories and registers: plane
// B, plane A or the window, and the sprites, by priority over the backdrop,
// 320 or 256 pixels wide and 224 or 240 lines tall, as colour-memory indices.
#include <string>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/video/Picture.h"
#include "core/video/VideoMemory.h"

// Each pixel is an index 0-63 into colour memory. With the display turned
// off, or in the chip's Master System mode, every pixel is the backdrop.
Picture DrawScreen(const VideoMemory& memory);

// What the picture leaves out of what the registers ask for, one phrase
// each (shadow and highlight, interlace); empty when it is all drawn.
std::vector<std::string> UndrawnFeatures(const VideoMemory& memory);

// The 64 colours of colour memory under a brightness mode: the PNG's table.
std::vector<RGB> CramColours(const VideoMemory& memory, int mode);
