/*
 * Draws the card table's pictures, the sign-in panel's and the skin bitmaps from shapes, gradients
 * and text, and hands each one to a Catalogue under a name, with an image format. Colours come
 * from a Theme, mostly as a Look that bundles the top, bottom, border and text colours of one
 * style. The helpers in the unnamed namespace build single pictures. The four Add functions below
 * them call these helpers, or draw small pictures in place, and then move the result into the
 * catalogue. They share no state except that catalogue. Order matters in AddCardImages, where the
 * palette is registered before the images that refer to it.
 */
#include "tools/assetgen/TableArt.h"

#include <cmath>

#include "tools/assetgen/CardArt.h"
#include "tools/packtool/PpsWriter.h"

namespace vinq::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kWhite = RgbOf(0xFFFFFF);
const Rgba kBlack = RgbOf(0);

// The engine counts frames only in GIF and .pps files, so a picture of several frames goes
// into one of those: smooth edges into .pps, keyed edges into GIF.
ImageFormat Smooth(const Picture& p) { return p.Frames() > 1 ? ImageFormat::Pps : ImageFormat::Png; }
ImageFormat Keyed(const Picture& p) { return p.Frames() > 1 ? ImageFormat::Gif : ImageFormat::Bmp; }

// The format follows the frame count and not the helper's name: a single-frame picture is stored
// as PNG, while the four-frame "头游_末游" passed here becomes .pps.
void Png(Catalogue& c, const std::string& name, Picture p)
{
    // The frame count is read before p is moved from. Inside one call the order in which arguments
    // are evaluated is not fixed, so Smooth(p) written there could look at a picture that has
    // already been emptied.
    ImageFormat format = Smooth(p);
    c.AddImage(kMainPack, name, std::move(p), format);
}

// The counterpart of Png for pictures with keyed edges: one frame gives BMP, several give GIF, as
// for the five-frame "游". As in Png, the format has to be settled before the move.
void Bmp(Catalogue& c, const std::string& name, Picture p)
{
    ImageFormat format = Keyed(p);
    c.AddImage(kMainPack, name, std::move(p), format);
}

// A four-pointed sparkle, for glows and effects.
Path Sparkle(double cx, double cy, double r, double angle)
{
    // Eight points stand 45 degrees apart, the even ones at the full radius r and the odd ones at
    // 0.28 of it, which makes the four spikes: r = 60 gives spikes of 60 and notches at 16.8. The
    // angle is in degrees, and the shape repeats after every 90 of them, which the turning shine
    // of the sign-in button relies on.
    Path p;
    for (int i = 0; i < 8; ++i) {
        double a = (angle + i * 45) * kPi / 180, len = i % 2 ? r * 0.28 : r;
        if (i == 0)
            p.MoveTo(cx + len * std::cos(a), cy + len * std::sin(a));
        else
            p.LineTo(cx + len * std::cos(a), cy + len * std::sin(a));
    }
    return p;
}

// Paints from back to front: the felt over the whole canvas, the lighter oval, its gold ring, then
// a caption so faint (0.07) that it reads as part of the cloth. The first fill has to cover every
// pixel, because the picture is stored as JPEG, which has no transparency.
Picture Background(const Theme& theme)
{
    const int w = 1280, h = 800;
    Picture bg(w, h);
    Path all;
    all.Rect(0, 0, w, h);
    Rgba centre = theme["table.centre"], edge = theme["table.edge"];
    // The distance from the centre is scaled so that the middle of each side lies at 0.5 / 0.62,
    // about 0.81, and a corner at about 1.14, which the minimum cuts to 1. Squaring t keeps the
    // middle bright for longer: a side's middle gets about 0.65 of the edge colour and a corner
    // gets all of it.
    bg.Fill(0, all, [&](double x, double y) {
        double dx = (x - w / 2.0) / (w * 0.62), dy = (y - h / 2.0) / (h * 0.62);
        double t = std::min(1.0, std::sqrt(dx * dx + dy * dy));
        // A fine cloth weave, so the felt does not look flat.
        double weave = ((static_cast<int>(x) + static_cast<int>(y)) % 4 == 0 ? 0.04 : 0.0)
            + ((static_cast<int>(x) * 7 + static_cast<int>(y) * 13) % 17 == 0 ? 0.03 : 0.0);
        // The two weave patterns can fall on the same pixel and then add up, so the darkening is
        // 0, 0.03, 0.04 or at most 0.07.
        return Mix(Mix(centre, edge, t * t), kBlack, weave);
    });
    // The table's playing area: a soft lighter oval with a gold line.
    bg.Fill(0, Path().Ellipse(w / 2.0, h / 2.0 + 10, 470, 250), WithAlpha(theme["table.felt"], 0.35));
    Path ring;
    ring.Ellipse(w / 2.0, h / 2.0 + 10, 472, 252);
    // The mark is taken between the two ellipses so that only the inner one is reversed. Running
    // the opposite way, it cuts a hole in the outer one and leaves a band 3 pixels wide (472
    // against 469, 252 against 249) instead of a filled oval.
    size_t mark = ring.Mark();
    ring.Ellipse(w / 2.0, h / 2.0 + 10, 469, 249).ReverseFrom(mark);
    bg.Fill(0, ring, WithAlpha(theme["gold.top"], 0.35));
    bg.TextCentred(0, w / 2.0, h / 2.0 + 150, "掼  蛋", TextStyle { "宋体", 48, true }, WithAlpha(kWhite, 0.07));
    return bg;
}

