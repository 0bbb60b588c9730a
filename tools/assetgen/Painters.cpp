/*
 * Draws the generator's interface pictures from a handful of shapes, gradients and centred texts.
 * Theme reads named colours from a table, LookOf gathers four of them into a Look, and most
 * painters take their fills, border and text colour from it. Each painter returns a new Picture
 * and keeps no state, whereas a Theme lookup that fails is noted in the theme itself. Coordinates
 * are relative to one frame, and the frame number picks the picture in the stack.
 */
#include "tools/assetgen/Painters.h"

#include <cmath>
#include <sstream>

#include "tools/assetgen/TextTable.h"

namespace vinq::tools {

namespace {

// Empty text gives no lines and a final newline adds none, but blank lines in between are kept and
// take up height in a caption.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void CaptionLines(Picture& p, int frame, double cx, double cy, const std::string& caption, const TextStyle& style,
    Rgba colour, Rgba outline)
{
    std::vector<std::string> lines = Lines(caption);
    double lineHeight = Picture::TextHeight(style);
    // Centres the block on cy by placing the middle of its first line. Two lines of height 20
    // around 50 land at 40 and 60; a single line lands on cy itself.
    double y = cy - lineHeight * (static_cast<double>(lines.size()) - 1) / 2;
    for (const std::string& line : lines) {
        p.TextCentred(frame, cx, y, line, style, colour, outline);
        y += lineHeight;
    }
}

Rgba Grey(Rgba c)
{
    // The weights add up to 10, so the result stays within 0 to 255: 200, 100, 50 gives 1250 / 10
    // = 125. Alpha is kept.
    uint8_t v = static_cast<uint8_t>((c.r * 3 + c.g * 6 + c.b) / 10);
    return { v, v, v, c.a };
}

} // namespace

