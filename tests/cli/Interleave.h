#pragma once
// An interleaved .smd dump of a ROM, written here byte by byte as the
// copiers' notes describe it: a 512-byte header with the signature $AA $BB
// at bytes 8 and 9, then per 16 KiB block the odd bytes, then the even bytes.
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> Interleaved(const std::vector<std::uint8_t>& rom) {
    std::vector<std::uint8_t> dump(512, 0);
    dump[0] = std::uint8_t(rom.size() / 16384);
    dump[1] = 3;
    dump[8] = 0xAA;
    dump[9] = 0xBB;
    dump[10] = 6;
    for (std::size_t block = 0; block < rom.size(); block += 16384) {
        for (std::size_t i = 1; i < 16384; i += 2) dump.push_back(rom[block + i]);
        for (std::size_t i = 0; i < 16384; i += 2) dump.push_back(rom[block + i]);
    }
    return dump;
}
