#pragma once
// How far two byte ranges agree, a machine word at a time: the patch makers
// walk whole ROMs, most of which is unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace patching {

// The number of leading bytes a and b share, at most count. Whole blocks go
// through the C library's memcmp, which compares with the widest vectors the
// processor has; the block that differs is then looked at a word at a time.
inline std::size_t SameLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
    constexpr std::size_t kBlock = 512;
    std::size_t at = 0;
    while (at + kBlock <= count && std::memcmp(a + at, b + at, kBlock) == 0) at += kBlock;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        if (x != y) break;
    }
    while (at < count && a[at] == b[at]) ++at;
    return at;
}

}  // namespace patching
