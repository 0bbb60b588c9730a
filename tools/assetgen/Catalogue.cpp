#include "tools/assetgen/Catalogue.h"

#include "platform/base/Gbk.h"

namespace vinq::tools {

std::string Gbk(const std::string& utf8) { return Utf8ToGbk(utf8); }
std::string Utf8(const std::string& gbk) { return GbkToUtf8(gbk); }

void Catalogue::SetPalette(const std::string& name, ColourTable palette)
{
    m_paletteName = name;
    m_palette = std::move(palette);
}

void Catalogue::AddImage(const std::string& pack, const std::string& name, Picture picture, ImageFormat format)
{
    static const Rgba kMatte = RgbOf(0x1E4D2B);
    bool still = format == ImageFormat::Png || format == ImageFormat::Bmp || format == ImageFormat::Jpeg;
    if (still && picture.Frames() > 1) {
        Fail(Utf8(pack + " " + name) + ": a picture of several frames needs GIF or .pps");
        return;
    }
    Output out;
    out.pack = pack;
    out.name = name;
    switch (format) {
    case ImageFormat::Png:
        out.extension = ".png", out.format = "PNG with alpha", out.bytes = EncodePng(picture);
        break;
    case ImageFormat::Bmp:
        out.extension = ".bmp", out.format = "BMP, magenta key", out.bytes = EncodeBmp(picture, kMatte);
        break;
    case ImageFormat::Gif:
        out.extension = ".gif", out.format = "GIF", out.bytes = EncodeGif(picture, kMatte);
        break;
    case ImageFormat::Jpeg:
        out.extension = ".jpg", out.format = "JPEG", out.bytes = EncodeJpeg(picture, 88);
        break;
    case ImageFormat::Pps:
        out.extension = ".pps", out.format = "pps, colour and alpha", out.bytes = EncodePpsColour(picture);
        break;
    case ImageFormat::PpsPalette:
        if (!m_palette) {
            Fail(Utf8(pack + " " + name) + ": no palette for a palette image");
            return;
        }
        out.extension = ".pps", out.format = "pps, palette " + Utf8(m_paletteName) + " and alpha";
        out.bytes = EncodePpsIndexed(picture, m_paletteName, *m_palette);
        break;
    }
    if (out.bytes.empty()) {
        Fail(Utf8(pack + " " + name) + ": the picture could not be encoded");
        return;
    }
    out.picture = std::move(picture);
    m_outputs.push_back(std::move(out));
}

void Catalogue::AddFile(const std::string& pack, const std::string& name, const std::string& extension,
    const std::string& format, Bytes bytes)
{
    if (bytes.empty()) {
        Fail(Utf8(pack + " " + name) + ": made no bytes");
        return;
    }
    m_outputs.push_back({ pack, name, extension, format, std::move(bytes), std::nullopt });
}

} // namespace vinq::tools
