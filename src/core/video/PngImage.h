#pragma once
// A picture of colour indices as an indexed PNG file whose colour table is
// the colours in index order, so a paint program shows and keeps them exactly.
#include <cstdint>
#include <span>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/video/Picture.h"

// The file's bytes. Every index in the picture must be below colours.size()
// (at most 256). Throws PictureError when libpng cannot make the image.
std::vector<std::uint8_t> WriteIndexedPng(const Picture& picture, std::span<const RGB> colours);
