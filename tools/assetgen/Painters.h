// The generator's stock pictures, shared by every part of the table: four-frame buttons,
// digit strips, single glyphs, badges, panels and simple text animations, in the colours of
// assets/colours.txt.
#pragma once

#include <map>
#include <string>

#include "tools/assetgen/Raster.h"

namespace vinq::tools {

class Theme {
public:
    // Reads NAME RRGGBB lines; false with the reason on a malformed line.
    bool Load(const std::string& path, std::string* error);
    // The colour of a name; a name the table lacks is recorded and gives magenta.
    Rgba operator[](const std::string& name) const;
    const std::string& Missing() const { return m_missing; }

private:
    std::map<std::string, Rgba> m_colours;
    mutable std::string m_missing;
};

struct Look {
    Rgba top, bottom, border, text;
};
// The look of a colour family of the theme ("gold", "blue", ...).
Look LookOf(const Theme& theme, const std::string& family);

// Frames 0 normal, 1 hover, 2 pressed, 3 disabled; a caption may hold "\n" between lines.
Picture Button(int width, int height, const std::string& caption, const Look& look, int textSize = 14);
// The ten digits side by side, each a tenth of the width; `frames` strips stacked, each in
// its own colour.
Picture DigitStrip(int digitWidth, int digitHeight, const std::vector<Rgba>& colours, Rgba outline);
Picture Glyph(int width, int height, const std::string& text, Rgba colour, Rgba outline, int textSize);
// A rounded plate with a centred caption.
Picture Badge(int width, int height, const std::string& text, const Look& look, int textSize);
// A rounded panel with a gradient, a border and an optional title line.
Picture Panel(int width, int height, const Look& look, const std::string& title, int radius = 10);
// A caption that breathes (scales its glow) over the given frames, each `delay` ms.
Picture PulsingText(int width, int height, const std::string& text, const Look& look, int frames, int delay,
    bool trailingDots);

} // namespace vinq::tools
