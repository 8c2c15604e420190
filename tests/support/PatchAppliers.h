#pragma once
// IPS and BPS appliers written from the formats' descriptions alone, to
// check the patches the program makes: a patch must apply here to give the
// edited file. Both throw std::runtime_error for a malformed patch.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace appliers {

using Bytes = std::vector<std::uint8_t>;

// IPS: "PATCH", then records (3-byte big-endian offset, 2-byte size, data;
// size 0: 2-byte count and a byte to repeat) until "EOF", then optionally a
// 3-byte size to cut the file to. Writing past the end grows the file.
inline Bytes ApplyIps(Bytes file, const Bytes& patch) {
    std::size_t at = 0;
    const auto take = [&](std::size_t n) {
        if (patch.size() - at < n) throw std::runtime_error("IPS patch ends inside a record");
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i) value = value << 8 | patch[at++];
        return value;
    };
    if (patch.size() < 5 || std::string(patch.begin(), patch.begin() + 5) != "PATCH")
        throw std::runtime_error("no PATCH header");
    at = 5;
    for (;;) {
        const std::uint32_t offset = take(3);
        if (offset == 0x454F46) break;  // "EOF"
        std::uint32_t size = take(2);
        if (size == 0) {
            const std::uint32_t count = take(2);
            const auto value = static_cast<std::uint8_t>(take(1));
            if (count == 0) throw std::runtime_error("IPS run of no bytes");
            if (file.size() < offset + count) file.resize(offset + count);
            for (std::uint32_t i = 0; i < count; ++i) file[offset + i] = value;
        } else {
            if (file.size() < offset + size) file.resize(offset + size);
            for (std::uint32_t i = 0; i < size; ++i) file[offset + i] = static_cast<std::uint8_t>(take(1));
        }
    }
    if (patch.size() - at == 3) file.resize(take(3));
    else if (at != patch.size()) throw std::runtime_error("IPS patch has bytes after EOF");
    return file;
}

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// BPS: "BPS1", numbers for the source size, target size, metadata size, the
// metadata, actions up to the last 12 bytes, then three little-endian
// CRC-32s: source, target, and the patch up to its own CRC. A number holds
// seven bits a byte, low first, ending at a byte with the top bit set; each
// byte after the first adds one to what it shifts in. An action is a number:
// length - 1 above two bits of command; copies then take a number whose low
// bit is the sign of a move of a cursor of their own.
inline Bytes ApplyBps(const Bytes& source, const Bytes& patch) {
    if (patch.size() < 4 + 3 + 12 || std::string(patch.begin(), patch.begin() + 4) != "BPS1")
        throw std::runtime_error("no BPS1 header");
    const std::size_t end = patch.size() - 12;
    std::size_t at = 4;
    const auto number = [&]() {
        std::uint64_t value = 0, shift = 1;
        for (;;) {
            if (at >= end) throw std::runtime_error("BPS number runs into the checksums");
            const std::uint8_t x = patch[at++];
            value += (x & 0x7F) * shift;
            if (x & 0x80) return value;
            shift <<= 7;
            value += shift;
        }
    };
    const auto crcAt = [&](std::size_t p) {
        return std::uint32_t(patch[p]) | std::uint32_t(patch[p + 1]) << 8 | std::uint32_t(patch[p + 2]) << 16 |
               std::uint32_t(patch[p + 3]) << 24;
    };
    if (number() != source.size()) throw std::runtime_error("BPS source size differs");
    Bytes target(number());
    const std::uint64_t metadata = number();
    if (metadata > end - at) throw std::runtime_error("BPS metadata too long");
    at += metadata;
    std::size_t out = 0;
    std::int64_t sourceCursor = 0, targetCursor = 0;
    const auto relative = [&](std::int64_t& cursor) {
        const std::uint64_t n = number();
        cursor += (n & 1) ? -std::int64_t(n >> 1) : std::int64_t(n >> 1);
    };
    while (at < end) {
        const std::uint64_t action = number();
        const std::uint64_t length = (action >> 2) + 1;
        if (length > target.size() - out) throw std::runtime_error("BPS action writes past the target");
        switch (action & 3) {
        case 0:  // SourceRead
            if (out + length > source.size()) throw std::runtime_error("BPS SourceRead past the source");
            for (std::uint64_t i = 0; i < length; ++i, ++out) target[out] = source[out];
            break;
        case 1:  // TargetRead
            if (length > end - at) throw std::runtime_error("BPS TargetRead past the patch");
            for (std::uint64_t i = 0; i < length; ++i) target[out++] = patch[at++];
            break;
        case 2:  // SourceCopy
            relative(sourceCursor);
            if (sourceCursor < 0 || std::uint64_t(sourceCursor) + length > source.size())
                throw std::runtime_error("BPS SourceCopy outside the source");
            for (std::uint64_t i = 0; i < length; ++i) target[out++] = source[std::size_t(sourceCursor++)];
            break;
        case 3:  // TargetCopy, byte by byte: it may read what it writes
            relative(targetCursor);
            if (targetCursor < 0 || std::uint64_t(targetCursor) >= out)
                throw std::runtime_error("BPS TargetCopy from ahead of the output");
            for (std::uint64_t i = 0; i < length; ++i) target[out++] = target[std::size_t(targetCursor++)];
            break;
        }
    }
    if (out != target.size()) throw std::runtime_error("BPS actions leave the target short");
    if (crcAt(end) != Crc32(source.data(), source.size())) throw std::runtime_error("BPS source CRC differs");
    if (crcAt(end + 4) != Crc32(target.data(), target.size())) throw std::runtime_error("BPS target CRC differs");
    if (crcAt(end + 8) != Crc32(patch.data(), end + 8)) throw std::runtime_error("BPS patch CRC differs");
    return target;
}

}  // namespace appliers
