/*
 * Keeps lists of equally sized images in the handle table and draws single ones through
 * DrawIconImage. Bitmaps are cut into cells and icons are scaled to the cell, so an image in a
 * list always has the list's size. Images are addressed by position. Each list has a mutex for its
 * images, flags and background colour; the cell size is set before the handle is given out and
 * does not change afterwards.
 */
#include "platform/gdi/ImageList.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <mutex>
#include <vector>

using vinq::base::HandleObject;
using vinq::base::HandleTable;
using vinq::display::Surface;
using namespace vinq::gdi;

namespace {

class ImageListObject : public HandleObject {
public:
    std::mutex lock;
    int cx { 0 };
    int cy { 0 };
    UINT flags { 0 };
    COLORREF bkColor { CLR_NONE };
    std::vector<IconImage> images;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
};

std::shared_ptr<ImageListObject> FindList(HIMAGELIST list) { return HandleTable::FindAs<ImageListObject>(list); }

// The slice [x, x + cx) x [0, cy) of a surface; pixels outside it are black.
Surface Slice(const Surface& s, int x, int cx, int cy)
{
    // Where a mask is smaller than its cell, the missing part is black and so counts as drawn.
    Surface out(cx, cy);
    for (int j = 0; j < cy && j < s.height; ++j)
        for (int i = 0; i < cx && x + i < s.width; ++i)
            out.Row(j)[i] = s.Row(j)[x + i];
    return out;
}

// The caller must hold list.lock. Returns the index of the first image added, or -1 if the bitmap
// is narrower than one cell.
int AddSlices(ImageListObject& list, const Surface& color, const Surface* mask, bool alpha)
{
    if (list.cx <= 0 || color.width < list.cx)
        return -1;
    int first = static_cast<int>(list.images.size());
    // Only whole cells are taken: a strip 70 wide with cells of 16 gives four images, at 0, 16, 32
    // and 48, and its last 6 columns are dropped.
    for (int x = 0; x + list.cx <= color.width; x += list.cx) {
        IconImage image;
        image.color = Slice(color, x, list.cx, list.cy);
        // A list without ILC_MASK drops the mask, and its images are then drawn as full
        // rectangles.
        if (mask && list.Masked()) {
            image.mask = Slice(*mask, x, list.cx, list.cy);
            image.hasMask = true;
        }
        // Alpha is looked for in each cell, so one strip can yield both blended and plain images.
        image.hasAlpha = alpha && std::any_of(image.color.pixels.begin(), image.color.pixels.end(),
            [](uint32_t p) { return (p >> 24) != 0; });
        list.images.push_back(std::move(image));
    }
    return first;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto list = std::make_shared<ImageListObject>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // The initial count only reserves room, with negative values taken as 0 and large ones cut to
    // 1024. It does not limit the list.
    list->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 1024)));
    return IdToHandle<HIMAGELIST>(HandleTable::Add(list));
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    // Checks that the handle is a list before removing it. A call still using the list holds its
    // own shared pointer, so the object outlives the removal.
    if (!FindList(handle))
        return FALSE;
    return HandleTable::Remove(HandleToId(handle)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    auto list = FindList(handle);
    if (!list)
        return 0;
    std::lock_guard<std::mutex> guard(list->lock);
    return static_cast<int>(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    auto list = FindList(handle);
    // Read without the lock, which is enough because the cell size stays fixed after creation.
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask)
{
    auto list = FindList(handle);
    auto bitmap = FindGdiObject<GdiBitmap>(image);
    if (!list || !bitmap)
        return -1;
    auto maskBitmap = FindGdiObject<GdiBitmap>(mask);
    bitmap->PullMirror();
    if (maskBitmap)
        maskBitmap->PullMirror();
    std::lock_guard<std::mutex> guard(list->lock);
    // 0xFE strips the ILC_MASK bit and leaves the colour depth, so ILC_COLOR32 | ILC_MASK, 0x21,
    // still compares equal to 0x20. A mask bitmap, when given, rules out alpha.
    bool alpha = (list->flags & 0xFE) == ILC_COLOR32 && !maskBitmap;
    return AddSlices(*list, bitmap->surface, maskBitmap ? &maskBitmap->surface : nullptr, alpha);
}

// Builds the mask from one key colour. The caller's bitmap is changed as well: its key pixels turn
// black, and PushMirror carries that back to the DIB bits.
int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor)
{
    auto list = FindList(handle);
    auto bitmap = FindGdiObject<GdiBitmap>(image);
    if (!list || !bitmap)
        return -1;
    bitmap->PullMirror();
    uint32_t key = ColorToPixel(maskColor);
    Surface mask(bitmap->Width(), bitmap->Height());
    for (size_t i = 0; i < mask.pixels.size(); ++i) {
        uint32_t& p = bitmap->surface.pixels[i];
        // The top byte is left out of the comparison because the key's own is 0.
        if ((p & 0x00FFFFFFu) == key) {
            mask.pixels[i] = 0x00FFFFFFu;
            p = 0;
        }
    }
    bitmap->PushMirror();
    std::lock_guard<std::mutex> guard(list->lock);
    // A masked add makes the list a masked one.
    list->flags |= ILC_MASK;
    // The flag has to be set by now, since AddSlices ignores the mask of a list that is not
    // masked.
    return AddSlices(*list, bitmap->surface, &mask, false);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON iconHandle)
{
    auto list = FindList(handle);
    auto icon = FindIcon(iconHandle);
    if (!list || !icon)
        return -1;
    std::lock_guard<std::mutex> guard(list->lock);
    IconImage image = icon->image.Scaled(list->cx, list->cy);
    // A negative index appends; one past the end is refused, not appended.
    if (index < 0) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    if (static_cast<size_t>(index) >= list->images.size())
        return -1;
    list->images[static_cast<size_t>(index)] = std::move(image);
    return index;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT)
{
    auto list = FindList(handle);
    if (!list)
        return nullptr;
    std::lock_guard<std::mutex> guard(list->lock);
    if (index < 0 || static_cast<size_t>(index) >= list->images.size())
        return nullptr;
    // Works on a copy, so the mask added below does not reach the list's own image.
    IconImage image = list->images[static_cast<size_t>(index)];
    if (!image.hasMask) {
        image.mask.Resize(image.color.width, image.color.height);
        image.hasMask = true;
    }
    return AddIcon(std::move(image));
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    auto list = FindList(handle);
    if (!list)
        return FALSE;
    std::lock_guard<std::mutex> guard(list->lock);
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) >= list->images.size())
        return FALSE;
    // Later images move down by one: after removing index 2 of five, the old 3 and 4 become 2 and
    // 3.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT style)
{
    auto list = FindList(handle);
    if (!list)
        return FALSE;
    // Held until drawing ends, because image refers into the vector and an add or removal on
    // another thread could move or destroy it.
    std::lock_guard<std::mutex> guard(list->lock);
    if (index < 0 || static_cast<size_t>(index) >= list->images.size())
        return FALSE;
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    const IconImage& image = list->images[static_cast<size_t>(index)];
    POINT at = scope.DC().ToSurface(x, y);
    RECT r { at.x, at.y, at.x + list->cx, at.y + list->cy };
    // The background shows only through a mask, so an image without one gets no fill. The fill
    // must precede the image, which is drawn over it.
    if (!(style & ILD_TRANSPARENT) && list->bkColor != CLR_NONE && image.hasMask)
        FillPixels(scope, r, scope.DC().Pixel(list->bkColor));
    UINT flags = DI_NORMAL;
    // ILD_MASK wins when ILD_IMAGE is set too.
    if (style & ILD_MASK)
        flags = DI_MASK;
    else if (style & ILD_IMAGE)
        flags = DI_IMAGE;
    DrawIconImage(scope, image, r, flags);
    return TRUE;
}

// Returns the previous colour. CLR_NONE can mean either an unknown list or one that had no
// background.
COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color)
{
    auto list = FindList(handle);
    if (!list)
        return CLR_NONE;
    std::lock_guard<std::mutex> guard(list->lock);
    COLORREF old = list->bkColor;
    list->bkColor = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    auto list = FindList(handle);
    if (!list)
        return CLR_NONE;
    std::lock_guard<std::mutex> guard(list->lock);
    return list->bkColor;
}
