// The litehtml adapter: the document container on our GDI, the master style sheet's context,
// and the page's element tree read for its links.
#include "platform/web/PageLayout.h"

#include "platform/base/Gbk.h"
#include "platform/display/SurfacePng.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/FontEngine.h"
#include "platform/web/MasterStyle.h"
#include "platform/web/PageAddress.h"

#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace vinq::web {

namespace {

// A page names at most this many style sheets (imports included) and images; the rest are
// not fetched, so a sheet that imports itself ends.
const int kMaxStyleSheets = 16;
// Counted over distinct addresses, so an image used many times takes one place.
const int kMaxImages = 64;
// litehtml lays out and draws by recursion, and slows down badly on deep trees: a page whose
// elements nest deeper than this is not laid out at all.
const size_t kMaxDepth = 160;
const char kDefaultFace[] = "SimSun";
// The same 12 pixels that the master style sheet gives the body.
const int kDefaultFontSize = 12;

// The depth of the page's element tree as the HTML parser builds it (with its implied
// elements and closings), walked without recursion.
size_t TreeDepth(const std::string& utf8)
{
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size());
    if (!output)
        return 0;
    size_t deepest = 0;
    // Text nodes count as a level too: html, body, p and its text give a depth of 4.
    std::vector<std::pair<const GumboNode*, size_t>> pending { { output->root, 1 } };
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        // Other node types keep different data in the union v, so reading their children would be
        // invalid.
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            pending.emplace_back(static_cast<const GumboNode*>(children.data[i]), depth + 1);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return deepest;
}

// Built on first use, which C++ makes safe against concurrent first calls, and never deleted, so
// it outlasts every page that refers to it.
litehtml::context& MasterContext()
{
    static litehtml::context* const context = [] {
        auto* made = new litehtml::context;
        made->load_master_stylesheet(MasterStyleSheet());
        return made;
    }();
    return *context;
}

// litehtml holds a pointer to this as its opaque font handle. Text is drawn with font and measured
// with face; both come from the same LOGFONTA. The face is not deleted with the record. Size is
// the positive pixel height, and decoration holds litehtml's flag bits.
struct PageFont {
    HFONT font { nullptr };
    const vinq::gdi::FontFace* face { nullptr };
    unsigned decoration { 0 };
    int ascent { 0 };
    int descent { 0 };
    int size { 0 };
};

// A COLORREF has no room for alpha, so callers that care about transparency must test it before
// converting.
COLORREF ToColor(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

// Width and height become exclusive right and bottom edges.
RECT ToRect(const litehtml::position& p) { return RECT { p.x, p.y, p.x + p.width, p.y + p.height }; }

// The detour through GBK matches draw_text, so the characters measured are the ones drawn. Null
// counts as empty text.
std::u32string Utf8ToUtf32(const char* text)
{
    return GbkToUtf32(Utf8ToGbk(text ? text : ""));
}

// The first family of a CSS font-family list, unquoted, as a Windows face name (GBK).
std::string FirstFamily(const char* list)
{
    // The later names of the list are not tried. For "'Courier New', monospace" the cut at the
    // comma and the removal of quotes leave Courier New; an empty list or a generic serif name
    // leads to the default face.
    std::string families = list ? list : "";
    std::string first = families.substr(0, families.find(','));
    first.erase(std::remove_if(first.begin(), first.end(), [](char c) { return c == '"' || c == '\''; }), first.end());
    size_t start = first.find_first_not_of(" \t");
    size_t end = first.find_last_not_of(" \t");
    first = start == std::string::npos ? std::string() : first.substr(start, end - start + 1);
    if (first == "monospace")
        return "Courier New";
    if (first.empty() || first == "serif" || first == "sans-serif")
        return kDefaultFace;
    return Utf8ToGbk(first);
}

// A page's image is at most this wide and tall, read from its header before it is decoded.
const uint32_t kMaxImageSide = 4096;

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A BMP stores its height as a negative number when its rows run from top to bottom. Negating in
// unsigned arithmetic also handles the lowest value: 0x80000000 gives 2147483648, which the side
// limit then rejects, where a signed negation would overflow.
uint32_t Magnitude32(const uint8_t* p)
{
    auto value = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// The format is told from the leading bytes, not from the address. The minimum sizes are what the
// header reads need: a PNG has its width at 16 and its height at 20, so 24 bytes, and a BMP has
// them at 18 and 22, so 26. Other formats fail, and the page treats such an image as absent.
bool DecodeImage(const std::string& bytes, vinq::display::Surface* out)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() >= 24 && std::memcmp(data, "\x89PNG", 4) == 0) {
        if (BigEndian32(data + 16) > kMaxImageSide || BigEndian32(data + 20) > kMaxImageSide)
            return false;
        return vinq::display::DecodePngBytes(data, bytes.size(), out);
    }
    if (bytes.size() >= 26 && data[0] == 'B' && data[1] == 'M') {
        if (Magnitude32(data + 18) > kMaxImageSide || Magnitude32(data + 22) > kMaxImageSide)
            return false;
        return vinq::gdi::DecodeBmpFile(data, bytes.size(), out);
    }
    return false;
}

