#include "core/formats/CramDump.h"

#include <algorithm>
#include <string_view>

#include "core/text/IntegerText.h"
#include "core/formats/MednafenState.h"
#include "core/words/ByteOrder.h"

namespace {

constexpr std::size_t CramWords = 64;
constexpr std::size_t CramBytes = 2 * CramWords;

// blastem's native state: an 8-byte signature, then sections, each a
// big-endian 16-bit id and a big-endian 32-bit length of what follows.
constexpr std::string_view BlastemSignature = "BLSTSZ\x01\x07";
constexpr std::size_t BlastemMagicLength = 6;  // "BLSTSZ", enough to know the file
constexpr std::size_t BlastemSectionHeader = 6;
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

std::string Hex(unsigned value) { return "0x" + HexText(value, 4); }

// blastem's section ids, as its serializer numbers them.
std::string BlastemSection(std::uint32_t id) {
    static const char* const names[] = {
        "end",        "68000",        "Z80",      "video chip", "YM2612", "PSG",    "bus arbiter",   "I/O port 1",
        "I/O port 2", "I/O port EXT", "main RAM", "Z80 RAM",    "mapper", "EEPROM", "cartridge RAM", "TMSS"};
    const std::string number = "section " + std::to_string(id);
    return id < std::size(names) ? number + " (" + names[id] + ")" : number;
}

// section is what the file holds of the video chip's section, which claims
// claimed bytes.
std::vector<std::uint16_t> BlastemVideoCram(std::span<const std::uint8_t> section, std::size_t claimed) {
    const bool cut = section.size() < claimed;
    if (section.size() < VideoHeaderBytes) {
        if (cut) Fail("blastem state: the video chip's section ends early, inside its header");
        Fail("blastem state: the video chip's section ends before its header");
    }
    const std::size_t videoMemory = std::size_t{section[1]} * 1024;
    const std::size_t cramAt = VideoHeaderBytes + videoMemory;
    if (section.size() < cramAt + CramBytes) {
        if (cut)
            Fail("blastem state: the video chip's section ends early, before the end of its colour memory (" +
                 std::to_string(section.size()) + " of " + std::to_string(claimed) + " bytes)");
        Fail("blastem state: the video chip's section (" + std::to_string(section.size()) +
             " bytes) ends before its colour memory");
    }
    return WordsFromBytes(section.subspan(cramAt, CramBytes), false);
}

CramReading BlastemCram(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < BlastemSignature.size() || !StartsWith(bytes, BlastemSignature))
        Fail("blastem state: the signature is cut short or unknown");
    CramReading reading{"blastem state", {}, {}};
    bool found = false;
    // Walks every section, after the colour memory too, to tell a cut state.
    for (std::size_t at = BlastemSignature.size(); at < bytes.size();) {
        if (bytes.size() - at < BlastemSectionHeader) {
            if (!found)
                Fail("blastem state: the state ends early, inside a section header at byte " + std::to_string(at) +
                     ", before the video chip section");
            reading.note = "the state ends early, inside a section header; its colour memory is whole";
            break;
        }
        const std::uint32_t id = BigEndian(bytes, at, 2);
        const std::uint32_t length = BigEndian(bytes, at + 2, 4);
        at += BlastemSectionHeader;
        const std::size_t held = std::min<std::size_t>(length, bytes.size() - at);
        if (id == BlastemVideoSection && !found) {
            reading.words = BlastemVideoCram(bytes.subspan(at, held), length);
            found = true;
        }
        if (held < length) {
            if (!found)
                Fail("blastem state: " + BlastemSection(id) + " ends early (it claims " + std::to_string(length) +
                     " bytes at byte " + std::to_string(at - BlastemSectionHeader) + ", only " + std::to_string(held) +
                     " follow), before the video chip section");
            reading.note = "the state ends early, inside " + BlastemSection(id) + "; its colour memory is whole";
            break;
        }
        at += held;
    }
    if (!found) Fail("blastem state: no video chip section");
    return reading;
}

std::vector<std::uint16_t> GstCram(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < GstCramOffset + CramBytes)
        Fail("GST state of " + std::to_string(bytes.size()) + " bytes ends before the colour memory at 0x112");
    return WordsFromBytes(bytes.subspan(GstCramOffset, CramBytes), true);
}

// Raw dumps --------------------------------------------------------------

void CheckRawLength(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) Fail("the dump is empty");
    if (bytes.size() % 2 != 0)
        Fail("a raw colour memory dump has whole words; this one has " + std::to_string(bytes.size()) + " bytes");
    if (bytes.size() > CramBytes)
        Fail("not a save state this program knows, and too long for a raw colour memory dump (" +
             std::to_string(bytes.size()) + " bytes, at most 128)");
}

bool AllFit(const std::vector<std::uint16_t>& stored, CramLayout layout) {
    return std::all_of(stored.begin(), stored.end(), [&](std::uint16_t w) { return FitsLayout(w, layout); });
}

