/*
 * Builds icon images from icon file bytes, from pairs of bitmaps or by drawing them with GDI
 * calls, keeps them in the handle table and paints them into device contexts. Each source ends in
 * an IconImage, which the handle calls look up, copy or draw. The drawing calls open a DrawScope,
 * turn logical coordinates into surface ones and pass the image to a pixel loop that clips before
 * it writes. Masks follow one rule throughout: white leaves the target alone and black draws. The
 * shared standard icons are the only state kept here, behind a mutex.
 */
#include "platform/gdi/Icons.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColors.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

using vinq::base::HandleTable;
using vinq::display::Surface;

namespace vinq::gdi {

namespace {

constexpr int kStandardIconSize = 32;

// Tells a real alpha channel from a 32-bit image whose top bytes are all 0. Blending the latter by
// its alpha would draw nothing, so it has to fall back on its mask.
bool AnyAlpha(const Surface& s)
{
    return std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

// Whether the pixel is drawn at all.
bool Opaque(const IconImage& image, int x, int y)
{
    // With an alpha channel the mask is ignored and half coverage decides: 128 counts as drawn,
    // 127 does not. Without alpha or mask the whole rectangle is drawn.
    if (image.hasAlpha)
        return (image.color.Row(y)[x] >> 24) >= 128;
    return !image.hasMask || (image.mask.Row(y)[x] & 0x00FFFFFFu) == 0;
}

// A standard icon drawn with our own GDI: a disc or a triangle and a sign on it.
IconImage MakeStandardIcon(uintptr_t id)
{
    const int n = kStandardIconSize;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP color = CreateCompatibleBitmap(dc, n, n);
    HBITMAP mask = CreateBitmap(n, n, 1, 1, nullptr);
    COLORREF fill = RGB(0, 90, 200);
    COLORREF ink = RGB(255, 255, 255);
    const char* sign = "i";
    bool triangle = false;
    switch (id) {
    case 32513: // IDI_HAND
        fill = RGB(210, 30, 30);
        sign = "X";
        break;
    case 32514: // IDI_QUESTION
        sign = "?";
        break;
    case 32515: // IDI_EXCLAMATION
        fill = RGB(250, 200, 20);
        ink = RGB(0, 0, 0);
        sign = "!";
        triangle = true;
        break;
    // LoadIconA also passes 32512, 32516 and 32517, which keep the blue disc with the "i".
    default:
        break;
    }
    const POINT shape[] = { { n / 2, 1 }, { n - 1, n - 2 }, { 0, n - 2 }, { n / 2, 1 } };
    // Draws the same outline into whichever bitmap is selected, so mask and colour cover the same
    // pixels. Brush and pen are deselected before they are deleted.
    auto drawShape = [&](COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        HPEN pen = CreatePen(PS_SOLID, 1, c);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        if (triangle) {
            // Filled row by row between the triangle's sides.
            for (int y = 1; y < n - 1; ++y) {
                // Half the width grows from 0 at y = 1 to 29 * 16 / 29 = 16 at y = 30, the base
                // row. LineTo leaves out its end point, hence the + 1 on the right side.
                int half = (y - 1) * (n / 2) / (n - 3);
                MoveToEx(dc, n / 2 - half, y, nullptr);
                LineTo(dc, n / 2 + half + 1, y);
            }
            Polyline(dc, shape, 4);
        } else {
            Ellipse(dc, 0, 0, n, n);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    };
    // The mask comes first: white all over, then the shape in black, the part to be drawn. The
    // sign is drawn only into the colour bitmap, since it lies on the shape.
    HGDIOBJ old = SelectObject(dc, mask);
    PatBlt(dc, 0, 0, n, n, WHITENESS);
    drawShape(RGB(0, 0, 0));
    SelectObject(dc, color);
    drawShape(fill);
    HFONT font = CreateFontA(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    // Starting at 6 moves the middle of the text from y = 16 to y = 19, where the triangle is
    // wider.
    RECT r { 0, triangle ? 6 : 0, n, n };
    DrawTextA(dc, sign, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);

    IconImage image;
    // The surfaces are taken while both handles are still in the table; the lookups are not
    // checked for null, so DeleteObject has to come after them.
    image.color = FindGdiObject<GdiBitmap>(color)->surface;
    image.mask = FindGdiObject<GdiBitmap>(mask)->surface;
    image.hasMask = true;
    DeleteObject(color);
    DeleteObject(mask);
    // Colour under the mask's transparent part is black, so the XOR drawing leaves it alone.
    for (size_t i = 0; i < image.color.pixels.size(); ++i)
        if (image.mask.pixels[i] & 0x00FFFFFFu)
            image.color.pixels[i] = 0;
    return image;
}

// Decodes one image: a header, the colour rows, then a mask of one bit per pixel. Every refusal
// comes before the first write to image, so a false return leaves it as it was.
bool DecodeIconEntry(const uint8_t* data, size_t size, IconImage* image)
{
    DibLayout layout;
    if (!DibReadIconHeader(data, size, &layout))
        return false;
    int width = layout.width, height = layout.height;
    // This product is used only after the check below has shown that the rows fit behind
    // bitsOffset. That check divides the remaining bytes by the stride, so a huge height cannot
    // make it wrap.
    size_t colourBytes = layout.stride * static_cast<size_t>(height);
    // LoadImage takes an icon image whole and uncompressed, at most 512 pixels a side; the
    // engine's reader shows what a game file holds.
    if (width > 512 || height > 512 || layout.RunLength() || layout.bitsOffset > size
        || (size - layout.bitsOffset) / layout.stride < static_cast<size_t>(height))
        return false;
    const uint8_t* colourBits = data + layout.bitsOffset;
    // DIB rows are padded to four bytes, so a 32 x 32 mask takes 4 * 32 = 128 bytes.
    size_t maskBytes = DibStride(width, 1) * static_cast<size_t>(height);
    // A mask cut short counts for nothing.
    size_t maskAvailable = size - layout.bitsOffset - colourBytes >= maskBytes ? maskBytes : 0;
    image->color.Resize(width, height);
    image->mask.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        // Surfaces run top down. In a bottom-up image 32 rows high, y = 0 reads stored row 31, and
        // the mask uses the same row number as the colours.
        int row = layout.bottomUp ? height - 1 - y : y;
        uint32_t* colour = image->color.Row(y);
        DibDecodeRow(layout, colourBits + static_cast<size_t>(row) * layout.stride, layout.stride, colour);
        for (int x = 0; x < width; ++x) {
            // A row of an indexed image decodes to palette indices, which are replaced in place.
            // An index past the palette's end, such as 20 with 16 entries, becomes black instead
            // of reading beyond it.
            if (layout.Indexed())
                colour[x] = colour[x] < layout.palette.size() ? layout.palette[colour[x]] : 0;
            bool transparent = DibMaskBit(colourBits + colourBytes, maskAvailable, width, row, x);
            image->mask.Row(y)[x] = transparent ? 0x00FFFFFFu : 0u;
        }
    }
    image->hasMask = true;
    // The mask stays filled in even when alpha is found, because drawing with DI_MASK alone still
    // uses it.
    image->hasAlpha = layout.bitCount == 32 && AnyAlpha(image->color);
    return true;
}

} // namespace

// Colour and mask are scaled alike so that one index fits both. An image without a mask gets an
// empty mask surface, so hasMask must be checked before its rows are read.
IconImage IconImage::Scaled(int width, int height) const
{
    if (width == color.width && height == color.height)
        return *this;
    IconImage out;
    out.color = ScaleSurface(color, width, height);
    out.mask = hasMask ? ScaleSurface(mask, width, height) : Surface();
    out.hasMask = hasMask;
    out.hasAlpha = hasAlpha;
    return out;
}

std::shared_ptr<GdiIcon> FindIcon(HICON icon) { return HandleTable::FindAs<GdiIcon>(icon); }

HICON AddIcon(IconImage image)
{
    auto icon = std::make_shared<GdiIcon>();
    // The hot spot is the middle, (16, 16) for a 32 x 32 image. It is worked out before the move
    // below empties the image.
    icon->hotX = static_cast<DWORD>(image.color.width / 2);
    icon->hotY = static_cast<DWORD>(image.color.height / 2);
    icon->image = std::move(image);
    return IdToHandle<HICON>(HandleTable::Add(icon));
}

void DrawIconImage(DrawScope& scope, const IconImage& source, const RECT& dstRect, UINT diFlags)
{
    int w = dstRect.right - dstRect.left, h = dstRect.bottom - dstRect.top;
    if (w <= 0 || h <= 0 || source.color.width == 0)
        return;
    // The image is scaled to the full rectangle, not to its visible part, so clipping never shifts
    // or squeezes the picture.
    IconImage image = source.Scaled(w, h);
    RECT clip = scope.DC().ClipRect();
    RECT r;
    // Every index below depends on this intersection: inside dstRect it stays within the scaled
    // image, and inside the clip it stays within what the DC may draw.
    if (!IntersectRect(&r, &dstRect, &clip))
        return;
    Surface& target = scope.Target();
    // An image without a mask never takes the masked path: DI_NORMAL then copies the whole
    // rectangle, and DI_MASK alone changes nothing.
    bool useMask = (diFlags & DI_MASK) && image.hasMask;
    bool useImage = (diFlags & DI_IMAGE) != 0;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* out = target.Row(y);
        const uint32_t* color = image.color.Row(y - dstRect.top);
        const uint32_t* mask = image.hasMask ? image.mask.Row(y - dstRect.top) : nullptr;
        for (int x = r.left; x < r.right; ++x) {
            int ix = x - dstRect.left;
            uint32_t c = color[ix];
            // Alpha blending replaces both mask and copy. With alpha 128, a channel of 255 over 0
            // gives 255 * 128 / 255 = 128. With DI_MASK alone the image goes on to the mask branch
            // below.
            if (image.hasAlpha && useImage) {
                out[x] = BlendPixel(out[x], c, c >> 24);
                continue;
            }
            // Mask and image together draw the image where the mask is black and leave the
            // rest: the same as AND then XOR for images that are black under their mask.
            bool transparent = mask && (mask[ix] & 0x00FFFFFFu);
            if (useMask && useImage) {
                if (!transparent)
                    out[x] = c & 0x00FFFFFFu;
            } else if (useMask) {
                // The AND step on its own: drawn pixels turn black but keep their top byte,
                // transparent ones keep all their bits.
                out[x] &= transparent ? 0xFFFFFFFFu : 0xFF000000u;
            } else if (useImage) {
                out[x] = c;
            }
        }
    }
    scope.Touch(r);
}

// Paints the shape twice at the image's own size, without scaling. A shape pixel at (10, 10) puts
// the highlight at (11, 11) and the shadow at (10, 10).
void DrawIconImageDisabled(DrawScope& scope, const IconImage& image, POINT at)
{
    RECT clip = scope.DC().ClipRect();
    uint32_t light = scope.DC().Pixel(GdiSysColor(COLOR_BTNHIGHLIGHT));
    uint32_t shadow = scope.DC().Pixel(GdiSysColor(COLOR_BTNSHADOW));
    // The shape is the image's darker opaque pixels, so inner detail survives the greying.
    auto inShape = [&](int x, int y) {
        if (!Opaque(image, x, y))
            return false;
        // A grey of 192 has a luma of exactly 192 and is left out; a grey of 128 belongs to the
        // shape.
        return PixelLuma(image.color.Row(y)[x]) < 192;
    };
    Surface& target = scope.Target();
    // The highlight pass has to come first, so that the shadow wins where the two overlap and only
    // a light edge remains at the lower right.
    for (int pass = 0; pass < 2; ++pass) {
        int offset = pass == 0 ? 1 : 0;
        uint32_t pixel = pass == 0 ? light : shadow;
        for (int y = 0; y < image.color.height; ++y) {
            for (int x = 0; x < image.color.width; ++x) {
                POINT p { at.x + x + offset, at.y + y + offset };
                if (inShape(x, y) && PtInRect(&clip, p))
                    target.Row(p.y)[p.x] = pixel;
            }
        }
    }
    // One pixel wider and higher than the image, to take in the shifted highlight.
    scope.Touch(RECT { at.x, at.y, at.x + image.color.width + 1, at.y + image.color.height + 1 });
}

// The result can exceed entries->size() when the data is cut short: a count of 3 in 38 bytes gives
// two entries, as 6 + 2 * 16 = 38, but returns 3. Offsets and lengths are not checked here.
size_t ReadIconDirectory(const uint8_t* data, size_t size, std::vector<IconDirEntry>* entries)
{
    entries->clear();
    if (!data || size < 6 || ReadLe16(data) != 0 || (ReadLe16(data + 2) != 1 && ReadLe16(data + 2) != 2))
        return 0;
    size_t count = ReadLe16(data + 4);
    for (size_t i = 0; i < count && 6 + (i + 1) * 16 <= size; ++i) {
        const uint8_t* e = data + 6 + i * 16;
        entries->push_back(IconDirEntry { e[0] ? e[0] : 256, e[1] ? e[1] : 256, ReadLe32(e + 8), ReadLe32(e + 12) });
    }
    return count;
}

// Refuses a directory with missing records, then picks one entry by size alone; colour depth plays
// no part. The result is a new icon handle, or null on failure.
HICON DecodeIconFile(const uint8_t* data, size_t size, int cx, int cy)
{
    std::vector<IconDirEntry> entries;
    size_t count = ReadIconDirectory(data, size, &entries);
    if (count == 0 || entries.size() < count)
        return nullptr;
    size_t best = 0;
    long bestScore = -1;
    for (size_t i = 0; i < count; ++i) {
        const IconDirEntry& e = entries[i];
        // The score is the sum of the differences in width and height. For 32 x 32, entries of 16
        // and 48 both score 32 and the earlier one stays, as only a lower score replaces it. With
        // 0 x 0 the first entry scores 0 and the others 1.
        long score = cx == 0 && cy == 0 ? (i == 0 ? 0 : 1) : std::abs(e.width - cx) + std::abs(e.height - cy);
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    const IconDirEntry& e = entries[best];
    // The offset is tested first so that the subtraction cannot wrap. Adding offset and length
    // instead could overflow 32 bits and let a bad entry through.
    if (e.offset > size || e.length > size - e.offset)
        return nullptr;
    IconImage image;
    if (!DecodeIconEntry(data + e.offset, e.length, &image))
        return nullptr;
    if (cx > 0 && cy > 0)
        image = image.Scaled(cx, cy);
    return AddIcon(std::move(image));
}

} // namespace vinq::gdi

using namespace vinq::gdi;

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info)
        return nullptr;
    auto mask = FindGdiObject<GdiBitmap>(info->hbmMask);
    auto color = FindGdiObject<GdiBitmap>(info->hbmColor);
    if (!mask)
        return nullptr;
    // A DIB section may keep the caller's latest bits outside the surface, so they are pulled in
    // before the surface is copied.
    mask->PullMirror();
    IconImage image;
    if (color) {
        color->PullMirror();
        image.color = color->surface;
        // The mask is brought to the colour bitmap's size, since later code reads both with the
        // same coordinates.
        image.mask = ScaleSurface(mask->surface, color->Width(), color->Height());
        image.hasAlpha = color->bitsPixel == 32 && AnyAlpha(image.color);
    } else {
        // A monochrome icon: the mask's top half is AND, its bottom half the XOR image.
        int w = mask->Width(), h = mask->Height() / 2;
        image.color.Resize(w, h);
        image.mask.Resize(w, h);
        for (int y = 0; y < h; ++y) {
            std::copy_n(mask->surface.Row(y), w, image.mask.Row(y));
            // With a 32 x 64 mask h is 32, so image row 5 takes its mask from row 5 and its colour
            // from row 37.
            std::copy_n(mask->surface.Row(y + h), w, image.color.Row(y));
        }
    }
    image.hasMask = true;
    auto icon = std::make_shared<GdiIcon>();
    icon->isIcon = info->fIcon != 0;
    // Only a cursor keeps the hot spot it was given; an icon gets its middle.
    icon->hotX = info->fIcon ? static_cast<DWORD>(image.color.width / 2) : info->xHotspot;
    icon->hotY = info->fIcon ? static_cast<DWORD>(image.color.height / 2) : info->yHotspot;
    icon->image = std::move(image);
    return IdToHandle<HICON>(HandleTable::Add(icon));
}

