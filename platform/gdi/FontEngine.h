// Fonts through FreeType and fontconfig. The system's Windows face names map to installed
// faces: the CJK names, "system" and unknown names to "WenQuanYi Zen Hei Sharp" (its bitmap
// strikes at 12 to 16 pixels are used where present), Latin names to the DejaVu faces. On the
// CJK face every character sits in a fixed cell: a font of height -N draws a character of
// code point 0x80 or above N wide and N tall, and one below (N + 1) / 2 wide, its coverage
// always inside the cell. Any thread may call; one lock guards FreeType.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vinq::gdi {

struct FontMetrics {
    int height { 0 };
    int ascent { 0 };
    int descent { 0 };
    int internalLeading { 0 };
    int aveCharWidth { 0 };
    int maxCharWidth { 0 };
};

// One glyph's coverage (0..255), width x height, placed at (left, top) of its cell.
struct GlyphImage {
    int advance { 0 };
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> coverage;
};

class FontEngine;

class FontFace {
public:
    const FontMetrics& Metrics() const { return m_metrics; }
    // The family actually used, as fontconfig names it.
    const std::string& Family() const { return m_family; }
    bool FixedCells() const { return m_fixedCells; }
    int Weight() const { return m_weight; }
    bool Italic() const { return m_italic; }
    int Advance(char32_t codePoint) const;
    // Never null; an empty image for a character the face cannot draw.
    std::shared_ptr<const GlyphImage> Glyph(char32_t codePoint) const;

private:
    friend class FontEngine;
    struct Impl;
    std::shared_ptr<const GlyphImage> Render(char32_t codePoint) const;

    FontEngine* m_engine { nullptr };
    std::unique_ptr<Impl> m_impl;
    FontMetrics m_metrics;
    std::string m_family;
    bool m_fixedCells { false };
    int m_weight { FW_NORMAL };
    bool m_italic { false };
    int m_em { 12 };
    // The CJK face of the same size, for characters a Latin face lacks.
    const FontFace* m_fallback { nullptr };

public:
    FontFace();
    ~FontFace();
};

class FontEngine {
public:
    static FontEngine& Instance();
    // The face for a logical font; faces live until the program exits.
    const FontFace* Resolve(const LOGFONTA& font);
    // The installed family a Windows face name maps to.
    static std::string MapFaceName(const char* gbkFaceName);

private:
    friend class FontFace;
    FontEngine();
    ~FontEngine();
    const FontFace* ResolveLocked(const std::string& family, int height, bool bold, bool italic);

    struct Library;
    std::unique_ptr<Library> m_library;
    std::recursive_mutex m_lock;
    std::map<std::tuple<std::string, int, bool, bool>, std::unique_ptr<FontFace>> m_faces;
};

} // namespace vinq::gdi
