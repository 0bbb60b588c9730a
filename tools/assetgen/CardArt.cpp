#include "tools/assetgen/CardArt.h"

#include <cmath>
#include <string>

namespace vinq::tools {

namespace {

constexpr Rgba kRed = RgbOf(0xC8102E);
constexpr Rgba kBlack = RgbOf(0x161616);
constexpr Rgba kGold = RgbOf(0xD4A017);
constexpr Rgba kDarkGold = RgbOf(0x8C6A0C);
constexpr Rgba kBlue = RgbOf(0x1F4FA8);
constexpr Rgba kWhite = RgbOf(0xFFFFFF);
constexpr Rgba kBorder = RgbOf(0x5A5A5A);

enum Suit { DIAMONDS, CLUBS, HEARTS, SPADES };

// Suit shapes in a unit box (-0.5 .. 0.5), point up.
Path SuitShape(int suit)
{
    Path p;
    switch (suit) {
    case DIAMONDS:
        p.MoveTo(0, -0.5).CubicTo(0.12, -0.3, 0.26, -0.13, 0.4, 0).CubicTo(0.26, 0.13, 0.12, 0.3, 0, 0.5);
        p.CubicTo(-0.12, 0.3, -0.26, 0.13, -0.4, 0).CubicTo(-0.26, -0.13, -0.12, -0.3, 0, -0.5);
        break;
    case HEARTS:
        p.MoveTo(0, 0.46).CubicTo(-0.15, 0.3, -0.5, 0.1, -0.5, -0.15).CubicTo(-0.5, -0.42, -0.18, -0.52, 0, -0.28);
        p.CubicTo(0.18, -0.52, 0.5, -0.42, 0.5, -0.15).CubicTo(0.5, 0.1, 0.15, 0.3, 0, 0.46);
        break;
    case SPADES:
        p.MoveTo(0, -0.5).CubicTo(0.2, -0.25, 0.5, -0.1, 0.5, 0.12).CubicTo(0.5, 0.32, 0.25, 0.4, 0.05, 0.24);
        p.LineTo(0.17, 0.5).LineTo(-0.17, 0.5).LineTo(-0.05, 0.24);
        p.CubicTo(-0.25, 0.4, -0.5, 0.32, -0.5, 0.12).CubicTo(-0.5, -0.1, -0.2, -0.25, 0, -0.5);
        break;
    default:
        p.Ellipse(0, -0.26, 0.22, 0.22).Ellipse(-0.26, 0.07, 0.22, 0.22).Ellipse(0.26, 0.07, 0.22, 0.22);
        p.Ellipse(0, 0.02, 0.13, 0.13);
        p.MoveTo(0, 0.02).LineTo(0.17, 0.5).LineTo(-0.17, 0.5);
        break;
    }
    return p;
}

Rgba SuitColour(int suit) { return suit == DIAMONDS || suit == HEARTS ? kRed : kBlack; }

std::string RankText(int point)
{
    static const char* const kRanks[] = { "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A" };
    return kRanks[point - 1];
}

// The white card with its thin border; the corners outside the rounding stay transparent.
void Blank(Picture& card, double s)
{
    double w = card.Width(), h = card.Height(), r = 5 * s;
    Path body;
    body.RoundRect(0, 0, w, h, r);
    card.Fill(0, body, kWhite);
    card.Frame(0, 0, 0, w, h, r, 1.0, kBorder);
}

// Rank over a small suit in the top-left corner. The rank is drawn with a rim of its own
// colour, so that its strokes survive the level panel's 13 x 30 reduction.
void CornerIndex(Picture& card, double s, const std::string& rank, int suit)
{
    Rgba colour = SuitColour(suit);
    TextStyle style { "Arial", static_cast<int>(std::lround((rank.size() > 1 ? 15 : 18) * s)), true };
    card.TextCentred(0, 10.5 * s, 12 * s, rank, style, colour, colour);
    card.Fill(0, SuitShape(suit).Placed(10.5 * s, 28 * s, 11 * s), colour);
}

// The same drawing again, turned, in the bottom-right corner.
void TurnedCopy(Picture& card, void (*draw)(Picture&, double, const std::string&, int), double s,
    const std::string& text, int suit)
{
    Picture corner(card.Width(), card.Height());
    draw(corner, s, text, suit);
    card.Compose(0, corner.Rotated180(), 0);
}

void Pips(Picture& card, double s, int point, int suit)
{
    // Columns and rows of the pip field, in the full-size card.
    const double L = 25.5, M = 35.5, R = 45.5;
    const double rows[] = { 19, 33.5, 48, 62.5, 77 }; // top, upper, middle, lower, bottom
    const double third1 = 38.5, third2 = 57.5;       // the 9 and 10 share four rows
    struct Pip {
        double x, y;
    };
    std::vector<Pip> pips;
    auto corners4 = [&] { pips.insert(pips.end(), { { L, rows[0] }, { R, rows[0] }, { L, rows[4] }, { R, rows[4] } }); };
    int n = point + 1; // "2" is point 1
    switch (n) {
    case 2: pips = { { M, rows[0] }, { M, rows[4] } }; break;
    case 3: pips = { { M, rows[0] }, { M, rows[2] }, { M, rows[4] } }; break;
    case 4: corners4(); break;
    case 5: corners4(); pips.push_back({ M, rows[2] }); break;
    case 6: corners4(); pips.insert(pips.end(), { { L, rows[2] }, { R, rows[2] } }); break;
    case 7: corners4(); pips.insert(pips.end(), { { L, rows[2] }, { R, rows[2] }, { M, 26 } }); break;
    case 8: corners4(); pips.insert(pips.end(), { { L, rows[2] }, { R, rows[2] }, { M, 26 }, { M, 70 } }); break;
    case 9:
        corners4();
        pips.insert(pips.end(), { { L, third1 }, { R, third1 }, { L, third2 }, { R, third2 }, { M, rows[2] } });
        break;
    default:
        corners4();
        pips.insert(pips.end(), { { L, third1 }, { R, third1 }, { L, third2 }, { R, third2 }, { M, 28.5 }, { M, 67.5 } });
        break;
    }
    Path shape = SuitShape(suit);
    double size = (n >= 9 ? 11.5 : 12.5) * s;
    for (const Pip& p : pips) {
        // Pips below the middle are turned, as on a printed card.
        double angle = p.y > 48.5 ? 180 : 0;
        card.Fill(0, shape.Placed(p.x * s, p.y * s, size, angle), SuitColour(suit));
    }
}

// A crown (K), a tiara (Q) or a plume (J) over an ornate letter, in one half of the frame.
void CourtHalf(Picture& half, double s, int point, int suit)
{
    Rgba colour = SuitColour(suit);
    double cx = 35.5 * s, top = 16 * s;
    Path head;
    if (point == 12) {
        head.MoveTo(cx - 9 * s, top + 10 * s).LineTo(cx - 9 * s, top + 2 * s).LineTo(cx - 4.5 * s, top + 6 * s);
        head.LineTo(cx, top).LineTo(cx + 4.5 * s, top + 6 * s).LineTo(cx + 9 * s, top + 2 * s).LineTo(cx + 9 * s, top + 10 * s);
    } else if (point == 11) {
        head.MoveTo(cx - 9 * s, top + 11 * s).CubicTo(cx - 9 * s, top + 4 * s, cx - 4 * s, top + 2 * s, cx, top + 5 * s);
        head.CubicTo(cx + 4 * s, top + 2 * s, cx + 9 * s, top + 4 * s, cx + 9 * s, top + 11 * s);
    } else {
        head.MoveTo(cx - 3 * s, top + 11 * s).CubicTo(cx - 10 * s, top + 4 * s, cx - 2 * s, top, cx + 9 * s, top + 1 * s);
        head.CubicTo(cx + 2 * s, top + 4 * s, cx + 4 * s, top + 8 * s, cx + 3 * s, top + 11 * s);
    }
    half.Fill(0, head, kGold);
    half.Fill(0, head, LinearY(top, WithAlpha(kWhite, 0.35), top + 11 * s, WithAlpha(kWhite, 0)));
    half.Fill(0, Path().Ellipse(cx, top + 7.5 * s, 1.8 * s, 1.8 * s), point == 10 ? kBlue : kRed);
    TextStyle letter { "Times New Roman", static_cast<int>(std::lround(21 * s)), true };
    half.TextCentred(0, cx, top + 22 * s, RankText(point), letter, colour, kGold);
    half.Fill(0, SuitShape(suit).Placed(22.5 * s, 19.5 * s, 6.5 * s), colour);
}

void CourtPicture(Picture& card, double s, int point, int suit)
{
    double x = 18 * s, y = 13 * s, w = 35 * s, h = 70 * s;
    Path frame;
    frame.Rect(x, y, w, h);
    card.Fill(0, frame, LinearY(y, RgbOf(0xFFF6DC), y + h, Mix(RgbOf(0xFFF6DC), SuitColour(suit), 0.18)));
    Picture half(card.Width(), card.Height());
    CourtHalf(half, s, point, suit);
    card.Compose(0, half, 0);
    card.Compose(0, half.Rotated180(), 0);
    card.Line(0, x + 2 * s, y + h / 2, x + w - 2 * s, y + h / 2, 1.0, WithAlpha(kDarkGold, 0.6));
    card.Frame(0, x, y, w, h, 0, 1.6 * s, kDarkGold);
    card.Frame(0, x + 2.4 * s, y + 2.4 * s, w - 4.8 * s, h - 4.8 * s, 0, 0.8, kGold);
}

void JokerWord(Picture& card, double s, const std::string&, int colourful)
{
    static const char* const kLetters[] = { "J", "O", "K", "E", "R" };
    TextStyle style { "Arial", static_cast<int>(std::lround(11 * s)), true };
    for (int i = 0; i < 5; ++i)
        card.TextCentred(0, 8.5 * s, (10 + 11 * i) * s, kLetters[i], style, colourful ? kRed : kBlack);
}

// A jester's cap with three bells over a smiling face: in colour, or in black and greys.
void Jester(Picture& card, double s, bool colourful)
{
    double cx = 37 * s, cy = 50 * s;
    Rgba tips[3] = { colourful ? kRed : kBlack, colourful ? kBlue : RgbOf(0x555555), colourful ? RgbOf(0x2E8B3A) : kBlack };
    Rgba bell = colourful ? kGold : RgbOf(0x888888);
    double ends[3][2] = { { -19, -20 }, { 0, -30 }, { 19, -20 } };
    for (int i = 0; i < 3; ++i) {
        Path tip;
        double ex = cx + ends[i][0] * s, ey = cy + ends[i][1] * s;
        tip.MoveTo(cx - 12 * s + 8 * i * s, cy - 4 * s).CubicTo(cx - 10 * s + 8 * i * s, cy - 14 * s, ex, ey + 6 * s, ex, ey);
        tip.CubicTo(ex + 2 * s, ey + 10 * s, cx - 2 * s + 8 * i * s, cy - 12 * s, cx - 4 * s + 8 * i * s, cy - 4 * s);
        card.Fill(0, tip, tips[i]);
        card.Fill(0, Path().Ellipse(ex, ey, 3 * s, 3 * s), bell);
    }
    Path band;
    band.RoundRect(cx - 14 * s, cy - 6 * s, 28 * s, 6 * s, 2 * s);
    card.Fill(0, band, bell);
    Rgba skin = colourful ? RgbOf(0xFBE3C8) : RgbOf(0xEEEEEE);
    card.Fill(0, Path().Ellipse(cx, cy + 10 * s, 11 * s, 11 * s), skin);
    card.Frame(0, cx - 11 * s, cy - 1 * s, 22 * s, 22 * s, 11 * s, 1.0, colourful ? RgbOf(0x9A6B3A) : kBlack);
    Rgba eye = colourful ? kBlue : kBlack;
    card.Fill(0, Path().Ellipse(cx - 4 * s, cy + 8 * s, 1.6 * s, 1.6 * s), eye);
    card.Fill(0, Path().Ellipse(cx + 4 * s, cy + 8 * s, 1.6 * s, 1.6 * s), eye);
    Path smile;
    smile.MoveTo(cx - 6 * s, cy + 13 * s).CubicTo(cx - 3 * s, cy + 18 * s, cx + 3 * s, cy + 18 * s, cx + 6 * s, cy + 13 * s);
    smile.CubicTo(cx + 3 * s, cy + 16 * s, cx - 3 * s, cy + 16 * s, cx - 6 * s, cy + 13 * s);
    card.Fill(0, smile, colourful ? kRed : kBlack);
    // A ruff under the face.
    for (int i = 0; i < 5; ++i)
        card.Fill(0, Path().Ellipse(cx + (i - 2) * 6 * s, cy + 24 * s, 3.6 * s, 2.6 * s), tips[i % 3]);
}

Picture Face(int frame, int width, int height)
{
    Picture card(width, height);
    double s = width / 71.0;
    Blank(card, s);
    if (frame >= 52) {
        bool big = frame == 53;
        JokerWord(card, s, "", big);
        TurnedCopy(card, JokerWord, s, "", big);
        Jester(card, s, big);
        return card;
    }
    int suit = frame / 13, point = frame % 13 + 1;
    std::string rank = RankText(point);
    CornerIndex(card, s, rank, suit);
    TurnedCopy(card, CornerIndex, s, rank, suit);
    if (point == 13)
        card.Fill(0, SuitShape(suit).Placed(35.5 * s, 48 * s, 36 * s), SuitColour(suit));
    else if (point >= 10)
        CourtPicture(card, s, point, suit);
    else
        Pips(card, s, point, suit);
    return card;
}

} // namespace

Picture CardFaces(int width, int height)
{
    Picture faces(width, height, 54);
    for (int f = 0; f < 54; ++f)
        faces.Copy(f, Face(f, width, height), 0);
    return faces;
}

Picture CardBack(int width, int height)
{
    Picture back(width, height);
    double s = width / 71.0, w = width, h = height;
    Path body;
    body.RoundRect(0, 0, w, h, 5 * s);
    back.Fill(0, body, kWhite);
    back.Frame(0, 0, 0, w, h, 5 * s, 1.0, kBorder);
    double inset = 4 * s;
    Path field;
    field.RoundRect(inset, inset, w - 2 * inset, h - 2 * inset, 3 * s);
    back.Fill(0, field, LinearY(inset, RgbOf(0xA3162B), h - inset, RgbOf(0x6E0B1B)));
    // A lattice of thin gold lines, clipped to the field by drawing it into its own picture.
    Picture lattice(width, height);
    double step = 7 * s;
    for (double d = -h; d < w + h; d += step) {
        lattice.Line(0, d, 0, d + h, h, 0.9, WithAlpha(kGold, 0.55));
        lattice.Line(0, d + h, 0, d, h, 0.9, WithAlpha(kGold, 0.55));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = x >= inset + 1 && x < w - inset - 1 && y >= inset + 1 && y < h - inset - 1;
            if (inside && lattice.At(0, x, y).a)
                back.Blend(0, x, y, lattice.At(0, x, y), 1.0);
        }
    back.Frame(0, inset, inset, w - 2 * inset, h - 2 * inset, 3 * s, 1.2 * s, kGold);
    double rx = 17 * s, ry = 21 * s;
    back.Fill(0, Path().Ellipse(w / 2, h / 2, rx, ry), Radial(w / 2, h / 2 - 4 * s, ry, RgbOf(0xFFE28A), kGold));
    back.Fill(0, Path().Ellipse(w / 2, h / 2, rx - 1.5 * s, ry - 1.5 * s).ReverseFrom(0).Ellipse(w / 2, h / 2, rx, ry),
        kDarkGold);
    TextStyle glyph { "宋体", static_cast<int>(std::lround(24 * s)), true };
    back.TextCentred(0, w / 2, h / 2, "掼", glyph, RgbOf(0x8E0F22));
    return back;
}

Picture WildMark()
{
    Picture mark(18, 18);
    mark.Fill(0, Path().Ellipse(9, 9, 8.5, 8.5), Radial(7, 6, 10, RgbOf(0xFFE89A), RgbOf(0xC8900A)));
    mark.Frame(0, 0.5, 0.5, 17, 17, 8.5, 1.0, RgbOf(0x8C5A00));
    mark.TextCentred(0, 9, 9.5, "财", TextStyle { "宋体", 12, false }, kRed);
    return mark;
}

Picture DeckShadow()
{
    Picture shadow(120, 150);
    for (int i = 0; i < 8; ++i) {
        Path p;
        p.RoundRect(i, i, 120 - 2 * i, 150 - 2 * i, 10);
        shadow.Fill(0, p, WithAlpha(kBlack, 0.06));
    }
    return shadow;
}

} // namespace vinq::tools