// Blends source over the canvas at (x, y) scaled to width x height, inside clip.
void BlendImage(const PageCanvas& canvas, const vinq::display::Surface& source, int x, int y, int width, int height,
    const RECT& clip)
{
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0 || !canvas.bits)
        return;
    // Pixels go straight into the canvas bits, where the DC's clip region has no effect, so the
    // clip must be applied here. Limiting the area to the canvas as well keeps the row and column
    // indexes valid.
    RECT area { std::max({ x, static_cast<int>(clip.left), 0 }), std::max({ y, static_cast<int>(clip.top), 0 }),
        std::min({ x + width, static_cast<int>(clip.right), canvas.width }),
        std::min({ y + height, static_cast<int>(clip.bottom), canvas.height }) };
    for (int py = area.top; py < area.bottom; ++py) {
        // Picks the nearest source row without smoothing: two rows stretched to four are read as
        // 0, 0, 1, 1. As py - y stays below height, sy stays below source.height. The wide type
        // keeps the product from overflowing.
        int sy = static_cast<int>(static_cast<long long>(py - y) * source.height / height);
        const uint32_t* sourceRow = source.Row(sy);
        uint32_t* row = canvas.bits + static_cast<size_t>(py) * static_cast<size_t>(canvas.width);
        for (int px = area.left; px < area.right; ++px) {
            int sx = static_cast<int>(static_cast<long long>(px - x) * source.width / width);
            uint32_t s = sourceRow[sx];
            uint32_t a = s >> 24;
            // Opaque pixels are copied and fully transparent ones skipped; the rest are mixed with
            // colours not yet multiplied by alpha. A channel of 200 at alpha 128 over 100 gives
            // (200 * 128 + 100 * 127) / 255 = 150. The top byte is written as zero in both cases.
            if (a == 255) {
                row[px] = s & 0x00FFFFFFu;
            } else if (a != 0) {
                uint32_t d = row[px];
                auto mix = [&](int shift) {
                    uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    return ((sc * a + dc * (255 - a)) / 255) << shift;
                };
                row[px] = mix(16) | mix(8) | mix(0);
            }
        }
    }
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    // Rectangles that do not meet give zero width or height instead of a negative one: right 10
    // against left 20 ends as 20 to 20.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Serves litehtml's callbacks through a page's life. While the document is read it fetches style
// sheets and notes image addresses; LoadImages then fetches those and ends all fetching;
// afterwards it measures, and draws between BeginDraw and EndDraw. Fonts are owned here, while the
// fetcher and the canvas are borrowed.
class Container : public litehtml::document_container {
public:
    // The base is copied from m_url because url has been moved from by then, which relies on m_url
    // being declared first.
    Container(std::string url, PageFetcher* fetcher, SIZE viewport)
        : m_url(std::move(url)), m_base(m_url), m_fetcher(fetcher), m_viewport(viewport)
    {
    }
    ~Container()
    {
        // Releases the fonts that litehtml has not handed back through delete_font.
        for (PageFont* font : m_fonts) {
            DeleteObject(font->font);
            delete font;
        }
    }