// Frames of a caption that grows in and fades, played once.
Picture PassHint(const Theme& theme)
{
    // Growth and fade do not overlap. The size factor min(1, t * 1.6) starts at 0.2 and reaches 1
    // in the fifth frame (t = 0.625), so the plate grows from 68 to 100 percent and the text from
    // 12 to 20. Frames 0 to 5 are opaque, and the last two drop to 0.65 and 0.30. A change to the
    // frame count has to move the fade's fixed numbers 6 and 5 too.
    const int w = 96, h = 44, frames = 8;
    Picture out(w, h, frames);
    for (int f = 0; f < frames; ++f) {
        double t = (f + 1.0) / frames, opacity = f < 6 ? 1.0 : 1.0 - (f - 5) * 0.35;
        // Each step is drawn on a picture of its own and copied with its opacity afterwards, so
        // that plate, border and caption fade as one. Fading each part while drawing would let the
        // plate show through the letters.
        Picture frame(w, h);
        Path plate;
        double pw = w * (0.6 + 0.4 * std::min(1.0, t * 1.6)), ph = h * (0.6 + 0.4 * std::min(1.0, t * 1.6));
        plate.RoundRect((w - pw) / 2, (h - ph) / 2, pw, ph, ph / 2);
        frame.Fill(0, plate, LinearY(0, theme["grey.top"], h, theme["grey.bottom"]));
        frame.Frame(0, (w - pw) / 2, (h - ph) / 2, pw, ph, ph / 2, 1.5, theme["grey.border"]);
        frame.TextCentred(0, w / 2.0, h / 2.0, "不出", TextStyle { "宋体", static_cast<int>(10 + 10 * std::min(1.0, t * 1.6)), true },
            theme["text.dark"], kWhite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.At(f, x, y) = WithAlpha(frame.At(0, x, y), opacity);
        // One delay is pushed per frame, in frame order; the other animated pictures here that set
        // delays do the same.
        out.Delays().push_back(70);
    }
    return out;
}

// Draws the bubble for one view, 0 to 3. View 3 gets the blue fill and the others the panel
// colour.
Picture SpeechBubble(int view, const Theme& theme)
{
    const int w = 233, h = 101;
    Picture bubble(w, h);
    Path body;
    body.RoundRect(6, 6, w - 12, h - 30, 14);
    // The tail points at the speaker: left for view 0 (the left seat's bubble), up for the
    // top seat, right for the right seat, down for the own seat.
    double bx = view == 0 ? 30 : view == 2 ? w - 30 : w / 2.0;
    // The tail's base lies at h - 26 = 75, while the body reaches down to 77, so the two overlap
    // by 2 pixels and no gap opens between them. For view 0 the base runs from x 20 to 40 and the
    // tip is at (8, 97); view 2 mirrors this with its tip at x 225.
    body.MoveTo(bx - 10, h - 26).LineTo(bx + 10, h - 26).LineTo(view == 0 ? 8 : view == 2 ? w - 8 : bx, h - 4);
    Rgba fill = view == 3 ? theme["blue.bottom"] : theme["panel.top"];
    bubble.Fill(0, body, WithAlpha(fill, 0.9));
    bubble.Frame(0, 6, 6, w - 12, h - 30, 14, 1.5, theme["panel.border"]);
    return bubble;
}

// Layers a glow that fades to nothing at its rim, twelve rays 30 degrees apart and a sparkle. The
// sparkle comes last so that it covers the spot where the rays meet.
Picture Brightmote()
{
    Picture glow(320, 320);
    glow.Fill(0, Path().Ellipse(160, 160, 158, 158), Radial(160, 160, 158, RgbOf(0xFFF8D0, 230), RgbOf(0xFFD040, 0)));
    for (int i = 0; i < 12; ++i) {
        double a = i * 30 * kPi / 180;
        glow.Line(0, 160, 160, 160 + 150 * std::cos(a), 160 + 150 * std::sin(a), 3, RgbOf(0xFFFFFF, 90));
    }
    glow.Fill(0, Sparkle(160, 160, 60, 0), RgbOf(0xFFFFFF, 220));
    return glow;
}

// Both the hop of the arrow and the brightening of the text follow |sin(pi * f / 6)|, which is 0
// in frame 0, peaks in frame 3 and is back at half in frame 5. Frame 0 therefore continues frame 5
// without a jump when the animation repeats. The text stays in place and only its colour moves, up
// to halfway to white.
Picture LevelUp(int levels, const Theme& theme)
{
    const int w = 80, h = 28, frames = 6;
    Picture out(w, h, frames);
    std::string text = "升" + std::to_string(levels) + "级";
    for (int f = 0; f < frames; ++f) {
        double bounce = std::abs(std::sin(kPi * f / frames)) * 4;
        Path arrow;
        // The offsets make an arrow pointing up, with a head 16 wide (x 2 to 18) on a shaft 6
        // wide. Every y has the bounce subtracted, so the shape moves as a whole: its tip goes
        // from y 10 to y 6 at the peak.
        arrow.MoveTo(10, 4 - bounce + 6).LineTo(18, 14 - bounce + 6).LineTo(13, 14 - bounce + 6).LineTo(13, 22 - bounce + 4);
        arrow.LineTo(7, 22 - bounce + 4).LineTo(7, 14 - bounce + 6).LineTo(2, 14 - bounce + 6);
        out.Fill(f, arrow, theme["digits.green"]);
        Rgba colour = Mix(theme["digits.gold"], kWhite, 0.5 * std::abs(std::sin(kPi * f / frames)));
        out.TextCentred(f, 48, h / 2.0, text, TextStyle { "宋体", 18, true }, colour, theme["text.outline"]);
        out.Delays().push_back(120);
    }
    return out;
}

// All measures derive from size, so the seal is redrawn for each size instead of being scaled. At
// 160 the two gold rings are 8 and about 2.7 wide; at 32 they would be 1.6 and 0.53, and the lower
// limit of 1 keeps the inner one visible.
Picture BonusSeal(int size, bool doubled, const Theme& theme)
{
    Picture seal(size, size);
    double c = size / 2.0, r = size / 2.0 - 1;
    Look look = LookOf(theme, doubled ? "red" : "blue");
    seal.Fill(0, Path().Ellipse(c, c, r, r), Radial(c, c * 0.8, r, look.top, look.bottom));
    // A square frame whose corner radius is half its side is a circle. The second ring uses the
    // same trick at 0.82 of the radius, hence the side of 1.64 * r.
    seal.Frame(0, c - r, c - r, 2 * r, 2 * r, r, std::max(1.0, size / 20.0), theme["gold.top"]);
    seal.Frame(0, c - r * 0.82, c - r * 0.82, 1.64 * r, 1.64 * r, r * 0.82, std::max(1.0, size / 60.0), theme["gold.top"]);
    seal.TextCentred(0, c, c, doubled ? "倍" : "免", TextStyle { "宋体", static_cast<int>(size * 0.5), true },
        theme["gold.top"], look.border);
    return seal;
}

// Two plug halves pull apart and close again in alternate frames, while the disc behind them dims
// from 0.85 to 0.55. Only f % 2 matters, so frames 2 and 3 repeat 0 and 1.
Picture Disconnected(const Theme& theme)
{
    const int s = 44, frames = 4;
    Picture out(s, s, frames);
    for (int f = 0; f < frames; ++f) {
        // The gap is 3 or 7 and is taken half from each side, while the outer ends stay at x 6 and
        // 38. With 3 the halves end at 20.5 and start at 23.5; with 7 they end at 18.5 and start
        // at 25.5.
        double gap = 3 + (f % 2) * 4;
        out.Fill(f, Path().Ellipse(22, 22, 21, 21), WithAlpha(theme["red.bottom"], f % 2 ? 0.55 : 0.85));
        Path left, right;
        left.RoundRect(6, 18, 16 - gap / 2, 8, 2);
        right.RoundRect(22 + gap / 2, 18, 16 - gap / 2, 8, 2);
        out.Fill(f, left, kWhite);
        out.Fill(f, right, kWhite);
        out.Line(f, 14, 34, 30, 10, 2.5, theme["digits.yellow"]);
        out.Delays().push_back(250);
    }
    return out;
}

} // namespace

