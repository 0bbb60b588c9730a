#include "tools/assetgen/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/Gbk.h"
#include "platform/gdi/FontEngine.h"

using vinq::gdi::FontEngine;
using vinq::gdi::FontFace;

namespace vinq::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSubRows = 4;
constexpr int kCurveSteps = 16;

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

const FontFace* FaceOf(const TextStyle& style)
{
    LOGFONTA font {};
    font.lfHeight = -style.size;
    font.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    strncpy(font.lfFaceName, style.face, LF_FACESIZE - 1);
    return FontEngine::Instance().Resolve(font);
}

struct Edge {
    double x0, y0, x1, y1;
    int winding;
};

} // namespace

Rgba Mix(Rgba a, Rgba b, double t)
{
    auto m = [t](uint8_t p, uint8_t q) { return ToByte(p + (q - p) * t); };
    return { m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a) };
}

Rgba WithAlpha(Rgba c, double alpha)
{
    c.a = ToByte(c.a * alpha);
    return c;
}

Path& Path::MoveTo(double x, double y)
{
    m_contours.push_back({ { x, y } });
    return *this;
}

Path& Path::LineTo(double x, double y)
{
    if (m_contours.empty())
        return MoveTo(x, y);
    m_contours.back().push_back({ x, y });
    return *this;
}

Path& Path::CubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    PointF p = m_contours.empty() ? PointF {} : m_contours.back().back();
    for (int i = 1; i <= kCurveSteps; ++i) {
        double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        LineTo(a * p.x + b * x1 + c * x2 + d * x, a * p.y + b * y1 + c * y2 + d * y);
    }
    return *this;
}

Path& Path::Rect(double x, double y, double w, double h)
{
    return MoveTo(x, y).LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h);
}

