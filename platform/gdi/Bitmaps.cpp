// Bitmap creation, their bits, DIB transfers and bitmaps from .bmp files.
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Raster.h"

#include "platform/base/Files.h"

#include <algorithm>
#include <cstring>

using vinq::display::Surface;
using namespace vinq::gdi;

namespace {

// Longest side accepted for a new bitmap; at 4 bytes a pixel the largest one takes 1 GiB, which
// still fits a DWORD.
constexpr int kMaxSide = 16384;

// Zero passes on purpose: the creators that accept it turn an empty size into a 1x1 bitmap
// themselves.
bool SizeOk(int width, int height) { return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide; }

// The whole BITMAPINFO a caller passes: its header plus masks and colour table.
size_t InfoSize(const BITMAPINFO* info)
{
    if (!info)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only depths up to 8 bits carry a colour table, and biClrUsed 0 means a full one: 4 bits per
    // pixel gives 16 entries, 64 bytes after the header.
    size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    // A plain 40-byte header with BI_BITFIELDS is followed by three 4-byte masks; headers of 52
    // bytes and more hold the masks inside biSize.
    size_t masks = h.biCompression == BI_BITFIELDS && h.biSize < 52 ? 12 : 0;
    return std::max<size_t>(h.biSize, sizeof(BITMAPINFOHEADER)) + masks + colors * sizeof(RGBQUAD);
}

// Packs pixels into 1-bit rows of WidthBytes() each, leftmost pixel in the high bit. Pixel 9 of a
// row lands in byte 1 under mask 0x40. Stops as soon as size bytes are written, even in the middle
// of a row.
void PackMono(const GdiBitmap& b, uint8_t* out, size_t size)
{
    size_t stride = static_cast<size_t>(b.WidthBytes());
    for (int y = 0; y < b.Height(); ++y) {
        for (size_t i = 0; i < stride; ++i) {
            size_t at = static_cast<size_t>(y) * stride + i;
            if (at >= size)
                return;
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int x = static_cast<int>(i) * 8 + bit;
                // Any colour other than black sets the bit and the alpha byte is ignored. Bits
                // past the right edge stay 0, so the row padding is defined.
                if (x < b.Width() && (b.surface.Row(y)[x] & 0x00FFFFFFu))
                    byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out[at] = byte;
        }
    }
}

// The reverse of PackMono: a set bit becomes white, a clear one black, both with alpha 0. Pixels
// whose byte lies beyond size keep their old value.
void UnpackMono(GdiBitmap& b, const uint8_t* in, size_t size)
{
    size_t stride = static_cast<size_t>(b.WidthBytes());
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8);
            if (at >= size)
                return;
            b.surface.Row(y)[x] = (in[at] & (0x80 >> (x % 8))) ? 0x00FFFFFFu : 0u;
        }
    }
}

