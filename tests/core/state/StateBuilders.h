#pragma once
// Save states built in the tests after the layouts the emulators write: the
// fixtures show the real files; these show every cut and every wrong field.
// Every part holds distinct values (no byte equals its neighbour), so a
// part read from the wrong place or in the wrong byte order shows.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace state_test {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

// 64 distinct colour words, none of them spare-bit free by chance of layout.
inline Words Cram() {
    Words words(64);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>((i * 0x0222 + 0x0024) & 0x0EEE);
    return words;
}

// 64 KiB of video memory: a pattern that repeats every 256 bytes, changed
// every 4 KiB, so that gzip packs it small.
inline Bytes VideoMemory() {
    Bytes vram(65536);
    for (std::size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<std::uint8_t>((i * 7 + 1) ^ (i >> 12));
    return vram;
}

// 40 words of vertical-scroll memory (scroll values use 11 bits).
inline Words ScrollMemory() {
    Words words(40);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(0x0102 + i * 0x31);
    return words;
}

// The 24 video registers.
inline Bytes Registers() {
    Bytes registers(24);
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<std::uint8_t>(0x81 + 3 * i);
    return registers;
}

inline void Append(Bytes& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

inline void PutLe(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBe(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutWords(Bytes& out, const Words& words, bool little) {
    for (std::uint16_t word : words)
        if (little) PutLe(out, word, 2);
        else PutBe(out, word, 2);
}

inline Bytes Cut(const Bytes& bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

// blastem's video chip section: a version byte (none before version 1),
// the video memory's size in KiB and the memory, the colour memory and the
// vertical-scroll memory (64 words from version 2 on) high byte first, the
// 320-byte sprite cache, the registers, then the chip's counters.
inline Bytes BlastemVideoSection(const Words& cram, int version = 3, int videoKiB = 64) {
    Bytes section;
    if (version > 0) section.push_back(static_cast<std::uint8_t>(version));
    section.push_back(static_cast<std::uint8_t>(videoKiB));
    const Bytes vram = VideoMemory();
    for (std::size_t i = 0; i < std::size_t(videoKiB) * 1024; ++i) section.push_back(vram[i % vram.size()]);
    PutWords(section, cram, false);
    Words vsram = ScrollMemory();
    vsram.resize(version > 1 ? 64 : 40, 0x07FF);
    PutWords(section, vsram, false);
    section.resize(section.size() + 320, 0x5A);
    const Bytes registers = Registers();
    section.insert(section.end(), registers.begin(), registers.end());
    section.resize(section.size() + 40, 0xC3);
    return section;
}

struct BlastemSection {
    std::uint16_t id;
    Bytes payload;
};

inline Bytes BlastemState(const std::vector<BlastemSection>& sections) {
    Bytes state;
    Append(state, std::string_view("BLSTSZ\x01\x07", 8));
    for (const BlastemSection& s : sections) {
        PutBe(state, s.id, 2);
        PutBe(state, s.payload.size(), 4);
        state.insert(state.end(), s.payload.begin(), s.payload.end());
    }
    return state;
}

// Sections 1 and 2 (the processors) before the video chip's, 4 (sound) after.
inline Bytes TypicalBlastemState() {
    return BlastemState(
        {{1, Bytes(90, 0x68)}, {2, Bytes(8222, 0x80)}, {3, BlastemVideoSection(Cram())}, {4, Bytes(400, 1)}});
}

// Where the video chip's section's data starts in TypicalBlastemState.
inline constexpr std::size_t TypicalVideoAt = 8 + 6 + 90 + 6 + 8222 + 6;

// A Gens-family state: registers at 0xFA, colour memory at 0x112 and
// vertical-scroll memory at 0x192 low byte first, video memory at 0x12478.
inline Bytes GstState(const Words& cram) {
    Bytes state;
    Append(state, std::string_view("GST\x40\xE0", 5));
    state.resize(0xFA, 0);
    const Bytes registers = Registers();
    state.insert(state.end(), registers.begin(), registers.end());
    PutWords(state, cram, true);
    PutWords(state, ScrollMemory(), true);
    state.resize(0x12478, 0x33);
    const Bytes vram = VideoMemory();
    state.insert(state.end(), vram.begin(), vram.end());
    return state;
}

// The 9-bit RRRGGGBBB word of a colour word, as mednafen's VDP packs it
// (its own shifts, not the reader's table).
inline std::uint16_t MednafenPack(std::uint16_t d) {
    return static_cast<std::uint16_t>(((d & 0xE00) >> 9) | ((d & 0x0E0) >> 2) | ((d & 0x00E) << 5));
}

// mednafen's state: sections of variables, each variable a name length
// byte, the name, a 32-bit little-endian size and the data.
struct Variable {
    std::string name;
    Bytes data;
};
struct Section {
    std::string name;
    std::vector<Variable> variables;
};

inline Bytes CramVariable(const Words& cram, bool bigEndian = false) {
    Bytes data;
    for (std::uint16_t word : cram) {
        const std::uint16_t packed = MednafenPack(word);
        if (bigEndian) {
            data.push_back(static_cast<std::uint8_t>(packed >> 8));
            data.push_back(static_cast<std::uint8_t>(packed));
        } else {
            PutLe(data, packed, 2);
        }
    }
    return data;
}

// The video chip's section as mednafen 1.29 writes it: the video memory's
// words low byte first on any machine, the other words in the header's order.
inline Section VdpSection(const Words& cram, bool bigEndian = false) {
    Bytes vram = VideoMemory();
    for (std::size_t i = 0; i < vram.size(); i += 2) std::swap(vram[i], vram[i + 1]);
    Words vsram = ScrollMemory();
    vsram.resize(64, 0x07FF);
    Bytes vsramBytes;
    PutWords(vsramBytes, vsram, !bigEndian);
    Bytes reg = Registers();
    reg.resize(32, 0x44);
    return {"VDP",
            {{"sat", Bytes(64, 0x11)},
             {"vram", vram},
             {"cram", CramVariable(cram, bigEndian)},
             {"vsram", vsramBytes},
             {"reg", reg},
             {"addr", {0xC1, 0x44}}}};
}

inline std::vector<Section> TypicalSections(const Words& cram) {
    return {{"MDFNRINP", {{"0000000002", {0}}}},
            {"MAIN", {{"work_ram", Bytes(300, 0x55)}, {"zbusreq", {1}}}},
            VdpSection(cram),
            {"SND", {{"FMState", Bytes(40, 0x66)}}},
            {"M68K", {{"DA", Bytes(64, 0x77)}, {"PC", {0x64, 0x02, 0, 0}}}}};
}

// The whole state: the 32-byte header, a width x height preview, the sections.
inline Bytes MednafenState(const std::vector<Section>& sections, std::uint32_t width = 4, std::uint32_t height = 2,
                           bool bigEndian = false) {
    Bytes body;
    for (const Section& s : sections) {
        Bytes data;
        for (const Variable& v : s.variables) {
            data.push_back(static_cast<std::uint8_t>(v.name.size()));
            Append(data, v.name);
            PutLe(data, v.data.size(), 4);
            data.insert(data.end(), v.data.begin(), v.data.end());
        }
        std::string name = s.name;
        name.resize(32, '\0');
        Append(body, name);
        PutLe(body, data.size(), 4);
        body.insert(body.end(), data.begin(), data.end());
    }
    Bytes state;
    Append(state, "MDFNSVST");
    PutLe(state, 1700000000, 8);  // the time it was saved
    PutLe(state, 0x102900, 4);    // version 1.29.0
    const std::size_t total = 32 + std::size_t(width) * height * 3 + body.size();
    PutLe(state, total | (bigEndian ? 0x80000000u : 0u), 4);
    PutLe(state, width, 4);
    PutLe(state, height, 4);
    state.resize(32 + std::size_t(width) * height * 3, 0x40);
    state.insert(state.end(), body.begin(), body.end());
    return state;
}

// The bytes as a gzip file, as mednafen writes its states.
inline Bytes Gzip(const Bytes& bytes) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace state_test
