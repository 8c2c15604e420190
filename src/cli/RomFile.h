// What put, checksum and patch share: a file read whole to be rewritten or
// compared, and the header checksum's words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/RomBuffer.h"

// The whole of a regular file (under 2 GiB); anything else is refused.
RomBytes ReadWholeRom(const std::string& path);

// Refuses an image without the cartridge header, naming what is missing.
void RequireHeader(const std::string& path, const RomBytes& image, int status);
