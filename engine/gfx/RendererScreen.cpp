// The Renderer's device side: the screen's pixel depth, the GDI back buffer, reading the
// target back as a background, and presenting the canvas: the whole of it straight into the
// target in full-frame mode, otherwise its changed areas into the back buffer and from there
// the changed rectangles to the target.
#include <algorithm>
#include <cstring>

#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"

using namespace vinq::gfx;

void Renderer::InitScreen(CDC* dc, int width, int height)
{
    m_bitsPerPixel = static_cast<uint8_t>(dc->GetDeviceCaps(BITSPIXEL));
    m_bytesPerPixel = static_cast<uint8_t>(m_bitsPerPixel >> 3);
    std::fill(std::begin(m_backgrounds), std::end(m_backgrounds), BackgroundImage {});
    m_backgroundCount = 0;
    m_backgroundSize[0] = m_backgroundSize[1] = 0;
    SetWorldSize(width, height);
    CreateBackBuffer(dc, width, height);
    SetCamera(width / 2 + 1, height / 2 + 1, 1);
}

void Renderer::CreateBackBuffer(CDC* dc, int width, int height)
{
    if (m_memDC) {
        SelectObject(m_memDC, m_previousBitmap);
        DeleteDC(m_memDC);
    }
    if (m_backBitmap)
        DeleteObject(m_backBitmap);
    m_memDC = CreateCompatibleDC(dc->GetSafeHdc());
    SetGraphicsMode(m_memDC, GM_ADVANCED);
    m_backBitmap = nullptr;
    m_backBits = nullptr;
    // On a 32-bit screen the back buffer is a DIB section in the canvas's own layout, so that
    // a frame copies only its changed areas into it.
    if (m_bytesPerPixel == 4)
        m_backBitmap = CreateCanvasBitmap(m_memDC, width, height, &m_backBits);
    if (!m_backBitmap)
        m_backBitmap = CreateCompatibleBitmap(dc->GetSafeHdc(), width, height);
    m_previousBitmap = SelectObject(m_memDC, m_backBitmap);
    SetBkMode(m_memDC, TRANSPARENT);
    SetViewSize(width, height);
}

int Renderer::EnsureBackBuffer(CDC* dc, int width, int height)
{
    if (width == m_view.width && height == m_view.height)
        return 0;
    CreateBackBuffer(dc, width, height);
    return 1;
}

int Renderer::Compose(unsigned now, CDC* target)
{
    m_now = now;
    if (!AnyDirty())
        return -1;
    BuildRectList();
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(target->GetSafeHdc(), OBJ_BITMAP));
    BITMAP info {};
    GetObject(bitmap, sizeof info, &info);
    // New buffers hold nothing yet: all of them is drawn.
    bool rebuilt = EnsureBackBuffer(target, info.bmWidth, info.bmHeight) != 0;
    FindDrawAreas(m_fullFrame || rebuilt);
    if (m_backgroundMode == BACKGROUND_READ_TARGET) {
        m_canvas.bytesPerPixel = m_bytesPerPixel;
        BitBlt(m_memDC, 0, 0, m_view.width, m_view.height, target->GetSafeHdc(), 0, 0, SRCCOPY);
        ReadBackBuffer();
        // The target's pixels are no background the canvas can restore.
        CoverWholeCanvas();
        m_shown = ShownBackground {};
    } else {
        RestoreBackground();
    }
    DrawLayers();
    if (m_fullFrame) {
        WriteCanvasTo(bitmap);
    } else {
        WriteBackBuffer();
        PresentRects(target);
    }
    m_changed = 1;
    return 0;
}

void Renderer::ReadBackBuffer()
{
    size_t n = static_cast<size_t>(m_view.width) * static_cast<size_t>(std::max(m_view.height, 0));
    if (m_canvas.width != m_view.width || m_canvas.height != m_view.height || m_canvasPixels.size() != n) {
        m_canvasPixels.assign(n, 0);
        m_canvas = Canvas { m_canvasPixels.data(), m_view.width, m_view.height, 4 };
    }
    if (m_bytesPerPixel == 2) {
        m_shadow16.resize(n);
        GetBitmapBits(m_backBitmap, static_cast<LONG>(n * 2), m_shadow16.data());
        for (size_t i = 0; i < n; ++i) {
            uint32_t c = m_shadow16[i];
            m_canvasPixels[i] = ((c & 0x1F) << 3) | ((((c >> 5) & 0x3F) << 2) << 8) | (((c >> 11) << 3) << 16);
        }
    } else if (m_bytesPerPixel == 3) {
        // Rows of a 24-bit read-back are taken packed, three bytes a pixel.
        m_shadow24.resize(n * 3);
        GetBitmapBits(m_backBitmap, static_cast<LONG>(n * 3), m_shadow24.data());
        for (size_t i = 0; i < n; ++i)
            m_canvasPixels[i] = m_shadow24[i * 3] | (m_shadow24[i * 3 + 1] << 8) | (m_shadow24[i * 3 + 2] << 16);
    } else {
        GetBitmapBits(m_backBitmap, static_cast<LONG>(n * 4), m_canvasPixels.data());
    }
    m_canvas.bytesPerPixel = 4;
}

