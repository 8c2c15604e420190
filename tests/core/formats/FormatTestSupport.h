/*
 * Shortens the reading of palettes in tests: one set of helpers builds ReadOptions with a single
 * field changed, and the others turn text into bytes, call ReadPaletteFile and hand back its
 * result or its error message as a string. Text input is turned into bytes first, so that both
 * kinds of input take the same path through the reader.
 */
#pragma once
// Small helpers shared by the palette file and colour memory tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour/ColourWord.h"
#include "core/formats/PaletteFile.h"

namespace format_test {

// The three option helpers each set one field and leave the others at their defaults; a test that
// needs two settings has to fill in ReadOptions itself.
inline ReadOptions Length(std::int32_t length) {
    ReadOptions options;
    options.length = length;
    return options;
}
inline ReadOptions InMode(int mode) {
    ReadOptions options;
    options.mode = mode;
    return options;
}
inline ReadOptions At(std::int64_t address) {
    ReadOptions options;
    options.address = address;
    return options;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline ReadResult Read(std::string_view text, PaletteFormat format, ReadOptions options = {}) {
    const std::vector<std::uint8_t> bytes = Bytes(text);
    return ReadPaletteFile(bytes, format, options);
}

inline ReadResult Read(const std::vector<std::uint8_t>& bytes, PaletteFormat format, ReadOptions options = {}) {
    return ReadPaletteFile(bytes, format, options);
}

// The message of the PaletteFileError that reading throws, or "no error".
inline std::string ReadError(const std::vector<std::uint8_t>& bytes, PaletteFormat format, ReadOptions options = {}) {
    try {
        ReadPaletteFile(bytes, format, options);
    } catch (const PaletteFileError& error) {
        // Only PaletteFileError becomes a string. Another exception passes through and fails the
        // test that called.
        return error.what();
    }
    return "no error";
}

inline std::string ReadError(std::string_view text, PaletteFormat format, ReadOptions options = {}) {
    // Bytes returns a vector, so this calls the overload above and not itself.
    return ReadError(Bytes(text), format, options);
}

}  // namespace format_test
