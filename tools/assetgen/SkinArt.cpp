#include "tools/assetgen/SkinArt.h"

#include <string>

namespace vinq::tools {

namespace {

struct SkinStyle {
    const char* folder;
    const char* name; // GBK, as every narrow literal
    const char* family;
    Rgba frameDark, frameLight;
};

// "R G B", as skin.ini writes a colour.
std::string Triple(Rgba c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// A COLORREF in decimal, as the skin library reads its own colours.
std::string ColorRef(Rgba c)
{
    return std::to_string(static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16);
}

// A bar between columns: shaded across its width, lit on the left edge.
Picture VerticalBar(const Look& look)
{
    Picture bar(8, 64);
    for (int x = 0; x < 8; ++x)
        bar.Fill(0, Path().Rect(x, 0, 1, 64), Mix(look.top, look.bottom, x / 7.0));
    bar.Line(0, 1.5, 0, 1.5, 64, 1, Mix(look.top, RgbOf(0xFFFFFF), 0.5));
    bar.Line(0, 7.5, 0, 7.5, 64, 1, look.border);
    for (int y = 6; y < 64; y += 16)
        bar.Fill(0, Path().Ellipse(4, y, 1.5, 1.5), look.border);
    return bar;
}

// A bar between rows: shaded down its height, lit on the top edge.
Picture HorizontalBar(const Look& look)
{
    Picture bar(64, 6);
    bar.Fill(0, Path().Rect(0, 0, 64, 6), LinearY(0, look.top, 6, look.bottom));
    bar.Line(0, 0, 0.5, 64, 0.5, 1, Mix(look.top, RgbOf(0xFFFFFF), 0.5));
    bar.Line(0, 0, 5.5, 64, 5.5, 1, look.border);
    return bar;
}

// The wait box's picture: a lit panel with the skin's emblem at its left.
Picture WaitBoxBack(const Look& look, bool round)
{
    Picture back(310, 68);
    back.Fill(0, Path().Rect(0, 0, 310, 68), LinearY(0, Mix(look.top, RgbOf(0xFFFFFF), 0.7), 68, Mix(look.bottom, RgbOf(0xFFFFFF), 0.4)));
    back.Frame(0, 0.5, 0.5, 309, 67, 0, 1.5, look.border);
    if (round)
        back.Fill(0, Path().Ellipse(14, 20, 8, 8), Radial(12, 18, 9, look.top, look.bottom));
    else
        back.Fill(0, Path().MoveTo(6, 28).LineTo(14, 12).LineTo(22, 28), LinearY(12, look.top, 28, look.bottom));
    back.Line(0, 8, 44.5, 302, 44.5, 1, WithAlpha(look.border, 0.5));
    return back;
}

Picture Swatch(int size, const Look& look)
{
    Picture icon(size, size);
    icon.Fill(0, Path().RoundRect(0.5, 0.5, size - 1, size - 1, size / 5.0), LinearY(0, look.top, size, look.bottom));
    icon.Frame(0, 0.5, 0.5, size - 1, size - 1, size / 5.0, size / 16.0 + 0.5, look.border);
    return icon;
}

// A person's head and shoulders on a round plate.
Picture Portrait(int size, const Look& plate, Rgba figure)
{
    Picture p(size, size);
    double s = size / 32.0;
    p.Fill(0, Path().Ellipse(16 * s, 16 * s, 15.5 * s, 15.5 * s), Radial(12 * s, 10 * s, 20 * s, plate.top, plate.bottom));
    p.Fill(0, Path().Ellipse(16 * s, 12 * s, 6 * s, 6.5 * s), figure);
    p.Fill(0, Path().MoveTo(5 * s, 28 * s).CubicTo(6 * s, 18 * s, 26 * s, 18 * s, 27 * s, 28 * s).LineTo(16 * s, 31.5 * s), figure);
    return p;
}

// A chat face on a transparent ground: face 0 is the system notice's red sign, the others a
// round face whose colour, eyes and mouth change with the number, so that each is its own.
Picture Face(int size, int id)
{
    Picture p(size, size);
    double s = size / 20.0;
    if (id == 0) {
        p.Fill(0, Path().Ellipse(10 * s, 10 * s, 9 * s, 9 * s), RgbOf(0xD02020));
        p.Fill(0, Path().Rect(9 * s, 4 * s, 2 * s, 8 * s), RgbOf(0xFFFFFF));
        p.Fill(0, Path().Rect(9 * s, 14 * s, 2 * s, 2 * s), RgbOf(0xFFFFFF));
        return p;
    }
    static const uint32_t kSkins[] = { 0xF8C830, 0xF0A040, 0x90D060, 0x70B0F0, 0xF080A0 };
    const Rgba ink = RgbOf(0x402010);
    p.Fill(0, Path().Ellipse(10 * s, 10 * s, 9 * s, 9 * s), RgbOf(kSkins[id % 5]));
    double eye = 1 + (id / 5 % 3) * 0.5;
    p.Fill(0, Path().Ellipse(7 * s, 8 * s, eye * s, eye * s), ink);
    p.Fill(0, Path().Ellipse(13 * s, 8 * s, eye * s, eye * s), ink);
    switch (id / 15 % 3) {
    case 0: // a smile
        p.Line(0, 6 * s, 13 * s, 10 * s, 15 * s, 1.2 * s, ink);
        p.Line(0, 10 * s, 15 * s, 14 * s, 13 * s, 1.2 * s, ink);
        break;
    case 1: // a frown
        p.Line(0, 6 * s, 15 * s, 10 * s, 13 * s, 1.2 * s, ink);
        p.Line(0, 10 * s, 13 * s, 14 * s, 15 * s, 1.2 * s, ink);
        break;
    default: // an open mouth
        p.Fill(0, Path().Ellipse(10 * s, 14 * s, 2.5 * s, 2 * s), ink);
        break;
    }
    return p;
}

} // namespace

void AddSkins(Catalogue& c, const Theme& theme)
{
    const SkinStyle styles[] = {
        { "skins\\skin1\\", "经典金", "gold", RgbOf(0x6B4A12), RgbOf(0xF6E7C0) },
        { "skins\\skin2\\", "海洋蓝", "blue", RgbOf(0x123A66), RgbOf(0xD8E8F8) },
    };
    for (const SkinStyle& style : styles) {
        const Look look = LookOf(theme, style.family);
        const std::string folder = style.folder;
        c.AddImage("", folder + "CommDlgBK", WaitBoxBack(look, std::string(style.family) == "gold"), ImageFormat::Bmp);
        c.AddImage("", folder + "SplitterVerBK", VerticalBar(look), ImageFormat::Bmp);
        c.AddImage("", folder + "SplitterHorBK", HorizontalBar(look), ImageFormat::Bmp);
        Picture large = Swatch(32, look), small = Swatch(16, look);
        c.AddFile("", folder + "skin", ".ico", "icon, 32x32 and 16x16", EncodeIco({ &large, &small }));

        std::string ini = "[SKIN]\r\nName=" + std::string(style.name) + "\r\n"
            + "[FRAMECOLOR]\r\nLeftOut=" + Triple(look.border) + "\r\nLeftIn=" + Triple(style.frameDark)
            + "\r\nRightIn=" + Triple(style.frameLight) + "\r\nRightOut=" + Triple(RgbOf(0xFFFFFF)) + "\r\n"
            + "[SPLITTER]\r\nVerWidth=8\r\nHorHeight=6\r\n"
            + "[DLGBAR]\r\nAdvertLeft=3\r\nAdvertTop=3\r\nBTNWidth=64\r\nBTNHeight=24\r\n"
            + "[BitmapResource]\r\nCommDlgBK=CommDlgBK.bmp\r\nSplitterVerBK=SplitterVerBK.bmp\r\n"
            + "SplitterHorBK=SplitterHorBK.bmp\r\nPropsBK=PropsBK.bmp\r\nPropsTipBK=PropsTipBK.bmp\r\n"
            + "Operate2BK=Operate2BK.bmp\r\nDlgBarBKLeftWidth=0\r\n"
            + "[CommColors]\r\nWaitBarfg=" + Triple(look.bottom) + "\r\nWaitBarbg=" + Triple(Mix(look.top, RgbOf(0xFFFFFF), 0.5))
            + "\r\n"
            + "[zvSkin]\r\nColor1=" + ColorRef(style.frameLight) + "\r\nColor2=" + ColorRef(look.border) + "\r\n";
        // The names are narrow literals, GBK already; the rest is ASCII.
        c.AddFile("", folder + "skin", ".ini", "skin INI, GBK", Bytes(ini.begin(), ini.end()));
    }
}

void AddProgramIcons(Catalogue& c, const Theme& theme)
{
    const Look plate = LookOf(theme, "grey");
    Picture large = Portrait(32, plate, theme["panel.bottom"]), small = Portrait(16, plate, theme["panel.bottom"]);
    c.AddFile("", "resources\\icon151", ".ico", "icon, 32x32 and 16x16", EncodeIco({ &large, &small }));
    Picture face = Face(16, 1);
    c.AddFile("", "resources\\icon152", ".ico", "icon, 16x16", EncodeIco({ &face }));
    // The look-on popup's default portrait, on the popup's teal.
    Picture popupPortrait(15, 14, 1, RgbOf(0x008080));
    popupPortrait.Compose(0, Portrait(14, plate, theme["panel.bottom"]), 0, 1, 0);
    c.AddImage("", "resources\\bitmap162", std::move(popupPortrait), ImageFormat::Bmp);
    // The protection-password challenge: a card of the safe box.
    Picture challenge(160, 48, 1, RgbOf(0xD4D0C8));
    challenge.Compose(0, Panel(160, 48, LookOf(theme, "gold"), "保护密码验证", 8), 0);
    c.AddImage("", "resources\\bitmap229", std::move(challenge), ImageFormat::Bmp);
}

void AddPlatformFaces(Catalogue& c)
{
    std::string remarks = "[Remark]\r\n";
    for (int id = 0; id <= kPlatformFaces; ++id) {
        Picture face(20, 20, 1, RgbOf(0xFFFFFF));
        face.Compose(0, Face(20, id), 0);
        c.AddImage("", "platform\\Share\\Image\\face\\" + std::to_string(id), std::move(face), ImageFormat::Bmp);
        if (id > 0)
            remarks += std::to_string(id) + "=表情" + std::to_string(id) + "\r\n";
    }
    c.AddFile("", "platform\\Share\\Image\\face\\face", ".ini", "face remarks INI, GBK", Bytes(remarks.begin(), remarks.end()));
}

void AddPlatformPortraits(Catalogue& c, const Theme& theme)
{
    // Teal is the portraits' mask colour, outside the plate.
    const Rgba kMask = RgbOf(0x008080);
    const char* const plates[] = { "gold", "blue", "green", "red", "grey" };
    const char* const figures[] = { "panel.bottom", "text.dark", "panel.border", "digits.gold" };
    for (int id = 1; id <= kPlatformPortraits; ++id) {
        Picture p(32, 32, 1, kMask);
        p.Compose(0, Portrait(32, LookOf(theme, plates[(id - 1) % 5]), theme[figures[(id - 1) % 4]]), 0);
        c.AddImage("", "platform\\Share\\Image\\portrait\\" + std::to_string(id) + "_0", std::move(p), ImageFormat::Bmp);
    }
}

} // namespace vinq::tools
