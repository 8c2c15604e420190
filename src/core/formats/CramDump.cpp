#include "core/formats/CramDump.h"

#include "core/words/ByteOrder.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t CramWords = 64;
constexpr std::size_t CramBytes = 2 * CramWords;

// blastem's native state: an 8-byte signature, then sections, each a
// big-endian 16-bit id and a big-endian 32-bit length of what follows.
constexpr std::string_view BlastemSignature = "BLSTSZ\x01\x07";
constexpr std::size_t BlastemMagicLength = 6;  // "BLSTSZ", enough to know the file
constexpr std::uint16_t BlastemVideoSection = 3;
// The video chip's section: a version byte, the size of video memory in
// KiB, the video memory, then the colour memory as big-endian words.
constexpr std::size_t VideoHeaderBytes = 2;

// Gens and Kega Fusion states (also written by blastem): "GST", the colour
// memory at 0x112, words low byte first.
constexpr std::string_view GstMagic = "GST";
constexpr std::size_t GstCramOffset = 0x112;

[[noreturn]] void Fail(const std::string& reason) { throw CramDumpError(reason); }

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                      [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
    return value;
}

std::vector<std::uint16_t> BlastemVideoCram(std::span<const std::uint8_t> section) {
    if (section.size() < VideoHeaderBytes) Fail("blastem state: the video chip's section ends before its header");
    const std::size_t videoMemory = std::size_t{section[1]} * 1024;
    const std::size_t cramAt = VideoHeaderBytes + videoMemory;
    if (section.size() < cramAt + CramBytes)
        Fail("blastem state: the video chip's section (" + std::to_string(section.size()) +
             " bytes) ends before its colour memory");
    return WordsFromBytes(section.subspan(cramAt, CramBytes), false);
}

std::vector<std::uint16_t> BlastemCram(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < BlastemSignature.size() || !StartsWith(bytes, BlastemSignature))
        Fail("blastem state: the signature is cut short or unknown");
    std::size_t at = BlastemSignature.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < 6) Fail("blastem state: a section header is cut short at byte " + std::to_string(at));
        const std::uint32_t id = BigEndian(bytes, at, 2);
        const std::uint32_t length = BigEndian(bytes, at + 2, 4);
        at += 6;
        if (length > bytes.size() - at)
            Fail("blastem state: section " + std::to_string(id) + " at byte " + std::to_string(at - 6) + " claims " +
                 std::to_string(length) + " bytes, only " + std::to_string(bytes.size() - at) + " follow");
        if (id == BlastemVideoSection) return BlastemVideoCram(bytes.subspan(at, length));
        at += length;
    }
    Fail("blastem state: no video chip section");
}

std::vector<std::uint16_t> GstCram(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < GstCramOffset + CramBytes)
        Fail("GST state of " + std::to_string(bytes.size()) + " bytes ends before the colour memory at 0x112");
    return WordsFromBytes(bytes.subspan(GstCramOffset, CramBytes), true);
}

}  // namespace

bool IsSaveState(std::span<const std::uint8_t> bytes) {
    return StartsWith(bytes, BlastemSignature.substr(0, BlastemMagicLength)) || StartsWith(bytes, GstMagic);
}

std::vector<CramReading> ReadCramDump(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, BlastemSignature.substr(0, BlastemMagicLength)))
        return {{"blastem state", BlastemCram(bytes)}};
    if (StartsWith(bytes, GstMagic)) return {{"GST state", GstCram(bytes)}};
    if (bytes.empty()) Fail("the dump is empty");
    if (bytes.size() % 2 != 0)
        Fail("a raw colour memory dump has whole words; this one has " + std::to_string(bytes.size()) + " bytes");
    if (bytes.size() > CramBytes)
        Fail("not a save state this program knows, and too long for a raw colour memory dump (" +
             std::to_string(bytes.size()) + " bytes, at most 128)");
    return {{"raw, big-endian", WordsFromBytes(bytes, false)}, {"raw, little-endian", WordsFromBytes(bytes, true)}};
}