    // The images the page asked for while it was read, fetched and decoded.
    void LoadImages()
    {
        for (const std::string& url : m_wantedImages) {
            std::string bytes;
            vinq::display::Surface image;
            // A failed fetch or decode leaves no entry, so the image measures 0 by 0 and draws
            // nothing, and the page goes on.
            if (m_fetcher && m_fetcher->Fetch(url, &bytes) && DecodeImage(bytes, &image))
                m_images[url] = std::move(image);
        }
        m_wantedImages.clear();
        // Ends the loan of the fetcher: a later relayout that asks for more images or imports
        // finds null and fetches nothing.
        m_fetcher = nullptr;
    }

    void SetViewport(SIZE viewport) { m_viewport = viewport; }
    // The canvas must outlive the drawing, since just its address is kept. Clips left from an
    // earlier draw are dropped.
    void BeginDraw(const PageCanvas& canvas)
    {
        m_canvas = &canvas;
        m_clips.clear();
    }
    void EndDraw() { m_canvas = nullptr; }
    const std::string& Url() const { return m_url; }
    const std::string& Caption() const { return m_caption; }
    const std::string& Cursor() const { return m_cursor; }
    std::string Resolve(const char* reference, const char* base = nullptr) const
    {
        // A style sheet passes its own address as base; without one the page's base address
        // applies.
        return ResolvePageAddress(base && *base ? base : m_base, reference ? reference : "");
    }

