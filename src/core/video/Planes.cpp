#include "core/video/Planes.h"

#include "core/video/Tiles.h"

namespace {

// A pair of cells is fetched into a ring of 32 pixels; the pair shown on the
// screen starts up to 15 pixels into the pair before it (the fine scroll).
constexpr int RingMask = 31;
using Ring = std::array<std::uint8_t, RingMask + 1>;

// Row vOffset (0-7) of the cell a name-table word names, its 8 pixels into ring at at.
void FetchCell(const VideoMemory& memory, std::uint16_t name, int vOffset, Ring& ring, int at) {
    const int row = (name & 0x1000) ? 7 - vOffset : vOffset;  // vertical flip
    const std::uint32_t address = std::uint32_t(name & 0x7FF) * TileBytes + std::uint32_t(row) * TileRowBytes;
    std::uint8_t pixels[TileSide];
    DecodeTileRow(memory.vram.data() + address, (name & 0x0800) != 0, pixels);
    const std::uint8_t linePriority = std::uint8_t((name >> 9) & 0x70);
    for (int i = 0; i < TileSide; ++i) ring[(at + i) & RingMask] = std::uint8_t(linePriority | pixels[i]);
}

// Whether plane A's pair at fetch column `column` (0 the partly shown pair,
// 2 the screen's first) lies in the window, on this line.
bool InWindow(const VideoMode& mode, int column, int line) {
    int left = 0, right = 0;
    if (mode.windowRight) {
        left = mode.windowColumns * 2 + 2;
        right = 42;
    } else if (mode.windowColumns != 0) {
        right = mode.windowColumns * 2 + 2;
    }
    const int edge = mode.windowRows * 8;
    const int top = mode.windowDown ? edge : 0, bottom = mode.windowDown ? 241 : edge;
    return (column >= left && column < right) || (line >= top && line < bottom);
}

void FetchWindowPair(const VideoMemory& memory, const VideoMode& mode, int column, int line, Ring& ring, int at) {
    const std::uint32_t rowBytes = mode.wide ? 128 : 64, mask = mode.wide ? 0x7F : 0x3F;
    const std::uint32_t rowAddress = mode.window + ((std::uint32_t(line >> 3) * rowBytes) & 0xFFF);
    for (int i = 0; i < 2; ++i) {
        const std::uint32_t cell = std::uint32_t(2 * (column - 2 + i)) & mask;
        FetchCell(memory, memory.Word(rowAddress + cell), line & 7, ring, at + 8 * i);
    }
}

// The vertical scroll of a plane (0 A, 1 B) for the pair at fetch column
// `column`. The partly shown pair has none of its own: in 40-cell mode it
// keeps the last value fetched, the last column of plane B; in 32-cell mode 0.
int VerticalScroll(const VideoMemory& memory, const VideoMode& mode, int plane, int column) {
    if (!mode.columnVscroll) return memory.vsram[std::size_t(plane)];
    if (column == 0) return mode.wide ? memory.vsram[39] : 0;
    return memory.vsram[std::size_t(column - 2 + plane)];
}

void FetchPlanePair(const VideoMemory& memory, const VideoMode& mode, std::uint16_t base, int vscroll,
                    int hscroll, int column, int line, Ring& ring, int at) {
    // The height keeps 8, 9 or 10 bits of the row; the width sets the row's
    // length and the column's bits. An 8 KiB table wraps, as the chip's does.
    static constexpr int columnMasks[] = {0x1F, 0x3F, 0x1F, 0x7F};
    static constexpr int rowShifts[] = {6, 7, 16, 8};
    const int y = (0xFF | mode.planeHeightCode << 8) & (vscroll + line);
    const int columnMask = columnMasks[mode.planeWidthCode];
    const std::uint32_t rowOffset = std::uint32_t(y >> 3) << rowShifts[mode.planeWidthCode];
    for (int i = 0; i < 2; ++i) {
        const int cell = (column - 2 + i - ((hscroll >> 3) & 0xFFFE)) & columnMask;
        const std::uint32_t offset = (rowOffset + std::uint32_t(cell) * 2) & 0x1FFF;
        FetchCell(memory, memory.Word(base + offset), y & 7, ring, at + 8 * i);
    }
}

}  // namespace

void DrawPlaneLine(const VideoMemory& memory, const VideoMode& mode, int line, PlaneLine& out) {
    // The horizontal scroll table: one entry, one every 8 lines, one a line,
    // or (the unused setting) the first 8 lines' repeated.
    static constexpr int lineMasks[] = {0x00, 0x07, 0xF8, 0xFF};
    const std::uint32_t entry = mode.hscroll + std::uint32_t(line & lineMasks[mode.hscrollMode]) * 4;
    const int hscrollA = memory.Word(entry), hscrollB = memory.Word(entry + 2);
    const int fineA = hscrollA & 0xF, fineB = hscrollB & 0xF;
    const int width = mode.Width();
    Ring a{}, b{};
    for (int column = 0; column <= width / 8; column += 2) {
        const int at = (column * 8) & RingMask;
        const bool window = InWindow(mode, column, line);
        if (window)
            FetchWindowPair(memory, mode, column, line, a, at);
        else
            FetchPlanePair(memory, mode, mode.planeA, VerticalScroll(memory, mode, 0, column), hscrollA, column,
                           line, a, at);
        FetchPlanePair(memory, mode, mode.planeB, VerticalScroll(memory, mode, 1, column), hscrollB, column, line,
                       b, at);
        if (column == 0) continue;  // only its right part shows, through the next pair's fine scroll
        const int x0 = (column - 2) * 8;
        // The window is not scrolled: it shows its own pair whole.
        const int startA = window ? at : at - fineA, startB = at - fineB;
        for (int i = 0; i < 16; ++i) {
            out.a[std::size_t(x0 + i)] = a[std::size_t((startA + i) & RingMask)];
            out.b[std::size_t(x0 + i)] = b[std::size_t((startB + i) & RingMask)];
        }
    }
}