void Renderer::ConvertToShadow(const RECT& area)
{
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            size_t i = static_cast<size_t>(y) * m_canvas.width + x;
            uint32_t p = m_canvasPixels[i];
            if (m_bytesPerPixel == 2) {
                m_shadow16[i] = static_cast<uint16_t>((((p >> 19) & 0x1F) << 11) | (((p >> 10) & 0x3F) << 5) | ((p >> 3) & 0x1F));
            } else {
                m_shadow24[i * 3] = static_cast<uint8_t>(p);
                m_shadow24[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
                m_shadow24[i * 3 + 2] = static_cast<uint8_t>(p >> 16);
            }
        }
}

void Renderer::WriteCanvasTo(HBITMAP bitmap)
{
    size_t n = m_canvasPixels.size();
    if (m_bytesPerPixel == 2 || m_bytesPerPixel == 3) {
        m_shadow16.resize(m_bytesPerPixel == 2 ? n : 0);
        m_shadow24.resize(m_bytesPerPixel == 3 ? n * 3 : 0);
        ConvertToShadow(RECT { 0, 0, m_canvas.width, m_canvas.height });
        if (m_bytesPerPixel == 2)
            SetBitmapBits(bitmap, static_cast<DWORD>(n * 2), m_shadow16.data());
        else
            SetBitmapBits(bitmap, static_cast<DWORD>(n * 3), m_shadow24.data());
    } else {
        SetBitmapBits(bitmap, static_cast<DWORD>(n * 4), m_canvasPixels.data());
    }
}

void Renderer::WriteBackBuffer()
{
    if (m_backBits) {
        // The DIB has the view's size, as the canvas has.
        for (const RECT& area : m_drawAreas)
            for (LONG y = area.top; y < area.bottom; ++y) {
                size_t at = static_cast<size_t>(y) * m_canvas.width + area.left;
                std::copy_n(m_canvasPixels.data() + at, area.right - area.left, m_backBits + at);
            }
        return;
    }
    if (m_bytesPerPixel != 2 && m_bytesPerPixel != 3) {
        WriteCanvasTo(m_backBitmap);
        return;
    }
    // A 16 or 24-bit shadow keeps what it held elsewhere; it is written whole.
    size_t n = m_canvasPixels.size();
    if (m_bytesPerPixel == 2 ? m_shadow16.size() != n : m_shadow24.size() != n * 3) {
        WriteCanvasTo(m_backBitmap);
        return;
    }
    for (const RECT& area : m_drawAreas)
        ConvertToShadow(area);
    if (m_bytesPerPixel == 2)
        SetBitmapBits(m_backBitmap, static_cast<DWORD>(n * 2), m_shadow16.data());
    else
        SetBitmapBits(m_backBitmap, static_cast<DWORD>(n * 3), m_shadow24.data());
}

void Renderer::PresentRects(CDC* target)
{
    for (const RECT& r : m_rects)
        BitBlt(target->GetSafeHdc(), r.left, r.top, r.right - r.left, r.bottom - r.top, m_memDC, r.left, r.top, SRCCOPY);
}

void Renderer::FreeBuffers()
{
    if (m_memDC) {
        SelectObject(m_memDC, m_previousBitmap);
        DeleteDC(m_memDC);
        m_memDC = nullptr;
    }
    if (m_backBitmap) {
        DeleteObject(m_backBitmap);
        m_backBitmap = nullptr;
    }
    m_previousBitmap = nullptr;
    m_backBits = nullptr;
    m_canvasPixels = {};
    m_backgroundPixels = {};
    m_shadow16 = {};
    m_shadow24 = {};
    m_canvas = Canvas {};
    m_backgroundBuffer = Canvas {};
}