// Hands out two new bitmaps that the caller has to delete. An icon made from a double-height
// monochrome mask also comes back as a 32-bit colour bitmap and a mask of single height.
BOOL GetIconInfo(HICON handle, ICONINFO* info)
{
    auto icon = FindIcon(handle);
    if (!icon || !info)
        return FALSE;
    const IconImage& image = icon->image;
    auto color = MakeBitmap(image.color.width, image.color.height, 32);
    color->surface = image.color;
    auto mask = MakeBitmap(image.color.width, image.color.height, 1);
    // Without a mask the new bitmap stays zero-filled, and black means that every pixel is drawn.
    if (image.hasMask)
        mask->surface = image.mask;
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = icon->hotX;
    info->yHotspot = icon->hotY;
    info->hbmColor = AddGdiObject<HBITMAP>(color);
    info->hbmMask = AddGdiObject<HBITMAP>(mask);
    return TRUE;
}

BOOL DestroyIcon(HICON handle)
{
    // The typed lookup comes before the removal, so a handle to another kind of object is not
    // taken out of the table.
    if (!FindIcon(handle))
        return FALSE;
    return HandleTable::Remove(HandleToId(handle)) ? TRUE : FALSE;
}

HICON CopyIcon(HICON handle)
{
    auto icon = FindIcon(handle);
    if (!icon)
        return nullptr;
    return IdToHandle<HICON>(HandleTable::Add(std::make_shared<GdiIcon>(*icon)));
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH flicker, UINT flags)
{
    auto icon = FindIcon(handle);
    if (!icon)
        return FALSE;
    DrawScope scope(hdc);
    // A DC that exists but gives no scope to draw in counts as success; only an unknown DC fails.
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    const IconImage& image = icon->image;
    // A size of 0 means 32 with DI_DEFAULTSIZE and the image's own size without it.
    if (flags & DI_DEFAULTSIZE) {
        width = width ? width : kStandardIconSize;
        height = height ? height : kStandardIconSize;
    }
    width = width ? width : image.color.width;
    height = height ? height : image.color.height;
    POINT at = scope.DC().ToSurface(x, y);
    RECT dstRect { at.x, at.y, at.x + width, at.y + height };
    // The brush fills the rectangle before the icon is drawn, so it shows through the transparent
    // parts.
    if (flicker) {
        Pattern background = MakePattern(scope.DC(), flicker);
        RasterBlit(scope, dstRect, false, false, nullptr, &background, PATCOPY);
    }
    // Flags with neither DI_MASK nor DI_IMAGE, such as DI_DEFAULTSIZE alone, draw both parts.
    DrawIconImage(scope, image, dstRect, flags & DI_NORMAL ? flags & DI_NORMAL : DI_NORMAL);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (instance || !IS_INTRESOURCE(name) || id < 32512 || id > 32517)
        return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, kStandardIconSize, kStandardIconSize, 0));
    // Standard icons are made once and shared, as Windows shares them.
    static std::mutex lock;
    static HICON icons[6] {};
    // Held while the icon is drawn too, so two threads asking for the same one cannot both create
    // it.
    std::lock_guard<std::mutex> guard(lock);
    HICON& icon = icons[id - 32512];
    if (!icon)
        icon = AddIcon(MakeStandardIcon(id));
    return icon;
}