Path& Path::RoundRect(double x, double y, double w, double h, double r)
{
    r = std::min({ r, w / 2, h / 2 });
    if (r <= 0)
        return Rect(x, y, w, h);
    MoveTo(x + r, y);
    auto arc = [&](double cx, double cy, double from) {
        for (int i = 0; i <= kCurveSteps / 2; ++i) {
            double a = (from + 90.0 * i / (kCurveSteps / 2)) * kPi / 180;
            LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    };
    arc(x + w - r, y + r, -90);
    arc(x + w - r, y + h - r, 0);
    arc(x + r, y + h - r, 90);
    arc(x + r, y + r, 180);
    return *this;
}

Path& Path::Ellipse(double cx, double cy, double rx, double ry)
{
    int steps = std::max(24, static_cast<int>(std::max(rx, ry) * 2));
    MoveTo(cx + rx, cy);
    for (int i = 1; i < steps; ++i) {
        double a = 2 * kPi * i / steps;
        LineTo(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return *this;
}

Path& Path::ReverseFrom(size_t mark)
{
    for (size_t i = mark; i < m_contours.size(); ++i)
        std::reverse(m_contours[i].begin(), m_contours[i].end());
    return *this;
}

Path& Path::Append(const Path& other)
{
    m_contours.insert(m_contours.end(), other.m_contours.begin(), other.m_contours.end());
    return *this;
}

Path Path::Placed(double x, double y, double scale, double angle) const
{
    double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
    Path out;
    for (const auto& contour : m_contours) {
        std::vector<PointF> moved;
        for (const PointF& p : contour)
            moved.push_back({ x + (p.x * c - p.y * s) * scale, y + (p.x * s + p.y * c) * scale });
        out.m_contours.push_back(std::move(moved));
    }
    return out;
}

Paint Solid(Rgba c)
{
    return [c](double, double) { return c; };
}

Paint LinearY(double y0, Rgba c0, double y1, Rgba c1)
{
    return [=](double, double y) { return Mix(c0, c1, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

Paint Radial(double cx, double cy, double radius, Rgba inner, Rgba outer)
{
    return [=](double x, double y) {
        return Mix(inner, outer, std::clamp(std::hypot(x - cx, y - cy) / radius, 0.0, 1.0));
    };
}

Picture::Picture(int width, int height, int frames, Rgba fill)
    : m_width(width), m_height(height), m_frames(frames),
      m_pixels(static_cast<size_t>(width) * height * frames, fill)
{
}

void Picture::Blend(int frame, int x, int y, Rgba c, double coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
        return;
    Rgba& d = At(frame, x, y);
    double sa = c.a / 255.0 * std::min(coverage, 1.0), da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    auto ch = [&](uint8_t s, uint8_t t) { return ToByte((s * sa + t * da * (1 - sa)) / oa); };
    d = { ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), ToByte(oa * 255) };
}

void Picture::Fill(int frame, const Path& path, const Paint& paint, double opacity)
{
    std::vector<Edge> edges;
    double top = 1e9, bottom = -1e9;
    for (const auto& contour : path.Contours()) {
        for (size_t i = 0; i < contour.size(); ++i) {
            PointF p = contour[i], q = contour[(i + 1) % contour.size()];
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
            if (p.y == q.y)
                continue;
            edges.push_back(p.y < q.y ? Edge { p.x, p.y, q.x, q.y, 1 } : Edge { q.x, q.y, p.x, p.y, -1 });
        }
    }
    if (edges.empty())
        return;
    int rowFrom = std::max(0, static_cast<int>(std::floor(top)));
    int rowTo = std::min(m_height, static_cast<int>(std::ceil(bottom)) + 1);
    std::vector<double> coverage(static_cast<size_t>(m_width) + 1);
    std::vector<std::pair<double, int>> crossings;
    for (int row = rowFrom; row < rowTo; ++row) {
        std::fill(coverage.begin(), coverage.end(), 0.0);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            double sy = row + (sub + 0.5) / kSubRows;
            crossings.clear();
            for (const Edge& e : edges) {
                if (sy >= e.y0 && sy < e.y1)
                    crossings.push_back({ e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.winding });
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            double start = 0;
            for (const auto& [x, w] : crossings) {
                int before = winding;
                winding += w;
                if (before == 0 && winding != 0) {
                    start = x;
                } else if (before != 0 && winding == 0) {
                    double a = std::clamp(start, 0.0, static_cast<double>(m_width));
                    double b = std::clamp(x, 0.0, static_cast<double>(m_width));
                    if (b <= a)
                        continue;
                    any = true;
                    int ia = static_cast<int>(a), ib = static_cast<int>(b);
                    const double unit = 1.0 / kSubRows;
                    if (ia == ib) {
                        coverage[ia] += (b - a) * unit;
                    } else {
                        coverage[ia] += (ia + 1 - a) * unit;
                        for (int i = ia + 1; i < ib; ++i)
                            coverage[i] += unit;
                        coverage[ib] += (b - ib) * unit;
                    }
                }
            }
        }
        if (!any)
            continue;
        for (int x = 0; x < m_width; ++x) {
            if (coverage[x] > 1e-6)
                Blend(frame, x, row, paint(x + 0.5, row + 0.5), coverage[x] * opacity);
        }
    }
}

void Picture::Frame(int frame, double x, double y, double w, double h, double r, double width, Rgba colour)
{
    Path band;
    band.RoundRect(x, y, w, h, r);
    size_t mark = band.Mark();
    band.RoundRect(x + width, y + width, w - 2 * width, h - 2 * width, std::max(0.0, r - width));
    band.ReverseFrom(mark);
    Fill(frame, band, colour);
}

void Picture::Line(int frame, double x0, double y0, double x1, double y1, double width, Rgba colour)
{
    double len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0)
        return;
    double nx = -(y1 - y0) / len * width / 2, ny = (x1 - x0) / len * width / 2;
    Path p;
    p.MoveTo(x0 + nx, y0 + ny).LineTo(x1 + nx, y1 + ny).LineTo(x1 - nx, y1 - ny).LineTo(x0 - nx, y0 - ny);
    Fill(frame, p, colour);
}

void Picture::Text(int frame, int x, int y, const std::string& gbk, const TextStyle& style, Rgba colour)
{
    const FontFace* face = FaceOf(style);
    for (char32_t cp : GbkToUtf32(gbk)) {
        auto glyph = face->Glyph(cp);
        for (int gy = 0; gy < glyph->height; ++gy) {
            for (int gx = 0; gx < glyph->width; ++gx) {
                uint8_t c = glyph->coverage[static_cast<size_t>(gy) * glyph->width + gx];
                if (c)
                    Blend(frame, x + glyph->left + gx, y + glyph->top + gy, colour, c / 255.0);
            }
        }
        x += glyph->advance;
    }
}

void Picture::TextCentred(int frame, double cx, double cy, const std::string& gbk, const TextStyle& style, Rgba colour,
    Rgba outline)
{
    int x = static_cast<int>(std::lround(cx - TextWidth(gbk, style) / 2.0));
    int y = static_cast<int>(std::lround(cy - TextHeight(style) / 2.0));
    if (outline.a) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    Text(frame, x + dx, y + dy, gbk, style, outline);
    }
    Text(frame, x, y, gbk, style, colour);
}

int Picture::TextWidth(const std::string& gbk, const TextStyle& style)
{
    const FontFace* face = FaceOf(style);
    int width = 0;
    for (char32_t cp : GbkToUtf32(gbk))
        width += face->Advance(cp);
    return width;
}

int Picture::TextHeight(const TextStyle& style) { return FaceOf(style)->Metrics().height; }

void Picture::Compose(int frame, const Picture& other, int otherFrame, int x, int y)
{
    for (int oy = 0; oy < other.m_height; ++oy)
        for (int ox = 0; ox < other.m_width; ++ox) {
            Rgba c = other.At(otherFrame, ox, oy);
            if (c.a)
                Blend(frame, x + ox, y + oy, c, 1.0);
        }
}

void Picture::Copy(int frame, const Picture& other, int otherFrame)
{
    size_t n = static_cast<size_t>(m_width) * m_height;
    std::copy_n(other.m_pixels.begin() + static_cast<ptrdiff_t>(n * otherFrame), n,
        m_pixels.begin() + static_cast<ptrdiff_t>(n * frame));
}

Picture Picture::Rotated180() const
{
    Picture out(m_width, m_height, m_frames);
    for (int f = 0; f < m_frames; ++f)
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                out.At(f, m_width - 1 - x, m_height - 1 - y) = At(f, x, y);
    return out;
}

Picture Picture::Scaled(int frame, int width, int height, bool nearest) const
{
    Picture out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (nearest) {
                // The engine's stretch: fixed-point steps of 1/1024, the left and top pixel.
                long long sx = (1LL * m_width * 1024 / width * x) >> 10, sy = (1LL * m_height * 1024 / height * y) >> 10;
                out.At(0, x, y) = At(frame, static_cast<int>(std::min<long long>(sx, m_width - 1)),
                    static_cast<int>(std::min<long long>(sy, m_height - 1)));
                continue;
            }
            int x0 = x * m_width / width, x1 = std::max(x0 + 1, (x + 1) * m_width / width);
            int y0 = y * m_height / height, y1 = std::max(y0 + 1, (y + 1) * m_height / height);
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    Rgba c = At(frame, sx, sy);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            double n = static_cast<double>((x1 - x0) * (y1 - y0));
            out.At(0, x, y) = a > 0 ? Rgba { ToByte(r / a), ToByte(g / a), ToByte(b / a), ToByte(a / n) } : Rgba {};
        }
    }
    return out;
}

} // namespace vinq::tools
