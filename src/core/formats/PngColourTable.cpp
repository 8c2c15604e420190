/*
 * Takes the colour table out of an indexed PNG held in memory, using libpng, and turns it into
 * colour words. ReadPngColourTable checks the signature and has ReadTable drive libpng, which
 * pulls its bytes through ReadFromMemory and leaves the entries in a Table. A libpng error goes
 * through KeepError, which stores the message and jumps back into ReadTable, so exceptions are
 * thrown only after libpng's structures are freed.
 */
#include "core/formats/PngColourTable.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>

#include "core/formats/FormatParts.h"

namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the end, so the subtraction cannot wrap. png_error does not
    // return, so the copy is reached only when enough bytes remain.
    if (count > source->bytes.size() - source->at) png_error(png, "the file ends inside the image");
    std::memcpy(into, source->bytes.data() + source->at, count);
    source->at += count;
}

// libpng reports errors by long jump; the message is kept for the exception.
void KeepError(png_structp png, png_const_charp message) {
    // The string handed to png_create_read_struct; it belongs to ReadPngColourTable and so
    // outlives the jump.
    auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
    *kept = message;
    png_longjmp(png, 1);
}

// Replaces libpng's own handler, which would print to stderr.
void IgnoreWarning(png_structp, png_const_charp) {}

// The entries and their opacities; filled inside the jump buffer's scope,
// which may hold no object with a destructor.
struct Table {
    // Not initialised: only the first count colours and the first alphas opacities may be read.
    png_color colours[PNG_MAX_PALETTE_LENGTH];
    int count = 0;
    png_byte alpha[PNG_MAX_PALETTE_LENGTH];
    int alphas = 0;
    bool indexed = false;
};

bool ReadTable(Source& source, std::string& error, Table& table) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A later libpng error lands here a second time, with setjmp returning non-zero. png and info
    // are set before it and not changed in between, so their values still hold for the clean-up.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    // Stops before the image data; the colour table and opacities precede it, so no pixels are
    // decoded.
    png_read_info(png, info);
    table.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    if (table.indexed && png_get_PLTE(png, info, &colours, &table.count) == PNG_INFO_PLTE) {
        // The entries belong to libpng's structures and vanish when those are destroyed below,
        // hence the copy.
        std::memcpy(table.colours, colours, sizeof(png_color) * std::size_t(table.count));
        png_bytep alpha = nullptr;
        if (png_get_tRNS(png, info, &alpha, &table.alphas, nullptr) == PNG_INFO_tRNS && alpha) {
            // A PNG may give fewer opacities than colours; entries beyond them are opaque.
            table.alphas = std::min(table.alphas, table.count);
            std::memcpy(table.alpha, alpha, std::size_t(table.alphas));
        } else {
            table.alphas = 0;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::vector<RGB> ReadPngColourTable(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) palette_formats::Fail("not a PNG image");
    // Starts at 0, as libpng reads the signature again itself.
    Source source{bytes};
    std::string error;
    Table table;
    if (!ReadTable(source, error, table))
        palette_formats::Fail("a broken PNG image: " + (error.empty() ? std::string("out of memory") : error));
    if (!table.indexed)
        palette_formats::Fail(
            "the PNG image has no colour table (an indexed image holds one); "
            "save it with an indexed palette");
    // Fully transparent entries are dropped from the end only. With 16 colours and 16 opacities,
    // the last three 0, 13 remain; with only 10 opacities the last colour is opaque and all 16
    // stay.
    int count = table.count;
    while (count > 0 && count <= table.alphas && table.alpha[count - 1] == 0) --count;
    // Also reached when the whole table is transparent.
    if (count == 0) palette_formats::Fail("the PNG image's colour table is empty");
    std::vector<RGB> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back({table.colours[i].red, table.colours[i].green, table.colours[i].blue});
    return colours;
}

ReadResult ReadPngPalette(std::span<const std::uint8_t> bytes, int mode) {
    return palette_formats::WordsOf(ReadPngColourTable(bytes), mode);
}
