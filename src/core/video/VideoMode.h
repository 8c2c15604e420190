#pragma once
// What the video chip's registers say about the picture, read as the chip
// reads them: every value gives a setting, table bases keep only the address
// bits the chip keeps, so nothing built from them points outside video memory.
#include <array>
#include <cstdint>
#include <span>

struct VideoMode {
    bool mode5 = true;           // register 1 bit 2: the Mega Drive's own mode (clear: Master System mode)
    bool displayOn = false;      // register 1 bit 6
    bool wide = false;           // register 12 bit 0: 40 cells (320 pixels) a line, else 32 (256)
    bool tall = false;           // register 1 bit 3: 30 cells (240 lines), else 28 (224)
    bool shadowHighlight = false;  // register 12 bit 3
    bool doubleInterlace = false;  // register 12 bits 1-2 = 3: 8x16 tiles, two fields
    bool interlace = false;        // register 12 bit 1: any interlace
    bool leftColumnBlank = false;  // register 0 bit 5: the first 8 pixels show the backdrop
    bool columnVscroll = false;    // register 11 bit 2: a vertical scroll for every two cells
    int hscrollMode = 0;           // register 11 bits 0-1: 0 whole screen, 2 every 8 lines, 3 every line, 1 lines 0-7 repeated
    std::uint16_t planeA = 0, planeB = 0, window = 0, sprites = 0, hscroll = 0;  // table addresses
    int planeWidthCode = 0, planeHeightCode = 0;  // register 16: 0 32 cells, 1 64, 3 128, 2 (unused) 32
    bool windowRight = false;  // register 17 bit 7: the window lies right of its edge
    int windowColumns = 0;     // register 17 bits 0-4: the edge, in 2-cell units
    bool windowDown = false;   // register 18 bit 7: the window lies below its edge
    int windowRows = 0;        // register 18 bits 0-4: the edge, in 8-line units
    std::uint8_t backdropRegister = 0;             // register 7, whole

    int Width() const { return wide ? 320 : 256; }
    int Height() const { return tall ? 240 : 224; }
    int Backdrop() const { return backdropRegister & 0x3F; }
    int SpritesPerLine() const { return wide ? 20 : 16; }
    int SpritesPerFrame() const { return wide ? 80 : 64; }
    int SpriteCellsPerLine() const { return wide ? 40 : 32; }
};

// Registers beyond those given read as 0.
VideoMode DecodeVideoMode(std::span<const std::uint8_t> registers);
