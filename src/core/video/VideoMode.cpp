/*
 * Splits the register bytes into the settings and table addresses of a VideoMode. Registers are
 * first copied into a zeroed array of 24, so a short input needs no further checks and bytes past
 * the 24th are ignored.
 */
#include "core/video/VideoMode.h"

VideoMode DecodeVideoMode(std::span<const std::uint8_t> given) {
    std::array<std::uint8_t, 24> r{};  // the registers the chip has
    for (std::size_t i = 0; i < r.size() && i < given.size(); ++i) r[i] = given[i];
    VideoMode m;
    m.leftColumnBlank = (r[0] & 0x20) != 0;
    m.mode5 = (r[1] & 0x04) != 0;
    m.displayOn = (r[1] & 0x40) != 0;
    m.tall = (r[1] & 0x08) != 0;
    m.wide = (r[12] & 0x01) != 0;
    m.shadowHighlight = (r[12] & 0x08) != 0;
    m.interlace = (r[12] & 0x02) != 0;
    m.doubleInterlace = (r[12] & 0x06) == 0x06;
    m.columnVscroll = (r[11] & 0x04) != 0;
    m.hscrollMode = r[11] & 0x03;
    m.planeA = std::uint16_t((r[2] & 0x38) << 10);
    m.planeB = std::uint16_t((r[4] & 0x07) << 13);
    // In 40-cell mode the chip ignores the lowest address bit of the window
    // and sprite table registers.
    m.window = std::uint16_t((r[3] << 10) & (m.wide ? 0xF000 : 0xF800));
    // A register value of 0x6D gives 0xDA00 in 32-cell mode and 0xD800 in 40-cell mode; wide must
    // be decoded before this.
    m.sprites = std::uint16_t((r[5] << 9) & (m.wide ? 0xFC00 : 0xFE00));
    m.hscroll = std::uint16_t((r[13] & 0x3F) << 10);
    m.planeWidthCode = r[16] & 0x03;
    m.planeHeightCode = (r[16] >> 4) & 0x03;
    m.windowRight = (r[17] & 0x80) != 0;
    m.windowColumns = r[17] & 0x1F;
    m.windowDown = (r[18] & 0x80) != 0;
    m.windowRows = r[18] & 0x1F;
    m.backdropRegister = r[7];
    return m;
}