    // A click on an anchor, taken by the view after litehtml's handler returned.
    bool TakeClick(PageLink* link)
    {
        // Hands a click over once; with none waiting, link is left untouched.
        if (!m_clicked)
            return false;
        *link = *m_clicked;
        m_clicked.reset();
        return true;
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm) override
    {
        LOGFONTA logical {};
        // A negative height asks GDI for the character height instead of the cell height. The
        // clamp also keeps a size of zero from meaning GDI's default height.
        logical.lfHeight = -std::clamp(size, 1, 256);
        logical.lfWeight = weight;
        logical.lfItalic = italic == litehtml::fontStyleItalic;
        logical.lfCharSet = GB2312_CHARSET;
        GbkCopyField(logical.lfFaceName, sizeof logical.lfFaceName, FirstFamily(faceName).c_str());
        auto* font = new PageFont;
        font->face = vinq::gdi::FontEngine::Instance().Resolve(logical);
        font->font = CreateFontIndirectA(&logical);
        font->decoration = decoration;
        font->size = -logical.lfHeight;
        font->ascent = font->face->Metrics().ascent;
        font->descent = font->face->Metrics().descent;
        m_fonts.insert(font);
        if (fm) {
            fm->ascent = font->ascent;
            fm->descent = font->descent;
            fm->height = font->ascent + font->descent;
            // An estimate: half of the ascent, and never zero.
            fm->x_height = std::max(1, font->ascent / 2);
            // Spaces are drawn for decorated text so that an underline runs on between the words.
            fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
        }
        return reinterpret_cast<litehtml::uint_ptr>(font);
    }
    void delete_font(litehtml::uint_ptr handle) override
    {
        auto* font = reinterpret_cast<PageFont*>(handle);
        // The set is the record of live fonts, so a null, unknown or already deleted handle is
        // ignored and not freed twice.
        if (m_fonts.erase(font)) {
            DeleteObject(font->font);
            delete font;
        }
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        auto* font = reinterpret_cast<PageFont*>(handle);
        if (!font)
            return 0;
        // The sum of single advances, without kerning. The decoration lines in draw_text and the
        // placing of list numbers use the same width.
        int width = 0;
        for (char32_t c : Utf8ToUtf32(text))
            width += font->face->Advance(c);
        return width;
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
        litehtml::web_color color, const litehtml::position& pos) override
    {
        auto* font = reinterpret_cast<PageFont*>(handle);
        if (!m_canvas || !font)
            return;
        HDC dc = m_canvas->dc;
        std::u16string wide = GbkToUtf16(Utf8ToGbk(text ? text : ""));
        HGDIOBJ old = SelectObject(dc, font->font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColor(color));
        TextOutW(dc, pos.x, pos.y, reinterpret_cast<LPCWSTR>(wide.c_str()), static_cast<int>(wide.size()));
        SelectObject(dc, old);
        int width = text_width(text, handle);
        // Grows with the text: 12 pixels still give a line of 1, 28 give 2.
        int thickness = std::max(1, font->size / 14);
        auto line = [&](int y) {
            RECT r { pos.x, y, pos.x + width, y + thickness };
            FillSolidRect(dc, &r, ToColor(color));
        };
        // With the text at y 100 and an ascent of 11, the underline falls at 112, the strike at
        // 107 and the overline at 100.
        if (font->decoration & litehtml::font_decoration_underline)
            line(pos.y + font->ascent + 1);
        if (font->decoration & litehtml::font_decoration_linethrough)
            line(pos.y + font->ascent * 2 / 3);
        if (font->decoration & litehtml::font_decoration_overline)
            line(pos.y);
    }
    // Multiplying first keeps the precision: 9 points give 12 pixels at 96 dots per inch, where 96
    // / 72 alone would round down to 1.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const litehtml::tchar_t* get_default_font_name() const override { return kDefaultFace; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override
    {
        if (!m_canvas)
            return;
        RECT box = ToRect(marker.pos);
        if (!marker.image.empty()) {
            auto found = m_images.find(Resolve(marker.image.c_str(), marker.baseurl));
            if (found != m_images.end())
                BlendImage(*m_canvas, found->second, box.left, box.top, marker.pos.width, marker.pos.height, Clip());
            // A marker image that could not be loaded is left blank; no bullet takes its place.
            return;
        }
        HDC dc = m_canvas->dc;
        COLORREF color = ToColor(marker.color);
        switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            return;
        case litehtml::list_style_type_disc:
        case litehtml::list_style_type_circle: {
            HPEN pen = CreatePen(PS_SOLID, 1, color);
            // Disc and circle share the outline; a circle gets the stock null brush and stays
            // hollow.
            HBRUSH brush = marker.marker_type == litehtml::list_style_type_disc ? CreateSolidBrush(color) : nullptr;
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, brush ? brush : GetStockObject(NULL_BRUSH));
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            // The old objects go back in first, because GDI objects must not be deleted while
            // selected into a DC.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(pen);
            if (brush)
                DeleteObject(brush);
            return;
        }
        case litehtml::list_style_type_square:
            FillSolidRect(dc, &box, color);
            return;
        // List types without a case above also end up as decimal numbers here.
        default: {
            // Numbered lists: the number and a dot, right-aligned before the item.
            auto* font = reinterpret_cast<PageFont*>(marker.font);
            if (!font)
                return;
            std::string number = std::to_string(marker.index) + ".";
            int width = text_width(number.c_str(), marker.font);
            litehtml::position at = marker.pos;
            // The text ends at the box's right edge: x 20, width 30 and a number 12 wide give 38.
            // The next line sets it on the box's bottom edge in the same way.
            at.x = marker.pos.x + marker.pos.width - width;
            at.y = marker.pos.y + marker.pos.height - font->ascent - font->descent;
            draw_text(0, number.c_str(), marker.font, marker.color, at);
            return;
        }
        }
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        // Nothing is fetched yet; the address is just noted for LoadImages. It must share the
        // origin of the page itself, not of a base address that the page names.
        std::string url = Resolve(src, baseurl);
        if (m_fetcher && IsSameOrigin(url, m_url) && !m_images.count(url)
            && static_cast<int>(m_wantedImages.size()) < kMaxImages)
            m_wantedImages.insert(url);
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        // Finds the image by the same resolved address that load_image noted, so both must resolve
        // alike. Sizes are zero until LoadImages has run.
        auto found = m_images.find(Resolve(src, baseurl));
        sz.width = found == m_images.end() ? 0 : found->second.width;
        sz.height = found == m_images.end() ? 0 : found->second.height;
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override
    {
        if (!m_canvas)
            return;
        RECT clip = Intersect(ToRect(bg.clip_box), Clip());
        if (clip.right <= clip.left || clip.bottom <= clip.top)
            return;
        if (bg.image.empty()) {
            if (bg.color.alpha != 0)
                FillSolidRect(m_canvas->dc, &clip, ToColor(bg.color));
            return;
        }
        auto found = m_images.find(Resolve(bg.image.c_str(), bg.baseurl.c_str()));
        if (found == m_images.end())
            return;
        int width = bg.image_size.width, height = bg.image_size.height;
        if (width <= 0 || height <= 0)
            return;
        bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        int startX = bg.position_x, startY = bg.position_y;
        // Moves the start back by whole tiles to at or before the clip edge. A start of 50 with
        // the clip at 10 and a width of 16 moves by (40 / 16 + 1) * 16 = 48, to 2. When the start
        // lies left of the clip, the same formula skips most of the unseen tiles.
        if (repeatX)
            startX -= ((startX - clip.left) / width + 1) * width;
        if (repeatY)
            startY -= ((startY - clip.top) / height + 1) * height;
        for (int y = startY; y < clip.bottom; y += height) {
            for (int x = startX; x < clip.right; x += width) {
                BlendImage(*m_canvas, found->second, x, y, width, height, clip);
                // Without repetition along an axis, one tile at the given position is enough.
                if (!repeatX)
                    break;
            }
            if (!repeatY)
                break;
        }
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& draw_pos, bool) override
    {
        if (!m_canvas)
            return;
        RECT box = ToRect(draw_pos);
        RECT clip = Clip();
        // Visible styles are all drawn as solid strips, and corner radii are not used. Left and
        // right come last and cover the full height, so their colours win in the corners.
        auto side = [&](const litehtml::border& border, RECT strip) {
            if (border.width <= 0 || border.style == litehtml::border_style_none || border.style == litehtml::border_style_hidden)
                return;
            strip = Intersect(strip, clip);
            if (strip.right > strip.left && strip.bottom > strip.top)
                FillSolidRect(m_canvas->dc, &strip, ToColor(border.color));
        };
        side(borders.top, RECT { box.left, box.top, box.right, box.top + borders.top.width });
        side(borders.bottom, RECT { box.left, box.bottom - borders.bottom.width, box.right, box.bottom });
        side(borders.left, RECT { box.left, box.top, box.left + borders.left.width, box.bottom });
        side(borders.right, RECT { box.right - borders.right.width, box.top, box.right, box.bottom });
    }

    void set_caption(const litehtml::tchar_t* caption) override { m_caption = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override
    {
        // Resolved against the page's own address and not the current base, so a second call
        // replaces the first instead of building on it.
        if (base && *base)
            m_base = ResolvePageAddress(m_url, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override
    {
        // Called by litehtml from within its mouse handling, so the click is stored for TakeClick
        // and not acted on here. A later click replaces one not yet taken.
        PageLink link;
        link.href = Utf8ToGbk(Resolve(url));
        const char* target = el ? el->get_attr("target") : nullptr;
        link.target = Utf8ToGbk(target ? target : "");
        m_clicked = link;
    }
    void set_cursor(const litehtml::tchar_t* cursor) override { m_cursor = cursor ? cursor : ""; }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        // Works in place, byte by byte. Values other than uppercase and lowercase, capitalize
        // among them, leave the text as it is.
        for (char& c : text) {
            if (tt == litehtml::text_transform_uppercase)
                c = AsciiToUpper(c);
            else if (tt == litehtml::text_transform_lowercase)
                c = AsciiToLower(c);
        }
    }
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override
    {
        std::string address = Resolve(url.c_str(), baseurl.c_str());
        if (!m_fetcher || !IsSameOrigin(address, m_url) || m_styleSheets >= kMaxStyleSheets)
            return;
        // Counted before the fetch, so failed attempts use up the limit too.
        ++m_styleSheets;
        std::string body;
        if (m_fetcher->Fetch(address, &body)) {
            text = body;
            // From here on the sheet's relative addresses resolve against the sheet itself and not
            // against the page.
            baseurl = address;
        }
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        // Intersecting with the clip in force means an inner clip can narrow the area but never
        // widen it. Each call adds one entry, which del_clip takes off again.
        m_clips.push_back(Intersect(ToRect(pos), Clip()));
        ApplyClip();
    }
    void del_clip() override
    {
        if (!m_clips.empty())
            m_clips.pop_back();
        ApplyClip();
    }
    void get_client_rect(litehtml::position& client) const override
    {
        client.x = 0;
        client.y = 0;
        client.width = m_viewport.cx;
        client.height = m_viewport.cy;
    }
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t*, const litehtml::string_map&, const std::shared_ptr<litehtml::document>&) override
    {
        // With null, litehtml creates its own element for the tag.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = m_viewport.cx;
        media.height = m_viewport.cy;
        media.device_width = m_viewport.cx;
        media.device_height = m_viewport.cy;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "zh";
        culture = "zh-CN";
    }

private:
    RECT Clip() const
    {
        // With no clip set the whole canvas is open; outside a draw that is an empty rectangle.
        RECT whole { 0, 0, m_canvas ? m_canvas->width : 0, m_canvas ? m_canvas->height : 0 };
        return m_clips.empty() ? whole : m_clips.back();
    }
    void ApplyClip()
    {
        if (!m_canvas)
            return;
        RECT clip = Clip();
        HRGN region = CreateRectRgnIndirect(&clip);
        SelectClipRgn(m_canvas->dc, region);
        // SelectClipRgn works with a copy, so the region can be deleted at once.
        DeleteObject(region);
    }

    std::string m_url;
    std::string m_base;
    PageFetcher* m_fetcher { nullptr };
    SIZE m_viewport { 0, 0 };
    std::set<PageFont*> m_fonts;
    // A set, so repeated requests for an address collapse into one fetch.
    std::set<std::string> m_wantedImages;
    std::map<std::string, vinq::display::Surface> m_images;
    // Counts over the container's whole life and is never reset.
    int m_styleSheets { 0 };
    std::string m_caption;
    std::string m_cursor;
    std::optional<PageLink> m_clicked;
    // Null outside a draw, which makes the drawing callbacks return early.
    const PageCanvas* m_canvas { nullptr };
    std::vector<RECT> m_clips;
};

