// The file formats the generator writes pictures in, each as the engine's decoders read
// them: PNG with alpha, 24-bit BMP, icons and GIF with magenta or an index as transparency, JPEG,
// and .pps (colour with alpha, or palette indices with alpha against a named palette).
// Frames stay stacked vertically; GIF and .pps carry the frame delays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace vinq::tools {

using Bytes = std::vector<uint8_t>;

// A palette of up to 256 colours with a nearest-colour lookup.
class ColourTable {
public:
    explicit ColourTable(std::vector<Rgba> colours) : m_colours(std::move(colours)) { }
    // The table of the pictures' opaque colours, at most `count` of them (median cut).
    static ColourTable Of(const std::vector<const Picture*>& pictures, int count);
    const std::vector<Rgba>& Colours() const { return m_colours; }
    int Nearest(Rgba colour) const;

private:
    std::vector<Rgba> m_colours;
};

Bytes EncodePng(const Picture& picture);
// Pixels at least half opaque are laid on the matte colour; the rest become magenta.
Bytes EncodeBmp(const Picture& picture, Rgba matte);
Bytes EncodeJpeg(const Picture& picture, int quality);
// An icon file of the pictures' first frames, each a 32-bit image with alpha and a mask.
Bytes EncodeIco(const std::vector<const Picture*>& images);
// Index 0 is transparent; every frame is whole (disposal to the background) with its delay.
Bytes EncodeGif(const Picture& picture, Rgba matte);
Bytes EncodePpsColour(const Picture& picture);
Bytes EncodePpsIndexed(const Picture& picture, const std::string& paletteName, const ColourTable& palette);

} // namespace vinq::tools
