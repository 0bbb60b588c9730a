#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
// Last: GDI's DrawState function would hide the engine's DrawState record above.
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"

using namespace vinq::gfx;

namespace {

struct Target {
    HDC dc { CreateCompatibleDC(nullptr) };
    HBITMAP bitmap;
    HGDIOBJ old;
    Target(int w, int h)
        : bitmap(CreateCompatibleBitmap(dc, w, h))
        , old(SelectObject(dc, bitmap))
    {
    }
    ~Target()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    CDC* Cdc() const { return CDC::FromHandle(dc); }
};

} // namespace

TEST(RendererScreen, TargetOfAnotherSizeRebuildsTheBuffers)
{
    Target first(100, 100), other(120, 80);
    Renderer r(ResourceManager::Instance());
    r.InitScreen(first.Cdc(), 100, 100);
    r.InvalidateAll();
    ASSERT_EQ(r.Compose(1, other.Cdc()), 0);
    ViewRect v;
    r.GetView(&v);
    EXPECT_EQ(v.width, 120);
    EXPECT_EQ(v.height, 80);
    EXPECT_EQ(r.GetCanvas().width, 120);
    r.FreeBuffers();
}

TEST(RendererScreen, ModeOneTakesTheTargetsPixelsAsBackground)
{
    Target t(16, 8);
    RECT all { 0, 0, 16, 8 };
    FillSolidRect(t.dc, &all, RGB(10, 20, 30));
    Renderer r(ResourceManager::Instance());
    r.InitScreen(t.Cdc(), 16, 8);
    r.SetBackgroundMode(BACKGROUND_READ_TARGET);
    r.SetDrawToTarget(1);
    r.InvalidateAll();
    ASSERT_EQ(r.Compose(1, t.Cdc()), 0);
    EXPECT_EQ(r.GetCanvas().pixels[5] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(GetPixel(t.dc, 3, 3), RGB(10, 20, 30));
    r.FreeBuffers();
}