// Walks depth-first with the parent before its children, so links come in document order. The
// recursion is bounded because Create refuses trees deeper than kMaxDepth. An anchor without href
// is no link, but its children are still visited.
void CollectLinks(const litehtml::element::ptr& element, Container& container, std::vector<PageLink>* links)
{
    if (!element)
        return;
    const char* tag = element->get_tagName();
    const char* href = element->get_attr("href");
    if (tag && href && (std::strcmp(tag, "a") == 0 || std::strcmp(tag, "area") == 0)) {
        PageLink link;
        link.href = Utf8ToGbk(container.Resolve(href));
        const char* target = element->get_attr("target");
        link.target = Utf8ToGbk(target ? target : "");
        litehtml::tstring text;
        element->get_text(text);
        link.text = Utf8ToGbk(text);
        links->push_back(std::move(link));
    }
    for (size_t i = 0; i < element->get_children_count(); ++i)
        CollectLinks(element->get_child(static_cast<int>(i)), container, links);
}

} // namespace

// The document keeps a pointer to the container, so the container is declared first and the two
// must stay together at one address.
struct PageLayout::Impl {
    Impl(std::string url, PageFetcher* fetcher, SIZE viewport) : container(std::move(url), fetcher, viewport) { }
    ~Impl()
    {
        // The document's fonts go back to the container, so it goes first.
        document.reset();
    }

