#include "platform/LightPalette.h"

namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgba64 active, inactive, disabled;
};

constexpr QRgba64 C(QRgb argb) { return QRgba64::fromArgb32(argb); }
// The shades Fusion derives from its button colour, at the 16-bit precision
// Qt keeps them in.
constexpr QRgba64 Shade(quint16 grey) { return QRgba64::fromRgba64(grey, grey, grey, 0xffff); }

// Every role, so that no platform theme can fill one left out.
constexpr RoleColours Light[] = {
    {QPalette::WindowText, C(0xff000000), C(0xff000000), C(0xffbebebe)},
    {QPalette::Button, C(0xffefefef), C(0xffefefef), C(0xffefefef)},
    {QPalette::Light, C(0xffffffff), C(0xffffffff), C(0xffffffff)},
    {QPalette::Midlight, Shade(0xcb04), Shade(0xcb04), Shade(0xcb04)},
    {QPalette::Dark, Shade(0x9ff4), Shade(0x9ff4), C(0xffbebebe)},
    {QPalette::Mid, Shade(0xb890), Shade(0xb890), Shade(0xb890)},
    {QPalette::Text, C(0xff000000), C(0xff000000), C(0xffbebebe)},
    {QPalette::BrightText, C(0xffffffff), C(0xffffffff), C(0xffffffff)},
    {QPalette::ButtonText, C(0xff000000), C(0xff000000), C(0xffbebebe)},
    {QPalette::Base, C(0xffffffff), C(0xffffffff), C(0xffefefef)},
    {QPalette::Window, C(0xffefefef), C(0xffefefef), C(0xffefefef)},
    {QPalette::Shadow, Shade(0x767b), Shade(0x767b), Shade(0xb1b8)},
    {QPalette::Highlight, C(0xff308cc6), C(0xff308cc6), C(0xff919191)},
    {QPalette::HighlightedText, C(0xffffffff), C(0xffffffff), C(0xffffffff)},
    {QPalette::Link, C(0xff0000ff), C(0xff0000ff), C(0xff0000ff)},
    {QPalette::LinkVisited, C(0xffff00ff), C(0xffff00ff), C(0xffff00ff)},
    {QPalette::AlternateBase, C(0xfff7f7f7), C(0xfff7f7f7), C(0xfff7f7f7)},
    {QPalette::ToolTipBase, C(0xffffffdc), C(0xffffffdc), C(0xffffffdc)},
    {QPalette::ToolTipText, C(0xff000000), C(0xff000000), C(0xff000000)},
    {QPalette::PlaceholderText, C(0x80000000), C(0x80000000), C(0x80000000)},
};

}  // namespace

QPalette LightPalette() {
    QPalette out;
    for (const RoleColours& c : Light) {
        out.setBrush(QPalette::Active, c.role, QColor(c.active));
        out.setBrush(QPalette::Inactive, c.role, QColor(c.inactive));
        out.setBrush(QPalette::Disabled, c.role, QColor(c.disabled));
    }
    // NoRole has no colour of its own: Qt's default brush, as the style gives it.
    for (int g = 0; g < QPalette::NColorGroups; ++g) out.setBrush(QPalette::ColorGroup(g), QPalette::NoRole, QBrush());
    return out;
}
