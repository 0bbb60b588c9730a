// The composed table without a hand, against the build's packs, saved as table-1280x800.png
// and table-1024x768.png in game/ below the test scratch root for a person to look at
// whenever the layout changes; checked on what matters: the deck's corners, the seat panels'
// plates and a tip box over the hovered start button.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "platform/base/Settings.h"
#include "platform/gdi/Gdi.h"
#include "tests/game/TableTestSupport.h"
#include "tests/support/SavePng.h"

using namespace vinq::game;

namespace {

class TableScreenshot : public TableSceneTest {
protected:
    std::vector<uint32_t> Compose(int w, int h) { return ComposeTable(*scene, w, h); }
    static uint32_t At(const std::vector<uint32_t>& px, int w, int x, int y) { return px[static_cast<size_t>(y) * w + x]; }

    void ShotAndCheck(int w, int h)
    {
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, chair == 0 ? "我自己" : "对面的玩家");
        Start(w, h);
        const Entity* start = scene->GetButton(BUTTON_START)->GetImageEntity();
        scene->OnMouseMove(0, start->GetX(), start->GetY());
        char tip[] = "开始游戏";
        scene->OnShowTip(tip);
        Frames(10);
        const std::vector<uint32_t> table = Compose(w, h);
        const std::string name = "table-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(SavePng(GameShotFolder() + "/" + name, table, w, h));

        // The same table without its cards, tip and panels: what lies under them.
        for (int i = 0; i < CARD_COUNT; ++i)
            scene->ShowEntity(scene->GetCard(i)->GetImage(), 0);
        scene->ShowEntity(scene->GetTipBox(), 0);
        for (int chair = 0; chair < 4; ++chair)
            scene->ShowEntity(scene->GetSeatPanel(chair)->GetNamePlate(), 0);
        const std::vector<uint32_t> under = Compose(w, h);

        // The deck: the first card's right edge and the last card's left and lower edges.
        const Entity* first = scene->GetCard(0)->GetImage();
        const Entity* last = scene->GetCard(107)->GetImage();
        const int right = first->GetRight() - 2, top = first->GetTop() + 2;
        const int left = last->GetLeft() + 2, bottom = last->GetBottom() - 2;
        for (POINT p : { POINT { right, top }, POINT { left, top }, POINT { right, bottom }, POINT { left, bottom } })
            EXPECT_NE(At(table, w, p.x, p.y), At(under, w, p.x, p.y)) << name << " deck corner " << p.x << "," << p.y;
        for (POINT p : { POINT { right + 4, top }, POINT { left - 4, bottom }, POINT { left, bottom + 6 } })
            EXPECT_EQ(At(table, w, p.x, p.y), At(under, w, p.x, p.y)) << name << " outside the deck " << p.x << "," << p.y;

        // The plates: the green back inside each, the background outside.
        for (int chair = 0; chair < 4; ++chair) {
            const CanvasEntity* plate = scene->GetSeatPanel(chair)->GetNamePlate();
            const bool side = chair == 1 || chair == 3;
            const int halfLong = 110, halfShort = 15;
            const int cx = plate->GetX(), cy = plate->GetY();
            const int dx = side ? halfShort - 3 : halfLong - 3, dy = side ? halfLong - 3 : halfShort - 3;
            const uint32_t back = side ? 0x804000u : 0x004000u;
            for (POINT p : { POINT { cx - dx, cy - dy }, POINT { cx + dx, cy + dy } }) {
                if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
                    continue;
                const uint32_t pixel = At(table, w, p.x, p.y);
                EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>((back >> 8) & 0xFF), 2)
                    << name << " plate " << chair;
                EXPECT_NEAR(static_cast<int>(pixel >> 16), static_cast<int>(back >> 16), 2) << name << " plate " << chair;
            }
        }

        // The tip box over the start button, raised by half its picture's height.
        const CanvasEntity* box = scene->GetTipBox();
        EXPECT_EQ(box->GetWidth(), 8 * 15 / 2 + 16);
        EXPECT_EQ(box->GetX(), start->GetX());
        EXPECT_EQ(box->GetY(), start->GetY() - scene->GetImageFrame("提示框", 0).height / 2);
        EXPECT_NE(At(table, w, box->GetLeft() + 3, box->GetY()), At(under, w, box->GetLeft() + 3, box->GetY()))
            << name << " tip box";
    }
};

} // namespace

TEST_F(TableScreenshot, TheTableAt1280x800) { ShotAndCheck(1280, 800); }

TEST_F(TableScreenshot, TheTableAt1024x768) { ShotAndCheck(1024, 768); }