    Container container;
    litehtml::document::ptr document;
    SIZE viewport { 0, 0 };
};

// Defined here, where Impl is a complete type and can be destroyed.
PageLayout::PageLayout() = default;
PageLayout::~PageLayout() = default;

std::unique_ptr<PageLayout> PageLayout::Create(
    const std::string& utf8, const std::string& url, PageFetcher* fetcher, SIZE viewport)
{
    // Must come before litehtml sees the text, as its own recursion is what the limit guards. This
    // is the one case that returns null.
    if (TreeDepth(utf8) > kMaxDepth)
        return nullptr;
    std::unique_ptr<PageLayout> layout(new PageLayout);
    layout->m_impl = std::make_unique<Impl>(url, fetcher, viewport);
    Impl& impl = *layout->m_impl;
    impl.viewport = viewport;
    impl.document = litehtml::document::createFromUTF8(utf8.c_str(), &impl.container, &MasterContext());
    // Reading the document has gathered the image addresses by now. Loading them before render
    // lets the layout use their real sizes.
    impl.container.LoadImages();
    // Without a document the layout is still returned, with zero size and nothing to draw. The
    // width is kept at 1 or more for an empty viewport.
    if (impl.document)
        impl.document->render(std::max<int>(viewport.cx, 1));
    return layout;
}