// Both sizes of the card faces are drawn before anything is added, since the one palette of at
// most 256 colours has to be made from the two of them together.
void AddCardImages(Catalogue& c)
{
    Picture faces = CardFaces(71, 96), small = CardFaces(49, 67);
    // "pal" is the faces' own palette; it goes first, before the images that name it.
    ColourTable palette = ColourTable::Of({ &faces, &small }, 256);
    // Three bytes per colour in the order red, green, blue; alpha is left out. They are copied
    // here because the palette itself is moved into the catalogue below and cannot be read after
    // that.
    Bytes colours;
    for (const Rgba& colour : palette.Colours())
        colours.insert(colours.end(), { colour.r, colour.g, colour.b });
    c.AddFile(kMainPack, "pal", ".quad", "palette", EncodeQuad("pal", colours));
    c.SetPalette("pal", std::move(palette));
    c.AddImage(kMainPack, "牌正面", std::move(faces), ImageFormat::PpsPalette);
    c.AddImage(kMainPack, "小牌正面", std::move(small), ImageFormat::PpsPalette);
    Png(c, "牌背面", CardBack(50, 68));
    Png(c, "牌背面大", CardBack(71, 96));
    Bmp(c, "财神标记", WildMark());
    Png(c, "影子", DeckShadow());
}

