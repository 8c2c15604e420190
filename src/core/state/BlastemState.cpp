#include "core/state/BlastemState.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/state/StateBytes.h"
#include "core/state/StateError.h"
#include "core/words/ByteOrder.h"

namespace {

using namespace state_bytes;

constexpr std::string_view Signature = "BLSTSZ\x01\x07";
constexpr std::size_t SectionHeader = 6;
constexpr std::uint16_t VideoSection = 3;
constexpr std::uint8_t NewestVersion = 3;
constexpr std::uint8_t SizeWithoutVersion = 64;  // the first byte of a section older than the version byte
constexpr std::size_t SpriteCacheBytes = 80 * 4;

[[noreturn]] void Fail(const std::string& reason) { throw StateError("blastem state: " + reason); }

// Versions 2 and later keep 64 words of vertical-scroll memory; the console has 40.
std::size_t StoredScrollWords(unsigned version) { return version > 1 ? 64 : ScrollMemoryWords; }

// blastem's section ids, as its serializer numbers them.
std::string SectionName(std::uint32_t id) {
    static const char* const names[] = {
        "end",        "68000",        "Z80",      "video chip", "YM2612", "PSG",    "bus arbiter",   "I/O port 1",
        "I/O port 2", "I/O port EXT", "main RAM", "Z80 RAM",    "mapper", "EEPROM", "cartridge RAM", "TMSS"};
    const std::string number = "section " + std::to_string(id);
    return id < std::size(names) ? number + " (" + names[id] + ")" : number;
}

// The colour memory, or the reason there is none; claimed is the length
// the section's header gives, more than the file holds when it is cut.
std::size_t CheckColourMemory(Bytes section, std::size_t claimed, std::size_t cramAt) {
    const bool cut = section.size() < claimed;
    if (section.size() >= cramAt + 2 * ColourMemoryWords) return cramAt;
    if (cut)
        Fail("the video chip's section ends early, before the end of its colour memory (" +
             std::to_string(section.size()) + " of " + std::to_string(claimed) + " bytes)");
    Fail("the video chip's section (" + std::to_string(section.size()) + " bytes) ends before its colour memory");
}

// Fills state from the video chip's section.
void ReadVideoSection(Bytes section, std::size_t claimed, VideoState& state) {
    if (section.size() < 2) {
        if (section.size() < claimed) Fail("the video chip's section ends early, inside its header");
        Fail("the video chip's section ends before its header");
    }
    const bool versioned = section[0] != SizeWithoutVersion;
    const unsigned version = versioned ? section[0] : 0;
    const std::size_t videoAt = versioned ? 2 : 1;
    const std::size_t videoBytes = std::size_t{versioned ? section[1] : SizeWithoutVersion} * 1024;
    const std::size_t cramAt = CheckColourMemory(section, claimed, videoAt + videoBytes);
    // blastem loads the first 64 KiB of a larger video memory; a smaller one is no picture.
    if (videoBytes >= VideoMemoryBytes)
        state.vram.assign(section.begin() + videoAt, section.begin() + videoAt + VideoMemoryBytes);
    else state.missing.push_back(VideoMemoryPart);
    state.cram = WordsFromBytes(section.subspan(cramAt, 2 * ColourMemoryWords), false);
    const std::size_t vsramAt = cramAt + 2 * ColourMemoryWords;
    const std::size_t registersAt = vsramAt + 2 * StoredScrollWords(version) + SpriteCacheBytes;
    std::string shortOf;  // the first part the section ends before
    if (section.size() >= vsramAt + 2 * ScrollMemoryWords) {
        state.vsram = WordsFromBytes(section.subspan(vsramAt, 2 * ScrollMemoryWords), false);
    } else {
        state.missing.push_back(ScrollMemoryPart);
        shortOf = "vertical-scroll memory";
    }
    if (section.size() >= registersAt + VideoRegisterCount) {
        state.registers.assign(section.begin() + registersAt, section.begin() + registersAt + VideoRegisterCount);
    } else {
        state.missing.push_back(VideoRegistersPart);
        if (shortOf.empty()) shortOf = "registers";
    }
    // A cut section is told by the walk; a whole one this short is damaged.
    if (!shortOf.empty() && section.size() >= claimed)
        AddNote(state.note, "the video chip's section (" + std::to_string(section.size()) + " bytes) ends before its " +
                                shortOf + "; its colour memory is whole");
    if (version > NewestVersion)
        AddNote(state.note, "the video chip's section is of version " + std::to_string(version) + ", read as version " +
                                std::to_string(NewestVersion));
}

}  // namespace

VideoState ReadBlastemState(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < Signature.size() || !StartsWith(bytes, Signature)) Fail("the signature is cut short or unknown");
    VideoState state;
    state.format = "blastem state";
    bool found = false;
    // Walks every section, after the video chip's too, to tell a cut state.
    for (std::size_t at = Signature.size(); at < bytes.size();) {
        if (bytes.size() - at < SectionHeader) {
            if (!found)
                Fail("the state ends early, inside a section header at byte " + std::to_string(at) +
                     ", before the video chip section");
            AddNote(state.note, "the state ends early, inside a section header; its colour memory is whole");
            break;
        }
        const std::uint32_t id = Number(bytes, at, 2, false);
        const std::uint32_t length = Number(bytes, at + 2, 4, false);
        at += SectionHeader;
        const std::size_t held = std::min<std::size_t>(length, bytes.size() - at);
        if (id == VideoSection && !found) {
            ReadVideoSection(bytes.subspan(at, held), length, state);
            found = true;
        }
        if (held < length) {
            if (!found)
                Fail(SectionName(id) + " ends early (it claims " + std::to_string(length) + " bytes at byte " +
                     std::to_string(at - SectionHeader) + ", only " + std::to_string(held) +
                     " follow), before the video chip section");
            AddNote(state.note, "the state ends early, inside " + SectionName(id) + "; its colour memory is whole");
            break;
        }
        at += held;
    }
    if (!found) Fail("no video chip section");
    return state;
}
