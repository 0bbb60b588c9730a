// The drawing interface: device contexts on 32-bit surfaces, GDI objects, bitmaps, blits,
// shapes, fonts and text, icons, image lists and palettes. Include this in place of the
// drawing half of <windows.h>. The generic names (TextOut, DrawText, ...) are inline
// overloads of the A and W forms, so class members of the same names stay untouched.
// A DC belongs to the thread that uses it; bitmaps, fonts and brushes may be shared.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/base/Rect.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vinq::display {
class DisplayLayer;
struct Surface;
}

namespace vinq::gdi {

// What a DC on a window's (or the desktop's) surface draws into: device (0, 0) is origin on
// the surface and nothing is drawn outside clip (surface coordinates). lock, when given, is
// held by every drawing call (and never across calls); owner is kept alive with the DC;
// drawn is told, after each drawing call and outside the lock, the rectangle it changed
// (surface coordinates).
struct SurfaceDCTarget {
    vinq::display::Surface* surface { nullptr };
    POINT origin { 0, 0 };
    RECT clip { 0, 0, 0, 0 };
    std::mutex* lock { nullptr };
    std::shared_ptr<void> owner;
    std::function<void(const RECT&)> drawn;
    HWND window { nullptr };
};
// The windowing layer's GetDC and BeginPaint make their DCs here; DeleteDC frees one.
HDC CreateSurfaceDC(const SurfaceDCTarget& target);
// The target on a layer of the desktop: its surface under its lock, kept alive by the DC,
// each change told to the compositor (Desktop::InvalidateLayer).
SurfaceDCTarget LayerDCTarget(const std::shared_ptr<vinq::display::DisplayLayer>& layer, POINT origin, RECT clip);
inline HDC CreateSurfaceDC(vinq::display::Surface* surface, POINT origin, RECT clip)
{
    SurfaceDCTarget target;
    target.surface = surface;
    target.origin = origin;
    target.clip = clip;
    return CreateSurfaceDC(target);
}
// The surface and the bitmap bounds behind a DC, for code of the platform (the compositor,
// the screenshot). Null when the DC is gone or has no bitmap.
vinq::display::Surface* GetDCSurface(HDC dc);

} // namespace vinq::gdi

HWND WindowFromDC(HDC dc);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDc);
int GetDeviceCaps(HDC dc, int index);
int SetGraphicsMode(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetMapMode(HDC dc, int mode);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT point);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT point);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, LPRECT rect);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, LPCRECT rect);
BOOL GdiFlush();

// Colours and modes.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);

// Objects.
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer) { return GetObjectA(object, size, buffer); }
HBRUSH CreateSolidBrush(COLORREF color);
// The brush of a system colour (GetSysColorBrush's): never freed, and it draws in the colour
// the system colour has at the time.
namespace vinq::gdi {
HBRUSH SysColorBrush(int index);
} // namespace vinq::gdi
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN region, int x, int y);
int OffsetRgn(HRGN region, int dx, int dy);
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// Bitmaps.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
    UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// Bitmaps and icons from files (LR_LOADFROMFILE, Windows-form paths) or from the program's
// resources: an RT_BITMAP entry holds a .bmp file or a packed DIB, an RT_GROUP_ICON entry an
// .ico file. cx, cy of 0 keep the image's own size. Null when there is none.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    return LoadImageA(instance, name, type, cx, cy, flags);
}
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) { return LoadBitmapA(instance, name); }

// Blits and fills.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
    int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL InvertRect(HDC dc, LPCRECT rect);
// CDC::FillSolidRect: the background colour becomes color, as with ExtTextOut(ETO_OPAQUE).
void FillSolidRect(HDC dc, LPCRECT rect, COLORREF color);
// CDC::Draw3dRect: top and left lines in topLeft, bottom and right in bottomRight.
void Draw3dRect(HDC dc, LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL DrawFocusRect(HDC dc, LPCRECT rect);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

// Fonts and text.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    LPCSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT length, const INT* dx);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
int GetTextFaceA(HDC dc, int size, LPSTR face);

inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR face)
{
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
        outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
inline HFONT CreateFontIndirect(const LOGFONTA* font) { return CreateFontIndirectA(font); }
inline HFONT CreateFontIndirect(const LOGFONTW* font) { return CreateFontIndirectW(font); }
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) { return TextOutA(dc, x, y, text, length); }
inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int length) { return TextOutW(dc, x, y, text, length); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx)
{
    return ExtTextOutA(dc, x, y, options, rect, text, length, dx);
}
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT length, const INT* dx)
{
    return ExtTextOutW(dc, x, y, options, rect, text, length, dx);
}
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return DrawTextA(dc, text, length, rect, format);
}
inline int DrawText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    return DrawTextW(dc, text, length, rect, format);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32W(dc, text, length, size);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) { return GetTextMetricsA(dc, metrics); }
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics) { return GetTextMetricsW(dc, metrics); }

// Icons.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The standard icons (IDI_*) when instance is null, else the program's RT_GROUP_ICON
// resource at 32 x 32.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return LoadIconA(instance, name); }
typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC, LPARAM, WPARAM, int, int);
// Only the A form: the engine's element record is called DrawState.
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
    UINT flags);