// The bytes of one of the program's resources, empty when there is none.
std::vector<uint8_t> ResourceBytes(LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResource(nullptr, name, type);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    if (!bytes)
        return {};
    // Copied out, so the decoders work on a buffer the caller owns, as they do for a file.
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(nullptr, found));
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (!SizeOk(width, height))
        return nullptr;
    // Windows hands out a 1x1 monochrome bitmap for an empty size.
    if (width == 0 || height == 0)
        return AddGdiObject<HBITMAP>(MakeBitmap(1, 1, 1));
    return AddGdiObject<HBITMAP>(MakeBitmap(width, height, 32));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Just two depths exist here, 1 and 32 bits in a single plane; other formats have to come in
    // through the DIB functions.
    if (!SizeOk(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return AddGdiObject<HBITMAP>(MakeBitmap(1, 1, 1));
    auto bitmap = MakeBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (bits) {
        // No length comes with bits, so the caller must supply WidthBytes() * height bytes.
        size_t size = static_cast<size_t>(bitmap->WidthBytes()) * static_cast<size_t>(height);
        if (bitmap->IsMono())
            UnpackMono(*bitmap, static_cast<const uint8_t*>(bits), size);
        else
            std::memcpy(bitmap->surface.pixels.data(), bits, size);
    }
    return AddGdiObject<HBITMAP>(bitmap);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared first, so a caller that looks only at the pointer sees null on each failure path.
    if (bits)
        *bits = nullptr;
    DibLayout layout;
    // Palette and 16-bit sections are refused, since the program writes straight into the bits and
    // only 24 and 32-bit layouts are kept in step with the surface.
    if (!DibReadLayout(info, InfoSize(info), &layout) || (layout.bitCount != 32 && layout.bitCount != 24)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The surface is 32-bit whatever the section's depth; dibBitCount and dibBottomUp remember the
    // layout the program asked for. When that layout differs from the surface's, the mirror holds
    // the program's bytes, and PullMirror and PushMirror carry changes between the two.
    auto bitmap = MakeBitmap(layout.width, layout.height, 32);
    bitmap->isDib = true;
    bitmap->dibBitCount = layout.bitCount;
    bitmap->dibBottomUp = layout.bottomUp;
    // Top-down 32-bit rows are the surface's own layout: the caller gets the pixels themselves.
    if (layout.bitCount != 32 || layout.bottomUp)
        bitmap->mirror.assign(layout.stride * static_cast<size_t>(layout.height), 0);
    // Asked for after the mirror has its final size, as the address handed out must stay valid
    // while the program writes through it.
    if (bits)
        *bits = bitmap->DibBits();
    return AddGdiObject<HBITMAP>(bitmap);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT)
{
    if (!header)
        return nullptr;
    // A negative height marks top-down rows; the bitmap's own height is the absolute value.
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (!SizeOk(header->biWidth, height))
        return nullptr;
    auto bitmap = MakeBitmap(header->biWidth, height, 32);
    // Without CBM_INIT both bits and info are ignored. With it, info describes the source rows and
    // must give the same size as header, as nothing is scaled here. A mismatch returns before a
    // handle exists, so there is nothing to delete.
    if ((init & CBM_INIT) && bits) {
        DibLayout layout;
        if (!DibReadLayout(info, InfoSize(info), &layout) || layout.width != bitmap->Width() || layout.height != height)
            return nullptr;
        DibDecodeRows(layout, bits, 0, layout.height, &bitmap->surface);
    }
    return AddGdiObject<HBITMAP>(bitmap);
}

LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits)
{
    auto bitmap = FindGdiObject<GdiBitmap>(handle);
    if (!bitmap || size < 0)
        return 0;
    size_t total = static_cast<size_t>(bitmap->WidthBytes()) * static_cast<size_t>(bitmap->Height());
    // Never more than the bitmap holds: a 10x10 32-bit bitmap has 400 bytes, so a request for 1000
    // copies and returns 400.
    size_t n = std::min(total, static_cast<size_t>(size));
    // A null buffer asks how many bytes a full copy needs, whatever size says.
    if (!bits)
        return static_cast<LONG>(total);
    if (bitmap->IsMono())
        PackMono(*bitmap, static_cast<uint8_t*>(bits), n);
    else
        std::memcpy(bits, bitmap->DibBits(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits)
{
    auto bitmap = FindGdiObject<GdiBitmap>(handle);
    if (!bitmap || !bits)
        return 0;
    size_t total = static_cast<size_t>(bitmap->WidthBytes()) * static_cast<size_t>(bitmap->Height());
    size_t n = std::min(total, static_cast<size_t>(size));
    // A monochrome bitmap is unpacked straight into the surface. For the others the bytes go to
    // DibBits(), which may be the mirror, so PullMirror then brings the surface up to date.
    if (bitmap->IsMono()) {
        UnpackMono(*bitmap, static_cast<const uint8_t*>(bits), n);
    } else {
        std::memcpy(bitmap->DibBits(), bits, n);
        bitmap->PullMirror();
    }
    return static_cast<LONG>(n);
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT)
{
    auto bitmap = FindGdiObject<GdiBitmap>(handle);
    // A header smaller than BITMAPINFOHEADER is refused before any of its fields is read or
    // written.
    if (!bitmap || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        // Only the header is asked for: the bitmap's own description.
        h.biWidth = bitmap->Width();
        h.biHeight = bitmap->Height();
        h.biPlanes = 1;
        // Reported as 32-bit even for a monochrome bitmap or a 24-bit section, because this
        // describes the surface the rows are encoded from.
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(bitmap->Width(), 32) * static_cast<size_t>(bitmap->Height()));
        return bitmap->Height();
    }
    if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
        return 0;
    DibLayout layout;
    // Built by hand from the header, as only the wanted output format matters: no masks or colour
    // table are read. A positive height asks for bottom-up rows.
    layout.width = h.biWidth;
    layout.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    layout.bottomUp = h.biHeight > 0;
    layout.bitCount = h.biBitCount;
    layout.stride = DibStride(layout.width, layout.bitCount);
    if (layout.width != bitmap->Width() || layout.height != bitmap->Height())
        return 0;
    // The program may have written into a section's bits since the last call; those pixels have to
    // reach the surface before it is read.
    bitmap->PullMirror();
    int first = static_cast<int>(std::min<UINT>(start, static_cast<UINT>(layout.height)));
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(layout.height - first)));
    DibEncodeRows(bitmap->surface, layout, first, count, bits);
    return count;
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT)
{
    auto bitmap = FindGdiObject<GdiBitmap>(handle);
    DibLayout layout;
    if (!bitmap || !bits || !DibReadLayout(info, InfoSize(info), &layout) || layout.width != bitmap->Width()
        || layout.height != bitmap->Height())
        return 0;
    int first = static_cast<int>(std::min<UINT>(start, static_cast<UINT>(layout.height)));
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(layout.height - first)));
    // Pulled before decoding, so rows outside the given range keep what the program wrote into the
    // bits; PushMirror would otherwise overwrite them with older surface pixels.
    bitmap->PullMirror();
    DibDecodeRows(layout, bits, first, count, &bitmap->surface);
    // The decoded rows may hold any colour, while a monochrome bitmap must contain two.
    if (bitmap->IsMono())
        bitmap->QuantizeMono(RECT { 0, 0, bitmap->Width(), bitmap->Height() });
    bitmap->PushMirror();
    return count;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
    const void* bits, const BITMAPINFO* info, UINT, DWORD rop)
{
    DibLayout layout;
    if (!bits || !DibReadLayout(info, InfoSize(info), &layout))
        return 0;
    // The whole picture is decoded into a top-down surface of its own, so the blit below needs no
    // knowledge of DIB formats.
    Surface picture(layout.width, layout.height);
    DibDecodeRows(layout, bits, 0, layout.height, &picture);
    DrawScope dst(hdc);
    if (!dst)
        return 0;
    // The source origin of a bottom-up DIB is its lower left corner.
    int top = layout.bottomUp ? layout.height - srcY - srcHeight : srcY;
    SourceImage image;
    image.surface = &picture;
    bool flipX = false, flipY = false, srcFlipX = false, srcFlipY = false;
    // For a bottom-up picture of 100 rows, srcY 10 and srcHeight 30 give top 60, which selects
    // rows 60 to 89 of the decoded picture. SignedRect turns negative sizes into a normal
    // rectangle plus flip flags.
    image.rect = SignedRect(POINT { srcX, top }, srcWidth, srcHeight, &srcFlipX, &srcFlipY);
    RECT dstRect = SignedRect(dst.DC().ToSurface(x, y), width, height, &flipX, &flipY);
    // Mirroring on both sides cancels out, so the picture is flipped only when exactly one side
    // has a negative size.
    flipX = flipX != srcFlipX;
    flipY = flipY != srcFlipY;
    Pattern pattern = SelectedPattern(dst.DC());
    RasterBlit(dst, dstRect, flipX, flipY, &image, &pattern, rop);
    // The result counts source rows, not destination rows.
    return std::abs(srcHeight);
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (!name || (type != IMAGE_BITMAP && type != IMAGE_ICON)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<uint8_t> data;
    if (flags & LR_LOADFROMFILE) {
        // An integer resource id is not a path, so together with LR_LOADFROMFILE it ends as file
        // not found.
        if (IS_INTRESOURCE(name) || !vinq::base::ReadWholeFile(name, &data))
            data.clear();
    } else {
        data = ResourceBytes(name, type == IMAGE_ICON ? RT_GROUP_ICON : RT_BITMAP);
    }
    // An empty file or resource is reported just like a missing one.
    if (data.empty()) {
        SetLastError((flags & LR_LOADFROMFILE) ? ERROR_FILE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (type == IMAGE_ICON)
        return DecodeIconFile(data.data(), data.size(), cx, cy);
    Surface picture;
    if (!DecodeBmpFile(data.data(), data.size(), &picture))
        return nullptr;
    // Scaled only when both sides are given; a 0 in either keeps the picture's own size.
    if (cx > 0 && cy > 0 && (cx != picture.width || cy != picture.height))
        picture = ScaleSurface(picture, cx, cy);
    bool mono = (flags & LR_MONOCHROME) != 0;
    auto bitmap = MakeBitmap(picture.width, picture.height, mono ? 1 : 32);
    bitmap->surface = std::move(picture);
    // Has to follow the move above: the pixels arrive in full colour and are reduced to two
    // colours in place.
    if (mono)
        bitmap->QuantizeMono(RECT { 0, 0, bitmap->Width(), bitmap->Height() });
    return AddGdiObject<HBITMAP>(bitmap);
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    // The zero size keeps the picture as large as it is stored.
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