// Adds the pictures of the table itself. The voices are needed only for the captions of the
// quick-phrase buttons, which take their words from the same table as the spoken clips.
void AddTableImages(Catalogue& c, const Theme& theme, const std::vector<VoiceLine>& voices)
{
    const Look gold = LookOf(theme, "gold"), blue = LookOf(theme, "blue"), green = LookOf(theme, "green"),
               red = LookOf(theme, "red"), grey = LookOf(theme, "grey"), panel = LookOf(theme, "panel");
    // A copy of the panel look in which only the text colour is replaced, so captions drawn with
    // it take the title colour while ground and border match the other panels.
    Look panelText = panel;
    panelText.text = theme["panel.title"];

    // Added directly because Png would store a single frame as PNG. JPEG suits it because the felt
    // covers the whole canvas.
    c.AddImage(kMainPack, "桌面背景", Background(theme), ImageFormat::Jpeg);
    {
        // The three frames are separate captions and get no delays. Their order is fixed by the
        // two arrays below, which have to stay in step: frame 0 is "进贡" in gold, 1 is "还贡" in blue
        // and 2 is "抗贡" in red.
        Picture markers(64, 28, 3);
        const char* texts[] = { "进贡", "还贡", "抗贡" };
        const Look looks[] = { gold, blue, red };
        for (int f = 0; f < 3; ++f)
            markers.Copy(f, Badge(64, 28, texts[f], looks[f], 16), 0);
        Bmp(c, "进贡还贡抗贡", std::move(markers));
    }
    c.AddImage(kMainPack, "过牌提示", PassHint(theme), ImageFormat::Pps);
    c.AddImage(kMainPack, "托管中", PulsingText(150, 40, "托管中", blue, 6, 200, true), ImageFormat::Gif);
    c.AddImage(kMainPack, "WaitTable", PulsingText(240, 40, "等待其他玩家", panelText, 8, 250, true), ImageFormat::Gif);
    Bmp(c, "等待玩家进贡", Badge(200, 34, "等待玩家进贡", gold, 16));
    Bmp(c, "等待玩家还贡", Badge(200, 34, "等待玩家还贡", blue, 16));
    {
        Picture tip(400, 35);
        Path body;
        body.RoundRect(0.5, 0.5, 399, 34, 6);
        tip.Fill(0, body, LinearY(0, RgbOf(0xFFFBE6), 35, RgbOf(0xF3E2A8)));
        tip.Frame(0, 0.5, 0.5, 399, 34, 6, 1.0, theme["gold.border"]);
        Png(c, "提示框", std::move(tip));
    }
    {
        Picture label(90, 20);
        // The label stands centred on its place by the table's left edge: the text keeps clear of it.
        label.Text(0, 10, 3, "基础分:", TextStyle { "宋体", 14, true }, theme["digits.yellow"]);
        Png(c, "基础分", std::move(label));
        Picture level(73, 20);
        level.Fill(0, Path().RoundRect(0.5, 0.5, 72, 19, 4), LinearY(0, gold.top, 20, gold.bottom));
        level.TextCentred(0, 36.5, 10, "本局打", TextStyle { "宋体", 14, true }, theme["text.dark"]);
        Bmp(c, "本局打", std::move(level));
        Bmp(c, "下边框", Picture(13, 3, 1, theme["gold.border"]));
        Bmp(c, "右边框", Picture(3, 30, 1, theme["gold.border"]));
    }
    Png(c, "brightmote", Brightmote());
    {
        Picture choose = Panel(260, 370, panelText, "快捷短语");
        Png(c, "chooseK", std::move(choose));
        // The number in the name is the view handed to SpeechBubble, so "index3" is the blue one.
        for (int d = 0; d < 4; ++d)
            Png(c, "index" + std::to_string(d), SpeechBubble(d, theme));
    }

    // Digit strips and their glyphs.
    Png(c, "时钟数字", DigitStrip(13, 20, { theme["digits.green"] }, theme["text.outline"]));
    Png(c, "时钟数字1", DigitStrip(13, 20, { theme["digits.orange"] }, theme["text.outline"]));
    Png(c, "时钟数字2", DigitStrip(13, 20, { theme["digits.red"] }, theme["text.outline"]));
    Png(c, "Zorv数字31", DigitStrip(10, 14, { theme["digits.white"] }, theme["text.outline"]));
    Png(c, "文字：张", Glyph(14, 14, "张", theme["digits.white"], theme["text.outline"], 12));
    Png(c, "Zorv数字23", DigitStrip(15, 20, { theme["digits.gold"] }, theme["text.outline"]));
    Png(c, "数字26", DigitStrip(9, 14, { theme["digits.yellow"] }, theme["text.outline"]));
    Png(c, "分", Glyph(14, 14, "分", theme["digits.yellow"], theme["text.outline"], 12));
    Png(c, "数字32", DigitStrip(9, 14, { theme["digits.white"] }, theme["text.outline"]));
    Png(c, "张2", Glyph(14, 14, "张", theme["digits.white"], theme["text.outline"], 12));

    // Buttons, by the places the layout gives them.
    struct ButtonSpec {
        const char* name;
        int w, h;
        const char* caption;
        // Points at one of the Look values declared at the top of the function, so the table is
        // usable only while these exist. A new button needs just a row here, as the loop below
        // draws them all.
        const Look* look;
        int size;
    };
    const ButtonSpec buttons[] = {
        { "Zorv换桌", 84, 34, "换桌", &blue, 16 },
        { "Zorv开始", 84, 34, "开始", &gold, 16 },
        { "音乐功能按钮", 76, 30, "音乐", &green, 14 },
        { "托管功能按钮", 76, 30, "托管", &blue, 14 },
        { "花色排序按钮", 28, 28, "花色", &green, 11 },
        { "排序按钮", 28, 28, "点数", &green, 11 },
        { "炸弹排序按钮", 76, 30, "炸弹理牌", &red, 14 },
        { "请求看牌按钮", 76, 30, "请求看牌", &blue, 14 },
        { "理牌开始", 76, 30, "理牌", &green, 14 },
        { "理牌结束", 76, 30, "还原", &grey, 14 },
        { "出牌按钮", 90, 36, "出牌", &gold, 18 },
        { "不出按钮", 90, 36, "不出", &blue, 18 },
        { "提示按钮", 90, 36, "提示", &green, 18 },
        { "还贡按钮", 90, 36, "还贡", &blue, 18 },
        { "进贡按钮", 90, 36, "进贡", &gold, 18 },
        { "1张按钮", 28, 28, "1张", &gold, 11 },
        { "2张按钮", 28, 28, "2张", &gold, 11 },
        { "3张按钮", 28, 28, "3张", &gold, 11 },
        { "炸弹按钮", 28, 28, "炸弹", &red, 11 },
        { "同花顺按钮", 28, 28, "同花\n顺", &red, 11 },
        { "语音", 60, 30, "语音", &green, 14 },
        { "退出游戏按钮", 110, 30, "退出游戏", &grey, 14 },
        { "继续游戏按钮", 110, 30, "继续游戏", &gold, 14 },
        { "手机二维码_按钮", 60, 60, "手机\n扫码", &blue, 14 },
        { "手机二维码_关闭", 22, 22, "×", &red, 14 },
        { "手机二维码_前去官网", 96, 26, "前去官网", &gold, 13 },
        { "成为会员", 90, 28, "成为会员", &red, 14 },
    };
    for (const ButtonSpec& b : buttons)
        Png(c, b.name, Button(b.w, b.h, b.caption, *b.look, b.size));
    // The quick phrases of both dialects, in the order of the phrase list.
    for (int i = 1; i <= 11; ++i) {
        // The whole name is compared, so "chat_1" does not also pick up "chat_10". The outer loop
        // sets the order whatever the order of the voice table. A phrase with no line there gets
        // no pictures and no error, and a line that occurs twice is added twice.
        std::string base = "chat_" + std::to_string(i);
        for (const VoiceLine& line : voices) {
            if (line.name != base)
                continue;
            // The number appears twice in the name: phrase 3 gives "wh_3-3" with the wh text and
            // "3-3" with the lb text.
            std::string n = std::to_string(i) + "-" + std::to_string(i);
            // The voice table holds UTF-8, so its text goes through Gbk before it is drawn as a
            // caption.
            Png(c, "wh_" + n, Button(244, 24, Gbk(line.wh), blue, 12));
            Png(c, n, Button(244, 24, Gbk(line.lb), blue, 12));
        }
    }

    // Seat panels.
    Bmp(c, "准备", Badge(44, 24, "准备", green, 14));
    {
        // Five frames for four places: frame 0 is left as it was created, so that the frame number
        // equals the place. Frame 4 takes texts[3], "末游".
        Picture places(44, 24, 5);
        const char* texts[] = { "头游", "二游", "三游", "末游" };
        const Look looks[] = { gold, blue, blue, grey };
        for (int f = 1; f <= 4; ++f)
            places.Copy(f, Badge(44, 24, texts[f - 1], looks[f - 1], 13), 0);
        Bmp(c, "游", std::move(places));
        // These round badges count from 0 instead, without a blank frame: first place is frame 0
        // and last place is frame 3. They reuse the texts and looks of the strip above, so a
        // change there shows up in both.
        Picture badges(48, 48, 4);
        for (int f = 0; f < 4; ++f) {
            Picture b(48, 48);
            b.Fill(0, Path().Ellipse(24, 24, 23, 23), Radial(24, 18, 26, looks[f].top, looks[f].bottom));
            b.Frame(0, 1, 1, 46, 46, 23, 2, theme["gold.top"]);
            b.TextCentred(0, 24, 24, texts[f], TextStyle { "宋体", 16, true }, kWhite, looks[f].border);
            badges.Copy(f, b, 0);
        }
        Png(c, "头游_末游", std::move(badges));
    }
    Bmp(c, "剩", Glyph(18, 20, "剩", theme["digits.white"], theme["text.outline"], 14));
    {
        Picture member(20, 20);
        member.Fill(0, Path().Ellipse(10, 10, 9.5, 9.5), Radial(8, 7, 12, RgbOf(0xFFE27A), RgbOf(0xD08A00)));
        member.TextCentred(0, 10, 10.5, "V", TextStyle { "Arial", 13, true }, theme["red.bottom"]);
        Png(c, "会员20", std::move(member));
    }
    c.AddImage(kMainPack, "断线动画", Disconnected(theme), ImageFormat::Gif);

    // The result panel.
    {
        Picture frame = Panel(400, 260, panelText, "本局结果");
        TextStyle head { "宋体", 14, true };
        frame.Text(0, 32, 42, "玩家", head, theme["panel.title"]);
        frame.Text(0, 168, 42, "得分", head, theme["panel.title"]);
        frame.Text(0, 262, 42, "名次", head, theme["panel.title"]);
        // The rules lie 38 apart at y 108, 146, 184 and 222, below the column heads at y 42.
        for (int row = 1; row <= 4; ++row)
            frame.Line(0, 20, row * 38 + 70, 380, row * 38 + 70, 1, WithAlpha(theme["panel.border"], 0.35));
        Png(c, "结果框", std::move(frame));
        // Frame 0 is first place here, as in the round badges and unlike "游", whose frame 0 is
        // blank.
        Picture places(49, 29, 4);
        const char* texts[] = { "第一", "第二", "第三", "第四" };
        const Look looks[] = { gold, blue, blue, grey };
        for (int f = 0; f < 4; ++f)
            places.Copy(f, Badge(49, 29, texts[f], looks[f], 14), 0);
        Png(c, "结果名次", std::move(places));
    }
    // Every gain the settlement can give: 1 to 3, 4 for a double in the standard rooms, 5 in changshu.
    for (int n = 1; n <= 5; ++n)
        c.AddImage(kMainPack, "升" + std::to_string(n) + "级", LevelUp(n, theme), ImageFormat::Pps);
    {
        Picture tip = Panel(220, 70, panelText, "");
        Png(c, "会员提示", std::move(tip));
    }
    Png(c, "减免160", BonusSeal(160, false, theme));
    Png(c, "加倍160", BonusSeal(160, true, theme));
    Png(c, "减免32", BonusSeal(32, false, theme));
    Png(c, "加倍32", BonusSeal(32, true, theme));
    Png(c, "A必打", Badge(130, 40, "A必打", red, 20));
    Png(c, "过A失败", Badge(130, 40, "过A失败", grey, 20));
    Png(c, "过A成功", Badge(130, 40, "过A成功", gold, 20));

    // QR, member panel and marquee.
    {
        Picture qr = Panel(190, 265, panelText, "手机扫一扫");
        // The well covers (32, 58) to (148, 174) and no code is drawn in it. It is plain white
        // because a QR code needs a light ground for its dark modules.
        Path well;
        well.Rect(32, 58, 116, 116);
        qr.Fill(0, well, kWhite);
        qr.TextCentred(0, 95, 200, "用手机扫描二维码", TextStyle { "宋体", 12, false }, theme["text.light"]);
        Png(c, "手机二维码_背景", std::move(qr));
        Png(c, "会员底框", Panel(300, 190, panelText, ""));
        // The bar stands 220 from the view's right edge with its button 38 beyond its own right
        // end: wider, the button leaves the view and the bar runs into the top seat's plate and
        // the place image beside it.
        Picture bar(230, 24);
        // The fill is at 0.85, so the table shines through a little; that partial alpha is why the
        // bar goes through Png and not Bmp.
        bar.Fill(0, Path().RoundRect(0.5, 0.5, 229, 23, 11), LinearY(0, WithAlpha(theme["panel.top"], 0.85), 24,
                                                                  WithAlpha(theme["panel.bottom"], 0.85)));
        bar.Frame(0, 0.5, 0.5, 229, 23, 11, 1, theme["panel.border"]);
        Png(c, "滚动栏", std::move(bar));
    }
}

