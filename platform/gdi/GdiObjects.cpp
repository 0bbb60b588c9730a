/*
 * Implements the handle-facing side of GDI objects: brushes, pens, fonts, regions, palettes and
 * bitmap helpers are built as shared objects, registered with AddGdiObject, and found again from
 * their handle by each call. Selecting an object into a DC stores both its handle and a shared
 * pointer, so the DC has its own hold on what it draws with. Stock objects are built together on
 * first use and carry a stock flag that DeleteObject respects. Bitmaps keep 32-bit pixels in a
 * surface, and DIBs may also have a mirror in the program's own layout, which PullMirror and
 * PushMirror copy in and out.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using vinq::base::HandleTable;
using vinq::display::Surface;
using namespace vinq::gdi;

namespace {

// Sizes the stock table so that DC_PEN is its last valid index; a stock object with a higher index
// would need this raised.
constexpr int kStockCount = DC_PEN + 1;

// The face is resolved once, here, and kept as a plain pointer; that works because the font engine
// keeps its faces until the program exits.
HFONT MakeFont(const LOGFONTA& logFont, bool stock)
{
    auto font = std::make_shared<GdiFont>();
    font->logFont = logFont;
    font->face = FontEngine::Instance().Resolve(logFont);
    font->stock = stock;
    return AddGdiObject<HFONT>(font);
}

// A positive height asks for a cell of that height, a negative one for characters of that height,
// so 16 and -12 below are measured differently. The structure starts zeroed and at most
// LF_FACESIZE - 1 bytes of the name are copied, which keeps the terminator.
LOGFONTA StockLogFont(int height, const char* face)
{
    LOGFONTA lf {};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Indices the constructor does not fill stay null, and GetStockObject hands that null to its
// caller.
struct StockObjects {
    HGDIOBJ objects[kStockCount] {};
    HBITMAP defaultBitmap { nullptr };

    // Runs inside the static initialisation in Stock(), so nothing called from here may ask for a
    // stock object: that would re-enter the unfinished initialisation.
    StockObjects()
    {
        auto brush = [](COLORREF color, UINT style) {
            auto b = std::make_shared<GdiBrush>();
            b->color = color;
            b->style = style;
            b->stock = true;
            return AddGdiObject<HGDIOBJ>(b);
        };
        auto pen = [](COLORREF color, UINT style) {
            auto p = std::make_shared<GdiPen>();
            p->color = color;
            p->style = style;
            p->stock = true;
            return AddGdiObject<HGDIOBJ>(p);
        };
        objects[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
        objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
        objects[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
        objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
        objects[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
        objects[NULL_BRUSH] = brush(0, BS_NULL);
        objects[DC_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
        objects[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
        objects[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
        objects[NULL_PEN] = pen(0, PS_NULL);
        objects[DC_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
        objects[SYSTEM_FONT] = MakeFont(StockLogFont(16, "System"), true);
        objects[DEVICE_DEFAULT_FONT] = MakeFont(StockLogFont(16, "System"), true);
        objects[DEFAULT_GUI_FONT] = MakeFont(StockLogFont(-12, "宋体"), true);
        objects[ANSI_VAR_FONT] = MakeFont(StockLogFont(-12, "Arial"), true);
        objects[OEM_FIXED_FONT] = MakeFont(StockLogFont(-12, "Courier New"), true);
        // These two share the handle made just above, so OEM_FIXED_FONT has to be filled first.
        objects[ANSI_FIXED_FONT] = objects[OEM_FIXED_FONT];
        objects[SYSTEM_FIXED_FONT] = objects[OEM_FIXED_FONT];
        auto palette = std::make_shared<GdiPalette>();
        palette->stock = true;
        objects[DEFAULT_PALETTE] = AddGdiObject<HGDIOBJ>(palette);
        // A 1 x 1 monochrome bitmap, held apart from the table because it has no stock index;
        // DefaultDCBitmap gives it out.
        auto bitmap = MakeBitmap(1, 1, 1);
        bitmap->stock = true;
        defaultBitmap = AddGdiObject<HBITMAP>(bitmap);
    }
};

// The language runs a local static's initialisation once even when threads race for it. The first
// request for any stock object builds them all, fonts included.
StockObjects& Stock()
{
    static StockObjects* stock = new StockObjects; // stock objects are never freed
    return *stock;
}

// The cast is unchecked, so the caller must already know the object's type. Because the slot
// shares ownership, a selected object outlives the removal of its handle until something else is
// selected or the DC goes.
template <typename T>
void SelectInto(std::shared_ptr<T>& slot, HGDIOBJ& handleSlot, std::shared_ptr<GdiObject> object, HGDIOBJ handle,
    HGDIOBJ* previous)
{
    *previous = handleSlot;
    slot = std::static_pointer_cast<T>(object);
    handleSlot = handle;
}

} // namespace

HBITMAP vinq::gdi::DefaultDCBitmap() { return Stock().defaultBitmap; }

// COLORREF keeps red in its low byte while surface pixels keep blue there, so the ends are
// swapped: RGB(255, 128, 0) is 0x000080FF and becomes 0x00FF8000.
uint32_t vinq::gdi::ColorToPixel(COLORREF color, const GdiPalette* palette)
{
    // A top byte of 1 marks a palette index in the low 16 bits, as PALETTEINDEX makes it. With no
    // palette, or an index past its end, the result is black.
    if ((color >> 24) == 0x01) {
        size_t index = color & 0xFFFF;
        if (!palette || index >= palette->entries.size())
            return 0;
        const PALETTEENTRY& e = palette->entries[index];
        return (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
    }
    return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8)
        | GetBValue(color);
}

// The bitmap has no handle until the caller registers it. Any depth other than 1 is recorded as
// 32.
std::shared_ptr<GdiBitmap> vinq::gdi::MakeBitmap(int width, int height, int bitsPixel)
{
    auto bitmap = std::make_shared<GdiBitmap>();
    bitmap->surface.Resize(width, height);
    bitmap->bitsPixel = bitsPixel == 1 ? 1 : 32;
    return bitmap;
}

// DIB rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
// bytes. Monochrome rows are padded to 2 bytes: 17 pixels take 4.
int GdiBitmap::WidthBytes() const
{
    if (isDib)
        return ((Width() * dibBitCount + 31) / 32) * 4;
    if (IsMono())
        return ((Width() + 15) / 16) * 2;
    return Width() * 4;
}

// Brings the surface up to date with bits the program may have written straight into the DIB. It
// overwrites the whole surface, so drawing not yet pushed to the mirror would be lost.
void GdiBitmap::PullMirror()
{
    if (!HasMirror())
        return;
    int stride = WidthBytes();
    for (int y = 0; y < Height(); ++y) {
        // In a bottom-up DIB the first row in memory is the lowest: with height 10, surface row 0
        // comes from mirror row 9.
        const uint8_t* row = mirror.data() + static_cast<size_t>(dibBottomUp ? Height() - 1 - y : y) * stride;
        uint32_t* out = surface.Row(y);
        for (int x = 0; x < Width(); ++x) {
            if (dibBitCount == 32) {
                std::memcpy(&out[x], row + x * 4, 4);
            } else {
                const uint8_t* p = row + x * 3;
                // Bytes are stored blue, green, red, and the pixel's top byte becomes 0; the
                // 32-bit branch keeps the fourth byte as it is.
                out[x] = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
            }
        }
    }
}

// The reverse of PullMirror, for after the surface has been drawn on. At 24 bits the top byte of
// each pixel is dropped and the padding at the row ends is left untouched.
void GdiBitmap::PushMirror()
{
    if (!HasMirror())
        return;
    int stride = WidthBytes();
    for (int y = 0; y < Height(); ++y) {
        uint8_t* row = mirror.data() + static_cast<size_t>(dibBottomUp ? Height() - 1 - y : y) * stride;
        const uint32_t* in = surface.Row(y);
        for (int x = 0; x < Width(); ++x) {
            if (dibBitCount == 32) {
                std::memcpy(row + x * 4, &in[x], 4);
            } else {
                uint8_t* p = row + x * 3;
                p[0] = in[x] & 0xFF;
                p[1] = (in[x] >> 8) & 0xFF;
                p[2] = (in[x] >> 16) & 0xFF;
            }
        }
    }
}

// Monochrome bitmaps live in 32-bit surfaces too, so this brings pixels back to pure black or
// white: luma 127 turns black, 128 white. The rectangle is clamped to the bitmap first, and an
// empty or outside one changes nothing.
void GdiBitmap::QuantizeMono(const RECT& r)
{
    int left = std::max<int>(0, r.left), right = std::min<int>(Width(), r.right);
    int top = std::max<int>(0, r.top), bottom = std::min<int>(Height(), r.bottom);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = surface.Row(y);
        for (int x = left; x < right; ++x) {
            row[x] = PixelLuma(row[x]) >= 128 ? 0x00FFFFFFu : 0u;
        }
    }
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= kStockCount)
        return nullptr;
    return Stock().objects[index];
}

// Returns the handle that was selected before, for the caller to put back later. Only a handle
// that finds no DC or no object sets the last error; the other refusals just return null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    auto dc = FindDC(hdc);
    auto object = FindGdiObject<GdiObject>(handle);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DeviceContext::State& s = dc->state;
    HGDIOBJ previous = nullptr;
    switch (object->Type()) {
    case OBJ_BITMAP:
        // Only a memory DC can change its bitmap; other DCs keep the one they have.
        if (!dc->memory)
            return nullptr;
        SelectInto(s.bitmap, s.bitmapHandle, object, handle, &previous);
        break;
    case OBJ_BRUSH:
        SelectInto(s.brush, s.brushHandle, object, handle, &previous);
        break;
    case OBJ_PEN:
        SelectInto(s.pen, s.penHandle, object, handle, &previous);
        break;
    case OBJ_FONT:
        SelectInto(s.font, s.fontHandle, object, handle, &previous);
        break;
    case OBJ_REGION: {
        // Selecting a region sets the clip and returns the region's kind, as on Windows.
        int kind = SelectClipRgn(hdc, static_cast<HRGN>(handle));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    // Palettes end up here too: SelectPalette is the way to select one.
    default:
        return nullptr;
    }
    return previous;
}

// DCs are refused, and stock objects report success but stay. Whether the object is selected
// somewhere is not checked: the DC's shared pointer keeps it alive, and only the handle stops
// working.
BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = FindGdiObject<GdiObject>(handle);
    if (!object || object->Type() == OBJ_DC || object->Type() == OBJ_MEMDC)
        return FALSE;
    if (object->stock)
        return TRUE;
    return HandleTable::Remove(HandleToId(handle)) ? TRUE : FALSE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP:
        return dc->state.bitmapHandle;
    case OBJ_BRUSH:
        return dc->state.brushHandle;
    case OBJ_PEN:
        return dc->state.penHandle;
    case OBJ_FONT:
        return dc->state.fontHandle;
    case OBJ_PAL:
        return dc->state.paletteHandle;
    default:
        return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ handle)
{
    auto object = FindGdiObject<GdiObject>(handle);
    return object ? object->Type() : 0;
}

namespace {

// Follows the GetObject convention: a null buffer asks for the size needed, a short buffer
// receives only the leading bytes, and a size of 0 or less copies nothing.
template <typename T>
int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

// Everything except fonts, whose A and W structures differ. Each cast relies on the Type() just
// switched on.
int GetNonFontObject(const std::shared_ptr<GdiObject>& object, int size, LPVOID buffer)
{
    switch (object->Type()) {
    case OBJ_BITMAP: {
        auto& b = static_cast<GdiBitmap&>(*object);
        BITMAP bm {};
        bm.bmWidth = b.Width();
        bm.bmHeight = b.Height();
        bm.bmWidthBytes = b.WidthBytes();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b.isDib ? b.dibBitCount : b.bitsPixel);
        bm.bmBits = b.isDib ? b.DibBits() : nullptr;
        // The fuller DIBSECTION is given only when the buffer can hold all of it; a smaller one
        // gets the BITMAP, and a null buffer is told the size of BITMAP even for a DIB.
        if (b.isDib && buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds {};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = b.Width();
            // The sign carries the row order: positive for bottom-up, negative for top-down.
            ds.dsBmih.biHeight = b.dibBottomUp ? b.Height() : -b.Height();
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(b.dibBitCount);
            ds.dsBmih.biCompression = BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b.WidthBytes() * b.Height());
            return CopyOut(ds, size, buffer);
        }
        return CopyOut(bm, size, buffer);
    }
    case OBJ_BRUSH: {
        auto& b = static_cast<GdiBrush&>(*object);
        // A sysColor of 0 or more is an index looked up now, so the answer follows later changes
        // of the system colour. The hatch field is 0 even for a pattern brush.
        return CopyOut(LOGBRUSH { b.style, b.sysColor >= 0 ? GdiSysColor(b.sysColor) : b.color, 0 }, size, buffer);
    }
    case OBJ_PEN: {
        auto& p = static_cast<GdiPen&>(*object);
        return CopyOut(LOGPEN { p.style, POINT { p.width, 0 }, p.color }, size, buffer);
    }
    case OBJ_PAL: {
        auto& p = static_cast<GdiPalette&>(*object);
        // Gives the number of entries, not the entries: a 4-byte buffer gets 2 bytes written and 2
        // returned.
        return CopyOut(static_cast<WORD>(p.entries.size()), size, buffer);
    }
    default:
        return 0;
    }
}

} // namespace

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = FindGdiObject<GdiObject>(handle);
    if (!object)
        return 0;
    if (object->Type() == OBJ_FONT)
        return CopyOut(static_cast<GdiFont&>(*object).logFont, size, buffer);
    return GetNonFontObject(object, size, buffer);
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = FindGdiObject<GdiObject>(handle);
    if (!object)
        return 0;
    if (object->Type() != OBJ_FONT)
        return GetNonFontObject(object, size, buffer);
    const LOGFONTA& a = static_cast<GdiFont&>(*object).logFont;
    LOGFONTW w {};
    // The two structures match up to the face name, so those fields are copied as one block and
    // only the name needs converting.
    std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
    // The stored name may fill its array with no terminator, so the length is bounded.
    std::u16string face = GbkToUtf16(std::string_view(a.lfFaceName, strnlen(a.lfFaceName, LF_FACESIZE)));
    // Stopping one short leaves the last element zero from the initialiser, so the name is
    // terminated.
    for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i)
        w.lfFaceName[i] = face[i];
    return CopyOut(w, size, buffer);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<GdiBrush>();
    brush->color = color;
    return AddGdiObject<HBRUSH>(brush);
}

// One brush per index, made on first request; the lock keeps two threads from each making one. It
// stores the index rather than a colour, and the stock flag makes DeleteObject leave it alone.
HBRUSH vinq::gdi::SysColorBrush(int index)
{
    constexpr int kCount = 31;
    if (index < 0 || index >= kCount)
        return nullptr;
    static std::mutex lock;
    static HBRUSH brushes[kCount] {};
    std::lock_guard<std::mutex> guard(lock);
    if (!brushes[index]) {
        auto brush = std::make_shared<GdiBrush>();
        brush->sysColor = index;
        brush->stock = true;
        brushes[index] = AddGdiObject<HBRUSH>(brush);
    }
    return brushes[index];
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush)
        return nullptr;
    // For this style lbHatch carries a bitmap handle instead of a hatch number.
    if (logBrush->lbStyle == BS_PATTERN)
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    auto brush = std::make_shared<GdiBrush>();
    // Hatches are drawn as their colour: the system draws none.
    brush->style = logBrush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    brush->color = logBrush->lbColor;
    return AddGdiObject<HBRUSH>(brush);
}

HBRUSH CreatePatternBrush(HBITMAP handle)
{
    auto bitmap = FindGdiObject<GdiBitmap>(handle);
    if (!bitmap || bitmap->Width() == 0 || bitmap->Height() == 0)
        return nullptr;
    // Must come before the copy below, or bits written directly into a DIB would be missing from
    // the pattern.
    bitmap->PullMirror();
    auto brush = std::make_shared<GdiBrush>();
    brush->style = BS_PATTERN;
    // The brush gets a Surface of its own and keeps no hold on the bitmap, which may be deleted
    // afterwards. patternMono is recorded because the surface no longer tells that the source was
    // monochrome.
    brush->pattern = std::make_shared<Surface>(bitmap->surface);
    brush->patternMono = bitmap->IsMono();
    return AddGdiObject<HBRUSH>(brush);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto pen = std::make_shared<GdiPen>();
    // Keeps the line style and drops the flags above it: PS_GEOMETRIC | PS_DASH (0x10001) becomes
    // PS_DASH. Widths of 0 or less become 1.
    pen->style = static_cast<UINT>(style) & 0x0F;
    pen->width = std::max(1, width);
    pen->color = color;
    return AddGdiObject<HPEN>(pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

// A region is a single rectangle, stored with its corners in order: (10, 5, 2, 1) becomes (2, 1,
// 10, 5).
HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_shared<GdiRegion>();
    region->rect = RECT { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
    return AddGdiObject<HRGN>(region);
}

HRGN CreateRectRgnIndirect(LPCRECT rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// 0 means failure and differs from NULLREGION, which reports a valid but empty region.
int GetRgnBox(HRGN handle, LPRECT rect)
{
    auto region = FindGdiObject<GdiRegion>(handle);
    if (!region || !rect)
        return 0;
    *rect = region->rect;
    return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}

// Changes the region in place, so its handle stays valid; the corners are ordered as in
// CreateRectRgn.
BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    auto region = FindGdiObject<GdiRegion>(handle);
    if (!region)
        return FALSE;
    region->rect = RECT { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
    return TRUE;
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    auto region = FindGdiObject<GdiRegion>(handle);
    return region && PtInRect(&region->rect, POINT { x, y });
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    auto region = FindGdiObject<GdiRegion>(handle);
    if (!region)
        return 0;
    OffsetRect(&region->rect, dx, dy);
    return IsRectEmpty(&region->rect) ? NULLREGION : SIMPLEREGION;
}

// LOGPALETTE declares one entry but is followed by palNumEntries of them, and the caller must have
// allocated that many. A count of 0 gives a palette in which ColorToPixel finds every index black.
HPALETTE CreatePalette(const LOGPALETTE* logPalette)
{
    if (!logPalette)
        return nullptr;
    auto palette = std::make_shared<GdiPalette>();
    palette->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return AddGdiObject<HPALETTE>(palette);
}

// The typed lookup turns away handles of other kinds, which makes SelectInto's unchecked cast
// valid. The background flag is ignored.
HPALETTE SelectPalette(HDC hdc, HPALETTE handle, BOOL)
{
    auto dc = FindDC(hdc);
    auto palette = FindGdiObject<GdiPalette>(handle);
    if (!dc || !palette)
        return nullptr;
    HGDIOBJ previous = nullptr;
    SelectInto(dc->state.palette, dc->state.paletteHandle, palette, handle, &previous);
    return static_cast<HPALETTE>(previous);
}

// The display is always 32-bit: there is nothing to realise.
UINT RealizePalette(HDC hdc) { return FindDC(hdc) ? 0 : GDI_ERROR; }
