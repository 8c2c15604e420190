#pragma once
// Save states built in the tests after the layouts the readers walk: the
// fixtures show the real files; these show every cut and every wrong field.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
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

inline void Append(Bytes& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

inline void PutLe(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline Bytes Cut(const Bytes& bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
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

inline Section VdpSection(const Words& cram, bool bigEndian = false) {
    return {"VDP",
            {{"sat", Bytes(64, 0x11)},
             {"vram", Bytes(512, 0x22)},
             {"cram", CramVariable(cram, bigEndian)},
             {"vsram", Bytes(128, 0x33)},
             {"reg", Bytes(32, 0x44)}}};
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