// Adds the sign-in pictures to their own pack. Several of them hold three frames for the three
// states of a day, always in the same order.
void AddSignInImages(Catalogue& c, const Theme& theme)
{
    // Does the same as the file-level Png, including reading the frame count before the move, but
    // adds to kSignPack.
    auto png = [&](const std::string& name, Picture p) {
        ImageFormat format = Smooth(p);
        c.AddImage(kSignPack, name, std::move(p), format);
    };
    const Look gold = LookOf(theme, "gold"), red = LookOf(theme, "red"), grey = LookOf(theme, "grey");
    // The lower colour is the paper tinted 35 percent towards gold, which gives the panels a
    // gentle gradient instead of a flat ground.
    Look paper { theme["sign.paper"], Mix(theme["sign.paper"], theme["gold.bottom"], 0.35), theme["gold.border"],
        theme["text.dark"] };

    png("Sign_奖励按钮", Button(64, 64, "每日\n签到", red, 15));
    {
        // Under the 64-pixel button only the rays' outer parts show: they reach well beyond it,
        // and they are opaque, as the animation keeps no partial alpha.
        Picture shine(120, 120, 8);
        // Eight steps of 11.25 degrees make 90, exactly one repeat of the four-pointed sparkle, so
        // the frame after the last would look like frame 0 and the turn loops without a jump. With
        // another number of frames the step has to become 90 divided by that number.
        for (int f = 0; f < 8; ++f) {
            shine.Fill(f, Path().Ellipse(60, 60, 59, 59), Radial(60, 60, 59, RgbOf(0xFFF0A0, 160), RgbOf(0xFFD040, 0)));
            shine.Fill(f, Sparkle(60, 60, 59, f * 11.25), RgbOf(0xFFF4B8));
            shine.Delays().push_back(100);
        }
        c.AddImage(kSignPack, "Sign_Shine", std::move(shine), ImageFormat::Gif);
    }
    {
        Picture panel = Panel(620, 340, paper, "每日签到");
        panel.TextCentred(0, 310, 60, "连续签到五天，天天有奖励", TextStyle { "宋体", 14, false }, theme["sign.red"]);
        png("00001", std::move(panel));
    }
    png("Sign_关闭", Button(26, 26, "×", red, 16));
    png("Sign_成为会员", Button(110, 32, "成为会员", red, 15));
    // One loop draws both animations, opening first. Opening runs t from 1/8 to 1 and closing from
    // 1 down to 1/8, so closing is opening played backwards. Since t does not reach 0, the
    // smallest box is still 25 by 17.5 with a corner radius of 2.
    for (int open = 1; open >= 0; --open) {
        Picture anim(200, 140, 8);
        for (int f = 0; f < 8; ++f) {
            double t = open ? (f + 1) / 8.0 : 1 - f / 8.0;
            double w = 200 * t, h = 140 * t;
            Path box;
            box.RoundRect((200 - w) / 2, (140 - h) / 2, w, h, 8 * t + 1);
            anim.Fill(f, box, WithAlpha(paper.top, 0.5 + 0.5 * t));
            anim.Frame(f, (200 - w) / 2, (140 - h) / 2, w, h, 8 * t + 1, 1.5, paper.border);
            anim.Delays().push_back(40);
        }
        c.AddImage(kSignPack, open ? "Sign_open" : "Sign_close", std::move(anim), ImageFormat::Pps);
    }
    // The index into this array is the frame number of the cells, points, seals and day titles
    // below. Reordering it changes all of them together, but the seal's ink tests for frame 2 by
    // number and has to be changed by hand.
    const Look states[3] = { grey, gold, paper };
    {
        Picture cells(96, 130, 3), points(34, 18, 3), seals(52, 52, 3);
        for (int f = 0; f < 3; ++f) {
            Picture cell = Panel(96, 130, states[f], "", 8);
            cells.Copy(f, cell, 0);
            points.Copy(f, Glyph(34, 18, "积分", states[f].border, {}, 14), 0);
            Picture seal(52, 52);
            // The ink gets stronger with the state: 0.5 in frame 0, 0.75 in frame 1 and the plain
            // colour in frame 2.
            Rgba ink = f == 2 ? theme["sign.red"] : WithAlpha(theme["sign.red"], 0.5 + 0.25 * f);
            seal.Frame(0, 2, 2, 48, 48, 24, 3, ink);
            seal.TextCentred(0, 26, 26, "已领", TextStyle { "宋体", 16, true }, ink);
            seals.Copy(f, seal, 0);
        }
        png("Sign_底框", std::move(cells));
        png("Sign_积分", std::move(points));
        png("Sign_seal", std::move(seals));
    }
    // The three colours follow the order of the states: grey, gold, then the red that the seal has
    // in frame 2.
    png("Sign_数字", DigitStrip(18, 32, { RgbOf(0x9A9A9A), theme["digits.gold"], theme["sign.red"] }, theme["text.outline"]));
    for (int day = 1; day <= 5; ++day) {
        Picture title(64, 20, 3);
        std::string text = "第" + std::to_string(day) + "天";
        for (int f = 0; f < 3; ++f)
            title.Copy(f, Glyph(64, 20, text, states[f].border, {}, 15), 0);
        png("Sign_第" + std::to_string(day) + "天", std::move(title));
    }
    png("Sign_领取", Button(72, 26, "领取", red, 14));
    png("Sign_失败底框", Panel(300, 140, paper, "签到失败"));
    png("Sign_失败关闭", Button(80, 28, "关闭", grey, 14));
    png("积分", Glyph(36, 32, "积分", theme["digits.gold"], theme["text.outline"], 16));
    png("加号", Glyph(18, 32, "+", theme["digits.gold"], theme["text.outline"], 22));
}

