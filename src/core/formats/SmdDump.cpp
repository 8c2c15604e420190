/*
 * Recognises an interleaved dump by its size and contents and rebuilds the plain ROM from it.
 * LooksLikeSmd combines the size test with two content tests, of which one is enough. RomOfSmd
 * runs the size test by itself first, so that a wrong size and missing marks give different
 * messages, and only then copies the blocks.
 */
#include "core/formats/SmdDump.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/formats/FormatParts.h"

namespace {

constexpr std::size_t HalfBlock = SmdBlockSize / 2;
// Where the cartridge header names the console, "SEGA MEGA DRIVE" or "SEGA GENESIS".
constexpr std::size_t ConsoleNameAt = 0x100;

bool WholeBlocks(std::span<const std::uint8_t> bytes) {
    // The strict comparison rejects a bare header and keeps the unsigned subtraction from wrapping
    // on shorter input.
    return bytes.size() > SmdHeaderSize && (bytes.size() - SmdHeaderSize) % SmdBlockSize == 0;
}

// The copier's signature: bytes 8 and 9 of the header are $AA $BB.
bool HasSignature(std::span<const std::uint8_t> bytes) { return bytes[8] == 0xAA && bytes[9] == 0xBB; }

// Byte i of the ROM in the first block, read from its interleaved place.
std::uint8_t FirstBlockByte(std::span<const std::uint8_t> bytes, std::size_t i) {
    // ROM byte $100 is even, so it is read at 512 + 8192 + 128 = 8832; byte $101 is odd and is
    // read at 512 + 128 = 640.
    const std::size_t half = i % 2 == 1 ? 0 : HalfBlock;
    return bytes[SmdHeaderSize + half + i / 2];
}

bool NamesTheConsole(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view Sega = "SEGA";
    for (std::size_t i = 0; i < Sega.size(); ++i)
        if (FirstBlockByte(bytes, ConsoleNameAt + i) != std::uint8_t(Sega[i])) return false;
    return true;
}

}  // namespace

bool LooksLikeSmd(std::span<const std::uint8_t> bytes) {
    // The size test has to come first: it guarantees a header and one whole block, and the two
    // tests after it index without checking bounds.
    return WholeBlocks(bytes) && (HasSignature(bytes) || NamesTheConsole(bytes));
}

std::vector<std::uint8_t> RomOfSmd(std::span<const std::uint8_t> bytes) {
    using palette_formats::Fail;
    if (!WholeBlocks(bytes))
        Fail("not an interleaved dump: " + std::to_string(bytes.size()) +
             " bytes are not a 512-byte header and whole blocks of 16 KiB");
    if (!LooksLikeSmd(bytes))
        Fail("not an interleaved dump: no $AA $BB in its header and no \"SEGA\" at $100 of the ROM it would hold");
    std::vector<std::uint8_t> rom(bytes.size() - SmdHeaderSize);
    for (std::size_t block = 0; block < rom.size(); block += SmdBlockSize) {
        const std::uint8_t* odd = bytes.data() + SmdHeaderSize + block;
        const std::uint8_t* even = odd + HalfBlock;
        for (std::size_t i = 0; i < HalfBlock; ++i) {
            rom[block + 2 * i] = even[i];
            rom[block + 2 * i + 1] = odd[i];
        }
    }
    return rom;
}
