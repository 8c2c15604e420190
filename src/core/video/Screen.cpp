#include "core/video/Screen.h"

#include "core/video/Planes.h"
#include "core/video/Sprites.h"

namespace {

// The layers of one pixel by priority: plane B over the backdrop, plane A
// over B unless B alone has the priority bit, sprites over both likewise.
// The backdrop takes the whole of register 7, so its unused bit 6 acts as a
// priority bit, as on the chip.
std::uint8_t Composite(std::uint8_t backdrop, std::uint8_t a, std::uint8_t b, std::uint8_t sprite) {
    std::uint8_t pixel = backdrop;
    if (b & LayerColour) pixel = b;
    if ((a & LayerColour) && (a & LayerPriority) >= (pixel & LayerPriority)) pixel = a;
    if ((sprite & LayerColour) && (sprite & LayerPriority) >= (pixel & LayerPriority)) pixel = sprite;
    return pixel & 0x3F;
}

}  // namespace

Picture DrawScreen(const VideoMemory& memory) {
    const VideoMode mode = DecodeVideoMode(memory.registers);
    const std::uint8_t backdrop = std::uint8_t(mode.Backdrop());
    Picture picture{mode.Width(), mode.Height(), backdrop};
    if (!mode.displayOn || !mode.mode5) return picture;
    PlaneLine planes;
    std::array<std::uint8_t, MaxScreenWidth> sprites{};
    SpriteLines spriteLines(memory, mode);
    for (int y = 0; y < picture.height; ++y) {
        DrawPlaneLine(memory, mode, y, planes);
        spriteLines.Draw(y, sprites);
        std::uint8_t* row = picture.Row(y);
        for (int x = mode.leftColumnBlank ? 8 : 0; x < picture.width; ++x) {
            const std::uint8_t pixel = Composite(mode.backdropRegister, planes.a[std::size_t(x)],
                                                 planes.b[std::size_t(x)], sprites[std::size_t(x)]);
            row[x] = pixel != 0 ? pixel : backdrop;
        }
    }
    return picture;
}

std::vector<std::string> UndrawnFeatures(const VideoMemory& memory) {
    const VideoMode mode = DecodeVideoMode(memory.registers);
    std::vector<std::string> undrawn;
    if (!mode.mode5)
        undrawn.push_back("the Master System mode (register 1 bit 2 clear): only the backdrop is drawn");
    if (mode.shadowHighlight)
        undrawn.push_back("shadow and highlight (register 12 bit 3): colours are drawn at normal brightness");
    if (mode.doubleInterlace)
        undrawn.push_back("double-resolution interlace (register 12 bits 1-2): tiles are drawn 8 lines tall");
    return undrawn;
}

std::vector<RGB> CramColours(const VideoMemory& memory, int mode) {
    std::vector<RGB> colours;
    for (const std::uint16_t word : memory.cram) colours.push_back(DisplayRGB(word, mode));
    return colours;
}