void PageLayout::SetViewport(SIZE viewport)
{
    // Line breaks depend on the width alone, so a change of height is stored without a new layout.
    // Otherwise media_changed runs first, so that render works with the style rules that suit the
    // new width.
    bool relayout = viewport.cx != m_impl->viewport.cx;
    m_impl->viewport = viewport;
    m_impl->container.SetViewport(viewport);
    if (relayout && m_impl->document) {
        m_impl->document->media_changed();
        m_impl->document->render(std::max<int>(viewport.cx, 1));
    }
}

int PageLayout::Width() const { return m_impl->document ? m_impl->document->width() : 0; }
int PageLayout::Height() const { return m_impl->document ? m_impl->document->height() : 0; }
std::string PageLayout::Title() const { return Utf8ToGbk(m_impl->container.Caption()); }
const std::string& PageLayout::Url() const { return m_impl->container.Url(); }

void PageLayout::Draw(const PageCanvas& canvas, POINT scroll)
{
    if (!m_impl->document)
        return;
    m_impl->container.BeginDraw(canvas);
    litehtml::position clip(0, 0, canvas.width, canvas.height);
    // Saving the DC lets RestoreDC undo the clip region and the text settings that the callbacks
    // leave behind.
    int saved = SaveDC(canvas.dc);
    // Scrolling shifts the page the other way: a scroll of 300 puts its top at y -300.
    m_impl->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), -scroll.x, -scroll.y, &clip);
    RestoreDC(canvas.dc, saved);
    m_impl->container.EndDraw();
}

// litehtml takes both page and client positions: client (10, 20) with a scroll of 300 down is (10,
// 320) on the page. The result tells whether something changed its look; the boxes concerned are
// not passed on.
bool PageLayout::MouseMove(POINT client, POINT scroll)
{
    litehtml::position::vector boxes;
    return m_impl->document
        && m_impl->document->on_mouse_over(client.x + scroll.x, client.y + scroll.y, client.x, client.y, boxes);
}

bool PageLayout::MouseLeave()
{
    litehtml::position::vector boxes;
    return m_impl->document && m_impl->document->on_mouse_leave(boxes);
}

bool PageLayout::LButtonDown(POINT client, POINT scroll)
{
    litehtml::position::vector boxes;
    return m_impl->document
        && m_impl->document->on_lbutton_down(client.x + scroll.x, client.y + scroll.y, client.x, client.y, boxes);
}

bool PageLayout::LButtonUp(POINT client, POINT scroll, PageLink* clicked, bool* linkClicked)
{
    // The handler calls on_anchor_click before it returns, so the click can be collected right
    // below. If there was none, linkClicked is false and clicked keeps its old content.
    litehtml::position::vector boxes;
    bool redraw = m_impl->document
        && m_impl->document->on_lbutton_up(client.x + scroll.x, client.y + scroll.y, client.x, client.y, boxes);
    *linkClicked = m_impl->container.TakeClick(clicked);
    return redraw;
}

// Depends on the last cursor name litehtml reported, so it is current just after a mouse move. A
// page that sets this cursor on something else counts as well.
bool PageLayout::OverLink() const { return m_impl->container.Cursor() == "pointer"; }

// Collected anew on each call, with addresses resolved and texts in GBK; empty without a document.
std::vector<PageLink> PageLayout::Links() const
{
    std::vector<PageLink> links;
    if (m_impl->document)
        CollectLinks(m_impl->document->root(), m_impl->container, &links);
    return links;
}

} // namespace vinq::web
