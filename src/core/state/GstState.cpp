/*
 * Reads a state by fixed offsets, with one length check up front that decides between throwing and
 * returning a partial result. Past that check, a part the file doesn't wholly hold is listed as
 * missing and the note names the first such part.
 */
#include "core/state/GstState.h"

#include <string>

#include "core/state/StateBytes.h"
#include "core/state/StateError.h"
#include "core/words/ByteOrder.h"

namespace {

constexpr std::size_t RegistersAt = 0xFA;
constexpr std::size_t CramAt = 0x112;
constexpr std::size_t VsramAt = 0x192;
constexpr std::size_t VramAt = 0x12478;

}  // namespace

VideoState ReadGstState(std::span<const std::uint8_t> bytes) {
    if (!state_bytes::StartsWith(bytes, "GST")) throw StateError("GST state: no GST signature");
    if (bytes.size() < CramAt + 2 * ColourMemoryWords)
        throw StateError("GST state of " + std::to_string(bytes.size()) +
                         " bytes ends before the colour memory at 0x112");
    VideoState state;
    state.format = "GST state";
    // Needs no length check of its own: the registers end where the colour memory starts, 0xFA +
    // 24 = 0x112.
    state.registers.assign(bytes.begin() + RegistersAt, bytes.begin() + RegistersAt + VideoRegisterCount);
    state.cram = WordsFromBytes(bytes.subspan(CramAt, 2 * ColourMemoryWords), true);
    std::string before;  // the first part the file ends before
    if (bytes.size() >= VsramAt + 2 * ScrollMemoryWords) {
        state.vsram = WordsFromBytes(bytes.subspan(VsramAt, 2 * ScrollMemoryWords), true);
    } else {
        state.missing.push_back(ScrollMemoryPart);
        before = "its vertical-scroll memory at 0x192";
    }
    // All or nothing: a file of 0x20000 bytes holds part of the video memory, yet the whole counts
    // as missing.
    if (bytes.size() >= VramAt + VideoMemoryBytes) {
        state.vram.assign(bytes.begin() + VramAt, bytes.begin() + VramAt + VideoMemoryBytes);
    } else {
        // Goes in front, so video memory is listed ahead of scroll memory.
        state.missing.insert(state.missing.begin(), VideoMemoryPart);
        if (before.empty()) before = "the end of its video memory at 0x12478";
    }
    if (!before.empty())
        state.note = "the state ends early (" + std::to_string(bytes.size()) + " bytes), before " + before +
                     "; its colour memory is whole";
    return state;
}