CramReading RawReading(std::span<const std::uint8_t> bytes, CramLayout layout, bool littleEndian) {
    CramReading reading;
    reading.source = layout == CramLayout::Md ? "raw" : "raw " + std::string(CramLayoutText(layout));
    reading.source += littleEndian ? ", little-endian" : ", big-endian";
    for (std::uint16_t stored : WordsFromBytes(bytes, littleEndian))
        reading.words.push_back(ColourWordOf(stored, layout));
    return reading;
}

// The first word that is no 9-bit colour in either byte order, for the message.
std::string NotNineBits(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint16_t> big = WordsFromBytes(bytes, false), little = WordsFromBytes(bytes, true);
    for (std::size_t i = 0; i < big.size(); ++i)
        if (!FitsLayout(big[i], CramLayout::Bgr9) && !FitsLayout(little[i], CramLayout::Bgr9))
            return "the dump's words are no 9-bit colours in either byte order (word " + std::to_string(i) + " is " +
                   Hex(big[i]) + " or " + Hex(little[i]) + ")";
    return "the dump's words are no 9-bit colours in one byte order throughout";
}

std::vector<CramReading> RawReadings(std::span<const std::uint8_t> bytes, std::optional<CramLayout> asked) {
    CheckRawLength(bytes);
    bool fitsMd = false;
    std::vector<bool> nineBitOrders;  // byte orders (false: big-endian) whose every word fits 9 bits
    for (bool little : {false, true}) {
        const std::vector<std::uint16_t> stored = WordsFromBytes(bytes, little);
        fitsMd = fitsMd || AllFit(stored, CramLayout::Md);
        if (AllFit(stored, CramLayout::Bgr9)) nineBitOrders.push_back(little);
    }
    std::vector<CramLayout> nineBit = {CramLayout::Bgr9, CramLayout::Rgb9};
    if (asked && *asked != CramLayout::Md) nineBit = {*asked};
    const bool readNineBit = asked ? *asked != CramLayout::Md : !fitsMd && !nineBitOrders.empty();
    std::vector<CramReading> readings;
    if (!readNineBit) {
        for (bool little : {false, true}) readings.push_back(RawReading(bytes, CramLayout::Md, little));
        if (!asked && !nineBitOrders.empty())
            for (CramReading& r : readings)
                r.note =
                    "its words also fit a 9-bit layout; read in the console's own (--cram-layout bgr9 or rgb9 "
                    "reads them so)";
        return readings;
    }
    if (nineBitOrders.empty()) Fail(NotNineBits(bytes));
    for (bool little : nineBitOrders)
        for (CramLayout layout : nineBit) {
            readings.push_back(RawReading(bytes, layout, little));
            if (!asked)
                readings.back().note =
                    "read as 9-bit words, which the console's layout does not fit; the words alone cannot tell "
                    "BBBGGGRRR from RRRGGGBBB (--cram-layout bgr9 or rgb9 picks one)";
        }
    return readings;
}

}  // namespace

bool IsSaveState(std::span<const std::uint8_t> bytes) {
    return StartsWith(bytes, BlastemSignature.substr(0, BlastemMagicLength)) || StartsWith(bytes, GstMagic) ||
           IsMednafenState(bytes);
}

std::vector<CramReading> ReadCramDump(std::span<const std::uint8_t> bytes, std::optional<CramLayout> rawLayout) {
    if (StartsWith(bytes, BlastemSignature.substr(0, BlastemMagicLength))) return {BlastemCram(bytes)};
    if (StartsWith(bytes, GstMagic)) return {{"GST state", GstCram(bytes), {}}};
    if (IsMednafenState(bytes)) {
        MednafenCram cram = ReadMednafenCram(bytes);
        return {{"mednafen state", std::move(cram.words), std::move(cram.note)}};
    }
    return RawReadings(bytes, rawLayout);
}

CramReading ReadRawCram(std::span<const std::uint8_t> bytes, CramLayout layout, std::optional<bool> littleEndian) {
    CheckRawLength(bytes);
    if (littleEndian) {
        if (layout != CramLayout::Md)
            for (std::uint16_t w : WordsFromBytes(bytes, *littleEndian))
                if (!FitsLayout(w, layout))
                    Fail("the dump's words are no 9-bit colours " +
                         std::string(*littleEndian ? "low byte first" : "high byte first") + " (" + Hex(w) + ")");
        return RawReading(bytes, layout, *littleEndian);
    }
    const bool big = AllFit(WordsFromBytes(bytes, false), layout), little = AllFit(WordsFromBytes(bytes, true), layout);
    if (!big && !little && layout != CramLayout::Md) Fail(NotNineBits(bytes));
    CramReading reading = RawReading(bytes, layout, little && !big);
    if (big && little)
        reading.note = "its words fit both byte orders; read high byte first (--little-endian reads the other)";
    return reading;
}
