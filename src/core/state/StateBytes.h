#pragma once
// Reading the numbers and names of a save state. Callers check the bounds:
// these read exactly the bytes asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace state_bytes {

using Bytes = std::span<const std::uint8_t>;

inline bool StartsWith(Bytes bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                      [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

// count (at most 4) bytes at `at`, high byte first or low byte first.
inline std::uint32_t Number(Bytes bytes, std::size_t at, std::size_t count, bool little) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[little ? at + count - 1 - i : at + i];
        value = value << 8 | b;
    }
    return value;
}

// A name from the file, up to its first NUL, fit to print.
inline std::string NameOf(Bytes bytes) {
    std::string name;
    for (std::uint8_t b : bytes) {
        if (b == 0) break;
        name += b >= 0x20 && b < 0x7F ? char(b) : '?';
    }
    return name;
}

// One more doubt to tell, after those already noted.
inline void AddNote(std::string& note, const std::string& more) { note += (note.empty() ? "" : "; ") + more; }

}  // namespace state_bytes
