/*
 * Recognises a cartridge header and sums, reads and writes its checksum, high byte first.
 * StoredChecksum and StoreChecksum index the image without testing its size, so it must already be
 * known to reach past kChecksumAt + 1.
 */
#include "core/rom/HeaderChecksum.h"

#include <cstring>

bool HasCartridgeHeader(std::span<const std::uint8_t> image) {
    if (image.size() < kChecksumFrom) return false;
    const auto name = [&](std::size_t at) { return std::memcmp(image.data() + at, "SEGA", 4) == 0; };
    return name(0x100) || (image[0x100] == ' ' && name(0x101));
}

std::uint16_t ComputeChecksum(std::span<const std::uint8_t> image) {
    // Summed in a wide integer without masking per word: 2^32 words would be
    // needed to overflow it, far past any image.
    std::uint64_t sum = 0;
    std::size_t at = kChecksumFrom;
    const std::size_t end = image.size();
    for (; at + 1 < end; at += 2) sum += std::uint32_t(image[at]) << 8 | image[at + 1];
    // In an image of 0x203 bytes, the loop adds the word at 0x200 and this adds the byte at 0x202,
    // shifted up.
    if (at < end) sum += std::uint32_t(image[at]) << 8;
    return static_cast<std::uint16_t>(sum);
}

std::uint16_t StoredChecksum(std::span<const std::uint8_t> image) {
    return static_cast<std::uint16_t>(image[kChecksumAt] << 8 | image[kChecksumAt + 1]);
}

void StoreChecksum(std::span<std::uint8_t> image, std::uint16_t value) {
    image[kChecksumAt] = static_cast<std::uint8_t>(value >> 8);
    image[kChecksumAt + 1] = static_cast<std::uint8_t>(value);
}
