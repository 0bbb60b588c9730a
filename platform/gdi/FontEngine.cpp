#include "platform/gdi/FontEngine.h"

#include "platform/base/Gbk.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vinq::gdi {

namespace {

const char kCjkFamily[] = "WenQuanYi Zen Hei Sharp";
const char kSansFamily[] = "DejaVu Sans";
const char kSerifFamily[] = "DejaVu Serif";
const char kMonoFamily[] = "DejaVu Sans Mono";

// Sizes beyond this are clamped: a glyph of a larger cell is never asked for.
constexpr int kMaxEm = 1024;
constexpr int kDefaultEm = 12;
// Glyph caches of a face are dropped wholesale when they grow past this.
constexpr size_t kMaxCachedGlyphs = 8192;

// ASCII letters lowered; the trail byte of a GBK character is left as it is.
std::string LowerGbk(const char* text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); i += GbkCharLength(out, i))
        out[i] = AsciiToLower(out[i]);
    return out;
}

} // namespace

struct FontEngine::Library {
    FT_Library ft { nullptr };
    FcConfig* config { nullptr };
};

struct FontFace::Impl {
    FT_Face face { nullptr };
    bool syntheticBold { false };
    bool syntheticItalic { false };
    mutable std::unordered_map<char32_t, std::shared_ptr<const GlyphImage>> glyphs;
    mutable std::unordered_map<char32_t, int> advances;
};

FontFace::FontFace() : m_impl(std::make_unique<Impl>()) { }

FontFace::~FontFace()
{
    if (m_impl->face)
        FT_Done_Face(m_impl->face);
}

FontEngine& FontEngine::Instance()
{
    static FontEngine engine;
    return engine;
}

FontEngine::FontEngine() : m_library(std::make_unique<Library>())
{
    if (FT_Init_FreeType(&m_library->ft) != 0)
        m_library->ft = nullptr;
    m_library->config = FcInitLoadConfigAndFonts();
}

FontEngine::~FontEngine()
{
    m_faces.clear();
    if (m_library->ft)
        FT_Done_FreeType(m_library->ft);
    if (m_library->config)
        FcConfigDestroy(m_library->config);
}

std::string FontEngine::MapFaceName(const char* gbkFaceName)
{
    static const char* const kSans[] = { "arial", "tahoma", "verdana", "segoe ui", "helvetica", "ms sans serif" };
    static const char* const kSerif[] = { "times new roman", "times", "georgia" };
    static const char* const kMono[] = { "courier new", "courier", "consolas", "lucida console", "fixedsys" };
    std::string name = LowerGbk(gbkFaceName ? gbkFaceName : "");
    for (const char* n : kSans)
        if (name == n)
            return kSansFamily;
    for (const char* n : kSerif)
        if (name == n)
            return kSerifFamily;
    for (const char* n : kMono)
        if (name == n)
            return kMonoFamily;
    // "宋体", "黑体", "楷体_GB2312", "微软雅黑", "system", "MS Shell Dlg", and every other name.
    return kCjkFamily;
}

const FontFace* FontEngine::Resolve(const LOGFONTA& font)
{
    char face[LF_FACESIZE + 1];
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = 0;
    // A positive height is the cell height, negative the character height; both clamped.
    long long h = font.lfHeight;
    int height = h == 0 ? -kDefaultEm : static_cast<int>(std::clamp<long long>(h, -kMaxEm, kMaxEm));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ResolveLocked(MapFaceName(face), height, font.lfWeight >= FW_SEMIBOLD, font.lfItalic != 0);
}

const FontFace* FontEngine::ResolveLocked(const std::string& family, int height, bool bold, bool italic)
{
    auto key = std::make_tuple(family, height, bold, italic);
    auto found = m_faces.find(key);
    if (found != m_faces.end())
        return found->second.get();

    auto face = std::make_unique<FontFace>();
    face->m_engine = this;
    face->m_weight = bold ? FW_BOLD : FW_NORMAL;
    face->m_italic = italic;
    face->m_fixedCells = family == kCjkFamily;
    face->m_family = family;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(m_library->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = m_library->config ? FcFontMatch(m_library->config, pattern, &result) : nullptr;
    FcPatternDestroy(pattern);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcChar8* matchedFamily = nullptr;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            face->m_family = reinterpret_cast<const char*>(matchedFamily);
        if (file && m_library->ft
            && FT_New_Face(m_library->ft, reinterpret_cast<const char*>(file), index, &face->m_impl->face) != 0)
            face->m_impl->face = nullptr;
        // Fontconfig answers a face without a bold cut (the CJK font's) with the bold weight
        // asked for and embolden set: that face is drawn bold by us.
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        face->m_impl->syntheticBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
        face->m_impl->syntheticItalic = italic && slant == FC_SLANT_ROMAN;
        FcPatternDestroy(match);
    }

    FT_Face ft = face->m_impl->face;
    // Line metrics in font units; a face that did not load gets a plain 80/20 split.
    double ascender = ft ? ft->ascender : 800;
    double descender = ft ? -ft->descender : 200;
    if (ascender + descender <= 0) {
        ascender = 800;
        descender = 200;
    }
    int cell = height < 0 ? -height : height;
    int em = height < 0 ? cell : std::max(1, static_cast<int>(std::lround(cell * (ft ? ft->units_per_EM : 1000) / (ascender + descender))));
    em = std::clamp(em, 1, kMaxEm);
    face->m_em = em;
    if (ft)
        FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(em));

    FontMetrics& m = face->m_metrics;
    m.height = std::max(cell, 1);
    m.ascent = std::clamp(static_cast<int>(std::lround(m.height * ascender / (ascender + descender))), 1, m.height);
    m.descent = m.height - m.ascent;
    m.internalLeading = m.height - em;
    FontFace* raw = face.get();
    m_faces.emplace(key, std::move(face));

    if (!raw->m_fixedCells)
        raw->m_fallback = ResolveLocked(kCjkFamily, height, bold, italic);
    m.aveCharWidth = raw->Advance('x');
    m.maxCharWidth = std::max(raw->Advance('W'), raw->m_fixedCells ? em : raw->Advance(0x6E38));
    return raw;
}

