// The generator's drawing surface: RGBA pictures with frames stacked vertically, filled by
// an anti-aliased polygon rasteriser (4 sub-rows a pixel, exact coverage along a row) and
// written on with the platform's fonts. Every shape is a path of polygons; curves are
// flattened. Single-threaded; every result depends only on its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vinq::tools {

struct Rgba {
    uint8_t r { 0 }, g { 0 }, b { 0 }, a { 0 };
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba RgbOf(uint32_t rgb, uint8_t alpha = 255)
{
    return { static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), alpha };
}
Rgba Mix(Rgba a, Rgba b, double t);
Rgba WithAlpha(Rgba c, double alpha);

struct PointF {
    double x { 0 }, y { 0 };
};

// Closed contours filled by the non-zero rule: a contour with the opposite turn cuts a hole.
class Path {
public:
    Path& MoveTo(double x, double y);
    Path& LineTo(double x, double y);
    Path& CubicTo(double x1, double y1, double x2, double y2, double x, double y);

    Path& Rect(double x, double y, double w, double h);
    Path& RoundRect(double x, double y, double w, double h, double r);
    Path& Ellipse(double cx, double cy, double rx, double ry);
    // Reverses the turn of the contours added since Mark, so they cut holes in the rest.
    size_t Mark() const { return m_contours.size(); }
    Path& ReverseFrom(size_t mark);
    Path& Append(const Path& other);
    // Each point p becomes origin + p * scale, turned by angle degrees about the origin.
    Path Placed(double x, double y, double scale, double angle = 0) const;

    const std::vector<std::vector<PointF>>& Contours() const { return m_contours; }

private:
    std::vector<std::vector<PointF>> m_contours;
};

// A paint gives the colour at a pixel centre.
using Paint = std::function<Rgba(double x, double y)>;
Paint Solid(Rgba c);
Paint LinearY(double y0, Rgba c0, double y1, Rgba c1);
Paint Radial(double cx, double cy, double radius, Rgba inner, Rgba outer);

struct TextStyle {
    const char* face { "宋体" }; // GBK Windows face name, mapped by the platform's fonts
    int size { 12 };             // character height in pixels
    bool bold { false };
};

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, int frames = 1, Rgba fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; } // of one frame
    int Frames() const { return m_frames; }
    const std::vector<Rgba>& Pixels() const { return m_pixels; }
    std::vector<int>& Delays() { return m_delays; }
    const std::vector<int>& Delays() const { return m_delays; }

    Rgba& At(int frame, int x, int y) { return m_pixels[Index(frame, x, y)]; }
    Rgba At(int frame, int x, int y) const { return m_pixels[Index(frame, x, y)]; }

    void Fill(int frame, const Path& path, const Paint& paint, double opacity = 1.0);
    void Fill(int frame, const Path& path, Rgba colour) { Fill(frame, path, Solid(colour)); }
    // A band of the given width along the inside of a rounded rectangle.
    void Frame(int frame, double x, double y, double w, double h, double r, double width, Rgba colour);
    void Line(int frame, double x0, double y0, double x1, double y1, double width, Rgba colour);
    void Blend(int frame, int x, int y, Rgba colour, double coverage);

    // Text with its top-left corner at (x, y); an outline of one pixel when asked.
    void Text(int frame, int x, int y, const std::string& gbk, const TextStyle& style, Rgba colour);
    void TextCentred(int frame, double cx, double cy, const std::string& gbk, const TextStyle& style, Rgba colour,
        Rgba outline = {});
    static int TextWidth(const std::string& gbk, const TextStyle& style);
    static int TextHeight(const TextStyle& style);

    // Copies a whole frame of another picture (the same size) over this one, alpha blended.
    void Compose(int frame, const Picture& other, int otherFrame, int x = 0, int y = 0);
    void Copy(int frame, const Picture& other, int otherFrame);
    Picture Rotated180() const;
    // A frame scaled by area averaging (thumbnails) or nearest pixels (as the engine draws).
    Picture Scaled(int frame, int width, int height, bool nearest) const;

private:
    size_t Index(int frame, int x, int y) const
    {
        return (static_cast<size_t>(frame) * m_height + y) * m_width + x;
    }

    int m_width { 0 }, m_height { 0 }, m_frames { 0 };
    std::vector<Rgba> m_pixels;
    std::vector<int> m_delays; // milliseconds per frame; empty for a still picture
};

} // namespace vinq::tools