bool Theme::Load(const std::string& path, std::string* error)
{
    std::vector<TableRow> rows;
    if (!ReadTextTable(path, CellSplit::Blanks, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        const std::vector<std::string>& f = row.cells;
        // Exactly six hex digits must be established here, since std::stoul below would throw on
        // other text or accept a partial number.
        if (f.size() != 2 || f[1].size() != 6 || f[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            *error = path + ":" + std::to_string(row.line) + ": want NAME RRGGBB";
            return false;
        }
        // A repeated name takes the later row's colour. Rows ahead of a faulty one stay loaded
        // even though Load returns false.
        m_colours[f[0]] = RgbOf(static_cast<uint32_t>(std::stoul(f[1], nullptr, 16)));
    }
    return true;
}

Rgba Theme::operator[](const std::string& name) const
{
    auto found = m_colours.find(name);
    if (found != m_colours.end())
        return found->second;
    // An unknown name does not stop the drawing: it is collected in m_missing and painted in
    // magenta.
    if (m_missing.find(name) == std::string::npos)
        m_missing += (m_missing.empty() ? "" : ", ") + name;
    return RgbOf(0xFF00FF);
}

Look LookOf(const Theme& theme, const std::string& family)
{
    return { theme[family + ".top"], theme[family + ".bottom"], theme[family + ".border"], theme["text.light"] };
}

Picture Button(int width, int height, const std::string& caption, const Look& look, int textSize)
{
    Picture button(width, height, 4);
    // Corners follow low buttons down: height 18 gives radius 6, and from 24 upwards it stays 8.
    double r = std::min(8.0, height / 3.0);
    struct State {
        Rgba top, bottom, text;
        double shift;
    };
    const Rgba white = RgbOf(0xFFFFFF), black = RgbOf(0);
    // One row per frame: plain, lightened, pressed and greyed. The pressed row swaps top and
    // bottom so the gradient runs the other way, and its shift of 1 moves the caption right and
    // down.
    State states[4] = {
        { look.top, look.bottom, look.text, 0 },
        { Mix(look.top, white, 0.25), Mix(look.bottom, white, 0.2), look.text, 0 },
        { Mix(look.bottom, black, 0.15), Mix(look.top, black, 0.1), look.text, 1 },
        { Grey(look.top), Grey(look.bottom), RgbOf(0xD8D8D8), 0 },
    };
    TextStyle style { "宋体", textSize, true };
    for (int f = 0; f < 4; ++f) {
        const State& s = states[f];
        Path body;
        body.RoundRect(0.5, 0.5, width - 1, height - 1, r);
        button.Fill(f, body, LinearY(0, s.top, height, s.bottom));
        // A highlight over the upper half, fading from top to middle. It goes on after the body
        // and before the border and caption, which therefore stay unwashed.
        Path shine;
        shine.RoundRect(2, 2, width - 4, height / 2.0 - 1, r - 1);
        button.Fill(f, shine, LinearY(2, WithAlpha(white, f == 3 ? 0.15 : 0.4), height / 2.0, WithAlpha(white, 0.05)));
        button.Frame(f, 0.5, 0.5, width - 1, height - 1, r, 1.2, f == 3 ? Grey(look.border) : look.border);
        if (f == 1)
            button.Frame(f, 1.5, 1.5, width - 3, height - 3, r - 1, 1.0, WithAlpha(white, 0.7));
        CaptionLines(button, f, width / 2.0 + s.shift, height / 2.0 + s.shift, caption, style, s.text,
            f == 3 ? RgbOf(0x777777) : look.border);
    }
    return button;
}

Picture DigitStrip(int digitWidth, int digitHeight, const std::vector<Rgba>& colours, Rgba outline)
{
    // Ten equal cells in a row, one frame for each colour; digit 3 in cells 12 wide is centred at
    // 3 * 12 + 6 = 42.
    Picture strip(digitWidth * 10, digitHeight, static_cast<int>(colours.size()));
    // Leaves room for the outline: heights 20 and 19 both give size 17, and the size never drops
    // below 8.
    TextStyle style { "Arial", std::max(8, digitHeight - (digitHeight >= 20 ? 3 : 2)), true };
    for (size_t f = 0; f < colours.size(); ++f)
        for (int d = 0; d < 10; ++d)
            strip.TextCentred(static_cast<int>(f), d * digitWidth + digitWidth / 2.0, digitHeight / 2.0,
                std::string(1, static_cast<char>('0' + d)), style, colours[f], outline);
    return strip;
}

Picture Glyph(int width, int height, const std::string& text, Rgba colour, Rgba outline, int textSize)
{
    Picture glyph(width, height);
    glyph.TextCentred(0, width / 2.0, height / 2.0, text, TextStyle { "宋体", textSize, true }, colour, outline);
    return glyph;
}

Picture Badge(int width, int height, const std::string& text, const Look& look, int textSize)
{
    Picture badge(width, height);
    Path body;
    body.RoundRect(0.5, 0.5, width - 1, height - 1, height / 2.5);
    badge.Fill(0, body, LinearY(0, look.top, height, look.bottom));
    badge.Frame(0, 0.5, 0.5, width - 1, height - 1, height / 2.5, 1.2, look.border);
    CaptionLines(badge, 0, width / 2.0, height / 2.0, text, TextStyle { "宋体", textSize, true }, look.text, look.border);
    return badge;
}

Picture Panel(int width, int height, const Look& look, const std::string& title, int radius)
{
    Picture panel(width, height);
    Path body;
    body.RoundRect(0.5, 0.5, width - 1, height - 1, radius);
    panel.Fill(0, body, LinearY(0, WithAlpha(look.top, 0.96), height, WithAlpha(look.bottom, 0.96)));
    panel.Frame(0, 0.5, 0.5, width - 1, height - 1, radius, 2.0, look.border);
    // The inner line sits 4 pixels in with a tighter corner, held at 1 or more for small radii.
    panel.Frame(0, 4, 4, width - 8, height - 8, std::max(1, radius - 3), 1.0, WithAlpha(look.border, 0.5));
    // The title band has fixed positions, text around 19 and rule at 34, so a titled panel needs
    // more height than that.
    if (!title.empty()) {
        panel.Line(0, 14, 34, width - 14, 34, 1.0, WithAlpha(look.border, 0.8));
        panel.TextCentred(0, width / 2.0, 19, title, TextStyle { "宋体", 16, true }, look.text, RgbOf(0));
    }
    return panel;
}

Picture PulsingText(int width, int height, const std::string& text, const Look& look, int frames, int delay,
    bool trailingDots)
{
    Picture out(width, height, frames);
    for (int f = 0; f < frames; ++f) {
        // Runs one full sine period over the frames, from 0 to 1: with 8 frames it is 0.5 at frame
        // 0, 1 at 2 and 0 at 6. The step after the last frame equals frame 0, so the loop has no
        // jump.
        double glow = 0.5 + 0.5 * std::sin(2 * 3.14159265 * f / frames);
        Path plate;
        plate.RoundRect(0.5, 0.5, width - 1, height - 1, height / 2.0);
        out.Fill(f, plate, LinearY(0, WithAlpha(look.top, 0.75 + 0.2 * glow), height, WithAlpha(look.bottom, 0.85)));
        out.Frame(f, 0.5, 0.5, width - 1, height - 1, height / 2.0, 1.5, Mix(look.border, RgbOf(0xFFFFFF), glow * 0.6));
        std::string caption = text;
        // Adds 0 to 3 dots in turn. The cycle closes evenly when the frame count is a multiple of
        // 4, and the text is centred anew as it widens.
        if (trailingDots)
            caption += std::string(static_cast<size_t>(f % 4), '.');
        out.TextCentred(f, width / 2.0, height / 2.0, caption, TextStyle { "宋体", std::min(18, height - 12), true },
            look.text, look.border);
        // One delay is added per frame, keeping the list in step with the frames.
        out.Delays().push_back(delay);
    }
    return out;
}

} // namespace vinq::tools