// Adds bitmaps whose names carry a folder path. Most go to skin 1 only; the three tiles at the end
// are made for both skins.
void AddSkinPictures(Catalogue& c, const Theme& theme)
{
    const char* skin = "skins\\skin1\\";
    // Unlike the file-level Png and Bmp, these two lambdas fix the format without looking at the
    // frame count, so they are meant for pictures of one frame.
    auto bmp = [&](const std::string& name, Picture p) { c.AddImage("", skin + name, std::move(p), ImageFormat::Bmp); };
    auto png = [&](const std::string& name, Picture p) { c.AddImage("", skin + name, std::move(p), ImageFormat::Png); };
    const Look gold = LookOf(theme, "gold"), blue = LookOf(theme, "blue"), panel = LookOf(theme, "panel");

    {
        Picture top(326, 30);
        top.Fill(0, Path().Rect(0, 0, 326, 30), LinearY(0, panel.top, 30, panel.bottom));
        top.Line(0, 0, 29.5, 326, 29.5, 1, panel.border);
        top.Text(0, 10, 8, "Zorv会员", TextStyle { "宋体", 14, true }, theme["panel.title"]);
        bmp("InnerWeb_Top1", std::move(top));
        bmp("InnerWeb_Bottom1", Picture(320, 2, 1, panel.border));
        bmp("InnerWeb_Left1", Picture(2, 265, 1, panel.border));
        bmp("InnerWeb_Right1", Picture(2, 265, 1, panel.border));
    }
    for (const char* name : { "道具底框", "占位底框" }) {
        Picture slot(78, 54);
        Path body;
        body.RoundRect(0.5, 0.5, 77, 53, 6);
        slot.Fill(0, body, LinearY(0, RgbOf(0xF5EBD0), 54, RgbOf(0xD9C79A)));
        // The name is a plain char pointer, so it is wrapped in a std::string to compare the text;
        // == on the bare pointers would compare addresses. The placeholder slot gets a grey
        // border, the real one a gold border.
        slot.Frame(0, 0.5, 0.5, 77, 53, 6, 1.2, std::string(name) == "占位底框" ? RgbOf(0xA0A0A0) : theme["gold.border"]);
        bmp(name, std::move(slot));
    }
    {
        Picture arrow(15, 8);
        arrow.Fill(0, Path().MoveTo(0, 0).LineTo(15, 0).LineTo(7.5, 8), RgbOf(0xFFF6D8));
        bmp("PropsArrow", std::move(arrow));
    }
    {
        Picture back(378, 186);
        Path body;
        body.RoundRect(0, 0, 378, 186, 10);
        back.Fill(0, body, LinearY(0, RgbOf(0xFFF8E6), 186, RgbOf(0xF0DDB0)));
        // The title band has the body's corner radius of 10, so their top corners coincide. The
        // border is drawn after both, so that it covers the edges of the two fills.
        back.Fill(0, Path().RoundRect(0, 0, 378, 28, 10), LinearY(0, gold.top, 28, gold.bottom));
        back.Frame(0, 0, 0, 378, 186, 10, 1.5, theme["gold.border"]);
        bmp("buyprops_bk", std::move(back));
    }
    {
        // Filled with white from the start, so the corners outside the rounded frame are white as
        // well. Its 98 pixels match the size of the large icons below.
        Picture frame(98, 98, 1, RgbOf(0xFFFFFF));
        frame.Frame(0, 0, 0, 98, 98, 8, 3, theme["gold.border"]);
        bmp("PropsBottom", std::move(frame));
    }
    // Draws a round icon at any size: green with "0" when clear is true, red with "30" otherwise.
    // The two-digit text is set at 0.4 of the size instead of 0.5 so that it fits the disc: 39
    // against 49 at size 98. It is used at 98 for the separate icons and at 70 inside the
    // recommendation pictures.
    auto propsIcon = [&](int size, bool clear) {
        Picture icon(size, size);
        double c0 = size / 2.0, r = size * 0.42;
        Look look = clear ? LookOf(theme, "green") : LookOf(theme, "red");
        icon.Fill(0, Path().Ellipse(c0, c0, r, r), Radial(c0, c0 * 0.8, r, look.top, look.bottom));
        icon.Frame(0, c0 - r, c0 - r, 2 * r, 2 * r, r, size / 30.0 + 1, theme["gold.top"]);
        icon.TextCentred(0, c0, c0, clear ? "0" : "30", TextStyle { "Arial", static_cast<int>(size * (clear ? 0.5 : 0.4)), true },
            kWhite, look.border);
        return icon;
    };
    png("ffql_props", propsIcon(98, true));
    png("jfylm_props", propsIcon(98, false));
    png("zhe", Glyph(20, 20, "折", kWhite, theme["red.bottom"], 14));
    {
        // Blitted as it is onto the buy dialog's body: its ground is the body's colour there, since
        // the key would punch a hole through the dialog.
        Picture gem(15, 12, 1, RgbOf(0xF6E8C6));
        gem.Fill(0, Path().MoveTo(3, 0).LineTo(12, 0).LineTo(15, 4).LineTo(7.5, 12).LineTo(0, 4), RgbOf(0x6FC8FF));
        gem.Line(0, 0, 4, 15, 4, 1, RgbOf(0x2A7FC0));
        bmp("toolzuan", std::move(gem));
    }
    // Both faces share the disc and the eyes and differ in the mouth; the sad one also gets a blue
    // tear below the right eye.
    auto face = [&](bool happy) {
        Picture p(24, 24);
        p.Fill(0, Path().Ellipse(12, 12, 11.5, 11.5), Radial(10, 9, 14, RgbOf(0xFFE680), RgbOf(0xF0B020)));
        p.Fill(0, Path().Ellipse(8, 9, 1.6, 2.2), kBlack);
        p.Fill(0, Path().Ellipse(16, 9, 1.6, 2.2), kBlack);
        // The mouth is a crescent: one curve goes from corner to corner and a flatter one comes
        // back. As y grows downwards, control points below the corners make a smile. Its curves
        // pass the middle at y 18.5 and 16.25, so it is 2.25 thick there and runs to a point at
        // both ends.
        Path mouth;
        if (happy)
            mouth.MoveTo(6, 14).CubicTo(9, 20, 15, 20, 18, 14).CubicTo(15, 17, 9, 17, 6, 14);
        else
            mouth.MoveTo(6, 19).CubicTo(9, 13, 15, 13, 18, 19).CubicTo(15, 16, 9, 16, 6, 19);
        p.Fill(0, mouth, RgbOf(0x7A3000));
        if (!happy)
            p.Fill(0, Path().Ellipse(17.5, 13, 1.3, 2), RgbOf(0x4AA8FF));
        return p;
    };
    png("smile", face(true));
    png("cry", face(false));
    {
        // The light title goes on the dark strip, the dark lines and price on the light body.
        Picture back(226, 135);
        back.Fill(0, Path().RoundRect(0, 0, 226, 135, 8), LinearY(0, RgbOf(0xFFF8E6), 135, RgbOf(0xF0DDB0)));
        // The dark strip is drawn 34 high, but its gradient ends at 26 because only that much
        // stays visible. The extra 8 rows hold its rounded lower corners, which the next fill
        // paints over.
        back.Fill(0, Path().RoundRect(0, 0, 226, 34, 8), LinearY(0, RgbOf(0x3E7A3A), 26, RgbOf(0x1E4A22)));
        // Puts the body back from y 26 to 34, which gives the strip a straight lower edge. The
        // gradient has to span 0 to 135 like the body's own, or the patch would show as a band of
        // another shade. The gold line at y 26 then covers the seam.
        back.Fill(0, Path().Rect(0, 26, 226, 8), LinearY(0, RgbOf(0xFFF8E6), 135, RgbOf(0xF0DDB0)));
        back.Frame(0, 0, 0, 226, 135, 8, 1.5, theme["gold.border"]);
        back.Line(0, 0, 26, 226, 26, 1, theme["gold.top"]);
        bmp("recommendbk", std::move(back));
        // The bottom band stays empty: the dialog writes the price there.
        for (int props = 1; props <= 2; ++props) {
            Picture picture(75, 91, 1, RgbOf(0xFFF6DC));
            picture.Frame(0, 0, 0, 75, 91, 4, 1.5, theme["gold.border"]);
            // The 70-pixel icon placed at y 4 ends at 74 of 91, which leaves 17 rows free below
            // it.
            picture.Compose(0, propsIcon(70, props == 1), 0, 2, 4);
            bmp(props == 1 ? "recommendffql" : "recommendjfylm", std::move(picture));
        }
    }
    // The game's skin bitmaps, in both skins: a warm look in skin 1, a cool one in skin 2.
    for (int n = 1; n <= 2; ++n) {
        std::string folder = "skins\\skin" + std::to_string(n) + "\\";
        Look look = n == 1 ? gold : blue;
        // The shade is subtracted from the share of white, so a larger value gives a stronger
        // colour: 0.1 mixes in 0.5 and 0.4 of white, while -0.3 mixes in 0.9 and 0.8 and is almost
        // white. Both shares stay between 0 and 1 only for shades from -0.4 to 0.5.
        auto tile = [&](int w, int h, double shade) {
            Picture p(w, h);
            p.Fill(0, Path().Rect(0, 0, w, h), LinearY(0, Mix(look.top, kWhite, 0.6 - shade), h, Mix(look.bottom, kWhite, 0.5 - shade)));
            return p;
        };
        c.AddImage("", folder + "PropsBK", tile(64, 60, 0.0), ImageFormat::Bmp);
        c.AddImage("", folder + "PropsTipBK", tile(16, 22, -0.3), ImageFormat::Bmp);
        c.AddImage("", folder + "Operate2BK", tile(64, 60, 0.1), ImageFormat::Bmp);
    }
}

} // namespace vinq::tools
