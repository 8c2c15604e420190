#pragma once
// What a save state holds of the video chip at the moment it was taken: the
// three memories and the registers, as the console keeps them, whichever
// emulator wrote the file. A reader fills what its format stores and names
// the rest in `missing`, so a command can say what it cannot draw.
#include <cstdint>
#include <string>
#include <vector>

struct VideoState {
    std::string format;                   // "blastem state", "GST state", "mednafen state"
    std::vector<std::uint8_t> vram;       // video memory, 65,536 bytes when present
    std::vector<std::uint16_t> cram;      // colour memory, 64 words in the console's layout, as stored
    std::vector<std::uint16_t> vsram;     // vertical-scroll memory, 40 words when present
    std::vector<std::uint8_t> registers;  // the 24 video registers when present
    std::vector<std::string> missing;     // what the file lacks: "video memory", "video registers", ...
    std::string note;                     // doubt worth telling (a cut section), or empty
};