namespace {

// The scope is opened here, after DrawStateA has narrowed the clip. DSS_DISABLED takes precedence
// over DSS_MONO when both are set.
BOOL DrawStateImage(HDC hdc, HBRUSH brush, const IconImage& image, int x, int y, UINT flags)
{
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    POINT at = scope.DC().ToSurface(x, y);
    if (flags & DSS_DISABLED) {
        DrawIconImageDisabled(scope, image, at);
    } else if (flags & DSS_MONO) {
        Pattern ink = brush ? MakePattern(scope.DC(), brush) : SolidPattern(scope.DC().Pixel(GetTextColor(hdc)));
        RECT clip = scope.DC().ClipRect();
        for (int j = 0; j < image.color.height; ++j)
            for (int i = 0; i < image.color.width; ++i) {
                POINT p { at.x + i, at.y + j };
                // The pattern is read at surface coordinates, so its phase does not depend on
                // where the picture lies.
                if (Opaque(image, i, j) && PtInRect(&clip, p) && !ink.none)
                    scope.Target().Row(p.y)[p.x] = ink.At(p.x, p.y);
            }
        scope.Touch(RECT { at.x, at.y, at.x + image.color.width, at.y + image.color.height });
    } else {
        DrawIconImage(scope, image, RECT { at.x, at.y, at.x + image.color.width, at.y + image.color.height }, DI_NORMAL);
    }
    return TRUE;
}

} // namespace