int FontFace::Advance(char32_t codePoint) const
{
    if (m_fixedCells)
        return codePoint >= 0x80 ? m_em : (m_em + 1) / 2;
    std::lock_guard<std::recursive_mutex> guard(m_engine->m_lock);
    auto found = m_impl->advances.find(codePoint);
    if (found != m_impl->advances.end())
        return found->second;
    int advance = 0;
    FT_Face ft = m_impl->face;
    FT_UInt index = ft ? FT_Get_Char_Index(ft, codePoint) : 0;
    if (index == 0 && m_fallback) {
        advance = m_fallback->Advance(codePoint);
    } else if (ft && FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT) == 0) {
        advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
        if (m_impl->syntheticBold)
            advance += std::max(1, m_em / 24);
    } else {
        advance = (m_em + 1) / 2;
    }
    m_impl->advances.emplace(codePoint, advance);
    return advance;
}

std::shared_ptr<const GlyphImage> FontFace::Glyph(char32_t codePoint) const
{
    std::lock_guard<std::recursive_mutex> guard(m_engine->m_lock);
    auto found = m_impl->glyphs.find(codePoint);
    if (found != m_impl->glyphs.end())
        return found->second;
    if (m_impl->glyphs.size() >= kMaxCachedGlyphs)
        m_impl->glyphs.clear();
    auto glyph = Render(codePoint);
    m_impl->glyphs.emplace(codePoint, glyph);
    return glyph;
}

std::shared_ptr<const GlyphImage> FontFace::Render(char32_t codePoint) const
{
    auto image = std::make_shared<GlyphImage>();
    image->advance = Advance(codePoint);
    FT_Face ft = m_impl->face;
    FT_UInt index = ft ? FT_Get_Char_Index(ft, codePoint) : 0;
    if (index == 0 && m_fallback && codePoint > ' ') {
        auto other = m_fallback->Glyph(codePoint);
        auto copy = std::make_shared<GlyphImage>(*other);
        copy->advance = image->advance;
        return copy;
    }
    if (!ft || codePoint <= ' ' || FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT) != 0)
        return image;
    FT_GlyphSlot slot = ft->glyph;
    if (m_impl->syntheticItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(slot);
    if (m_impl->syntheticBold)
        FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return image;

    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width);
    int h = static_cast<int>(bm.rows);
    if (w <= 0 || h <= 0)
        return image;
    // Placed on the baseline, then pushed back into the cell where it would stick out.
    int cellW = image->advance;
    int cellH = m_metrics.height;
    int left = std::clamp(slot->bitmap_left, 0, std::max(0, cellW - w));
    int top = std::clamp(m_metrics.ascent - slot->bitmap_top, 0, std::max(0, cellH - h));
    int visibleW = std::min(w, cellW - left);
    int visibleH = std::min(h, cellH - top);
    if (visibleW <= 0 || visibleH <= 0)
        return image;
    image->left = left;
    image->top = top;
    image->width = visibleW;
    image->height = visibleH;
    image->coverage.assign(static_cast<size_t>(visibleW) * static_cast<size_t>(visibleH), 0);
    for (int y = 0; y < visibleH; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = image->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(visibleW);
        for (int x = 0; x < visibleW; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[x] = bm.num_grays == 256 ? row[x] : static_cast<uint8_t>(row[x] * 255 / std::max(1, bm.num_grays - 1));
        }
    }
    // A bitmap strike cannot be slanted as an outline: shear its rows instead.
    if (m_impl->syntheticItalic && slot->format == FT_GLYPH_FORMAT_BITMAP) {
        std::vector<uint8_t> sheared(image->coverage.size(), 0);
        for (int y = 0; y < visibleH; ++y) {
            int shift = (visibleH - 1 - y) / 4;
            for (int x = 0; x + shift < visibleW; ++x)
                sheared[static_cast<size_t>(y * visibleW + x + shift)] = image->coverage[static_cast<size_t>(y * visibleW + x)];
        }
        image->coverage.swap(sheared);
    }
    return image;
}

} // namespace vinq::gdi
