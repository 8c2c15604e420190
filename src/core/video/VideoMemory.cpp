/*
 * Builds the fixed-size memories from a save state's vectors; CopyIn stops at the shorter length,
 * dropping any excess and leaving the rest zero.
 */
#include "core/video/VideoMemory.h"

#include <algorithm>

namespace {

template <class T, std::size_t N>
void CopyIn(std::array<T, N>& to, const std::vector<T>& from) {
    std::copy_n(from.begin(), std::min(N, from.size()), to.begin());
}

}  // namespace

VideoMemory MemoryOf(const VideoState& state) {
    VideoMemory memory;
    CopyIn(memory.vram, state.vram);
    CopyIn(memory.cram, state.cram);
    CopyIn(memory.vsram, state.vsram);
    CopyIn(memory.registers, state.registers);
    return memory;
}