// Text goes through DrawTextA, icons and bitmaps through DrawStateImage. The callback is ignored,
// and other kinds return FALSE.
BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
    UINT flags)
{
    UINT kind = flags & 0x000F;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
        const char* text = reinterpret_cast<const char*>(data);
        // A length of 0 becomes -1, which tells DrawTextA to read up to the terminating null.
        int length = wData ? static_cast<int>(wData) : -1;
        RECT r { x, y, x + (cx ? cx : 10000), y + (cy ? cy : 10000) };
        UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0) | (cx ? 0 : DT_NOCLIP);
        COLORREF oldColor = GetTextColor(hdc);
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        // The disabled look draws the text one pixel down and right in the highlight colour, then
        // leaves the shadow colour set for the common call below, which draws on top.
        if (flags & DSS_DISABLED) {
            RECT shifted = r;
            OffsetRect(&shifted, 1, 1);
            SetTextColor(hdc, GdiSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextA(hdc, text, length, &shifted, format);
            SetTextColor(hdc, GdiSysColor(COLOR_BTNSHADOW));
        }
        DrawTextA(hdc, text, length, &r, format);
        SetTextColor(hdc, oldColor);
        SetBkMode(hdc, oldMode);
        return TRUE;
    }
    IconImage image;
    if (kind == DST_ICON) {
        auto icon = FindIcon(reinterpret_cast<HICON>(data));
        if (!icon)
            return FALSE;
        image = icon->image;
    } else if (kind == DST_BITMAP) {
        auto bitmap = FindGdiObject<GdiBitmap>(reinterpret_cast<HGDIOBJ>(data));
        if (!bitmap)
            return FALSE;
        bitmap->PullMirror();
        // hasMask and hasAlpha stay false for a bitmap, so its whole rectangle is drawn.
        image.color = bitmap->surface;
    } else {
        return FALSE;
    }
    // The picture keeps its own size; a size given only bounds it.
    int saved = 0;
    if (cx > 0 && cy > 0) {
        saved = SaveDC(hdc);
        IntersectClipRect(hdc, x, y, x + cx, y + cy);
    }
    BOOL drawn = DrawStateImage(hdc, brush, image, x, y, flags);
    if (saved)
        RestoreDC(hdc, saved);
    return drawn;
}

