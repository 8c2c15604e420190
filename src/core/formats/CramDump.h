#pragma once
// The video chip's colour memory (CRAM: 64 words, four lines of 16) taken
// from a dump: an emulator save state, or a raw dump of up to 128 bytes in
// either byte order.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// One way of reading the dump's words; a raw dump gives two (both byte orders).
struct CramReading {
    std::string source;                // e.g. "blastem state", "GST state", "raw, big-endian"
    std::vector<std::uint16_t> words;  // up to 64 colour words, high byte first
};

struct CramDumpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when the bytes start like a save state this reader knows.
bool IsSaveState(std::span<const std::uint8_t> bytes);

// The colour memory in a save state or raw dump. Throws CramDumpError with
// the reason for a truncated or unknown state, or a raw dump that is empty,
// of odd length or longer than 128 bytes.
std::vector<CramReading> ReadCramDump(std::span<const std::uint8_t> bytes);
