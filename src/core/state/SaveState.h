#pragma once
// The save-state formats this program reads, each known by the bytes its
// files start with: one table, one reader a format, each returning the whole
// video state. Anything else is no state (a raw dump, a palette file).
#include <cstdint>
#include <span>
#include <string_view>

#include "core/state/VideoState.h"

struct StateFormat {
    std::string_view magic;  // the file's first bytes
    std::string_view name;   // as VideoState::format and the messages give it
    VideoState (*read)(std::span<const std::uint8_t> bytes);
};

// Every row; a format may have several magics (mednafen: plain, old, gzip).
std::span<const StateFormat> StateFormats();

// The row whose magic the bytes start with, or null. The first 16 bytes are enough.
const StateFormat* StateFormatOf(std::span<const std::uint8_t> bytes);
bool IsSaveState(std::span<const std::uint8_t> bytes);

// The video state in a save state. Throws StateError for bytes that are no
// state this program knows, or a state without its colour memory.
VideoState ReadVideoState(std::span<const std::uint8_t> bytes);

// Refuses a state that lacks one of the parts (VideoMemoryPart, ...) a
// command needs, naming them all: "GST state: no video memory, vertical-scroll
// memory in this state". The note, when there is one, follows in brackets.
void RequireParts(const VideoState& state, std::span<const char* const> parts);
