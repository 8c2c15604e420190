#pragma once
// What a save state holds of the video chip at the moment it was taken: the
// three memories and the registers, as the console keeps them, whichever
// emulator wrote the file. A reader fills what its format stores and names
// the rest in `missing`, so a command can say what it cannot draw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t VideoMemoryBytes = 65536;
inline constexpr std::size_t ColourMemoryWords = 64;
inline constexpr std::size_t ScrollMemoryWords = 40;
inline constexpr std::size_t VideoRegisterCount = 24;

// The names `missing` uses; the colour memory is never missing (a state
// without it is refused).
inline constexpr const char* VideoMemoryPart = "video memory";
inline constexpr const char* ScrollMemoryPart = "vertical-scroll memory";
inline constexpr const char* VideoRegistersPart = "video registers";

struct VideoState {
    std::string format;                   // "blastem state", "GST state", "mednafen state"
    std::vector<std::uint8_t> vram;       // video memory, 65,536 bytes in the console's order, or empty
    std::vector<std::uint16_t> cram;      // colour memory, 64 words in the console's layout, as stored
    std::vector<std::uint16_t> vsram;     // vertical-scroll memory, 40 words, or empty
    std::vector<std::uint8_t> registers;  // the 24 video registers, or empty
    std::vector<std::string> missing;     // what the file lacks, in the order above: VideoMemoryPart, ...
    std::string note;                     // doubt worth telling (a cut section), or empty
};
