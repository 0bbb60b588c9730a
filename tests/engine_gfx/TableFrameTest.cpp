#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/Renderer.h"
#include "engine/resources/TextRenderer.h"
#include "tests/engine_gfx/TableFrame.h"
#include "tests/support/SavePng.h"
#include "tests/support/ScratchFolder.h"
// Last: GDI's DrawState function would hide the engine's DrawState record above.
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDC.h"

namespace {

// The screen: a memory DC with a 32-bit bitmap of the table's size.
struct Screen {
    HDC dc { CreateCompatibleDC(nullptr) };
    HBITMAP bitmap { CreateCompatibleBitmap(dc, TableFrame::kWidth, TableFrame::kHeight) };
    HGDIOBJ old { SelectObject(dc, bitmap) };
    ~Screen()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> px(static_cast<size_t>(TableFrame::kWidth) * TableFrame::kHeight);
        GetBitmapBits(bitmap, static_cast<LONG>(px.size() * 4), px.data());
        return px;
    }
};

uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * TableFrame::kWidth + x]; }

// The felt stretched over the view: screen (x, y) shows felt pixel (51 x >> 10, 81 y >> 10).
uint32_t Felt(int x, int y)
{
    int fx = (51 * x) >> 10, fy = (81 * y) >> 10;
    return 0xFF000000u | ((40 + fy / 2) << 8) | (20 + fx / 4) | ((10 + fy / 8) << 16);
}

} // namespace

TEST(TableFrame, ComposesPresentsAndRedrawsOnlyTheMovedCard)
{
    ResourceManager::Instance()->AddRef();
    {
        Screen screen;
        CDC* target = CDC::FromHandle(screen.dc);
        Renderer renderer(ResourceManager::Instance());
        renderer.InitScreen(target, TableFrame::kWidth, TableFrame::kHeight);
        renderer.SetDrawPreset(1);
        renderer.SetDrawToTarget(0);
        TextRenderer text;
        text.Init();
        TableFrame frame(&renderer, &text);
        ASSERT_EQ(renderer.Compose(1000, target), 0);
        std::vector<uint32_t> px = screen.Pixels();

        // The hand's first and last cards: border, face, pip, and the felt just outside.
        EXPECT_EQ(At(px, 230, 700), TableFrame::kBorder);
        EXPECT_EQ(At(px, 229, 700), Felt(229, 700));
        EXPECT_EQ(At(px, 240, 750), TableFrame::kFace);
        EXPECT_EQ(At(px, 235, 700), 0xFFC81E1Eu);
        EXPECT_EQ(At(px, 1080, 700), TableFrame::kBorder);
        EXPECT_EQ(At(px, 1081, 700), Felt(1081, 700));
        EXPECT_EQ(At(px, 1050, 679), Felt(1050, 679));

        // A seat panel: white ink written twice at full weight ((255 x 255) >> 8, then the
        // buffer's own blend, (254 x 255) >> 8), and the panel colour blended once.
        RECT cell = frame.TextCell(0);
        int ink = 0, other = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                uint32_t p = At(px, x, y);
                ink += p == 0xFFFDFDFDu;
                other += p != 0xFFFDFDFDu && p != 0xFF1D395Eu && (p & 0xFF) < 0x5E;
            }
        EXPECT_GT(ink, 30);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(At(px, cell.left - 2, cell.top - 2), 0xFF1D395Eu);

        ScratchFolder scratch;
        EXPECT_TRUE(SavePng(scratch / "table-frame.png", px, TableFrame::kWidth, TableFrame::kHeight));

        // One card raised: only its old and new area are presented; the rest of the screen keeps
        // what it had, even a pixel the renderer never drew.
        SetPixel(screen.dc, 10, 10, RGB(0x12, 0x34, 0x56));
        EXPECT_EQ(renderer.Compose(1016, target), -1);
        frame.MoveCard(5, -20);
        ASSERT_EQ(renderer.Compose(1033, target), 0);
        ASSERT_EQ(renderer.GetRectList().size(), 1u);
        const RECT& r = renderer.GetRectList()[0];
        EXPECT_EQ(r.left, 380);
        EXPECT_EQ(r.top, 660);
        EXPECT_EQ(r.right, 451);
        EXPECT_EQ(r.bottom, 776);
        std::vector<uint32_t> after = screen.Pixels();
        EXPECT_EQ(At(after, 10, 10) & 0xFFFFFF, 0x123456u);
        EXPECT_EQ(At(after, 385, 660), TableFrame::kBorder);
        EXPECT_EQ(At(after, 385, 659), Felt(385, 659));
        EXPECT_EQ(At(after, 385, 770), TableFrame::kFace);
        size_t changedOutside = 0;
        for (int y = 0; y < TableFrame::kHeight; ++y)
            for (int x = 0; x < TableFrame::kWidth; ++x)
                if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom) && !(x == 10 && y == 10))
                    changedOutside += At(after, x, y) != At(px, x, y);
        EXPECT_EQ(changedOutside, 0u);
        EXPECT_TRUE(SavePng(scratch / "table-frame-moved.png", after, TableFrame::kWidth, TableFrame::kHeight));
        renderer.FreeBuffers();
    }
    ResourceManager::Instance()->Release();
}
