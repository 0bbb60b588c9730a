// Moments of the table around the play, composed against the build's packs and saved in game/
// below the test scratch root for a person to look at whenever the layout changes: the speech
// bubbles with the open quick-phrase panel (phrase-bubble.png). Checked on what matters: each
// piece covers the table where it stands.
#include <gtest/gtest.h>

#include "engine/core/CanvasEntity.h"
#include "game/ChatBubble.h"
#include "game/QuickPhrasePanel.h"
#include "game/TableView.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/TableTestSupport.h"
#include "tests/support/SavePng.h"

using namespace vinq::game;

namespace {

class TableMoments : public TableSceneTest {
protected:
    static constexpr int kW = 1280;
    static constexpr int kH = 800;

    void StartSeated(int gameId)
    {
        theApp.m_room.nGameId = gameId;
        const char* names[] = { "我自己", "下家", "对家", "上家" };
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, names[chair], chair == 2);
        theApp.scene = scene.get();
        Start(kW, kH);
        RECT bubbles[TABLE_BUBBLE_COUNT];
        for (int d = 0; d < TABLE_BUBBLE_COUNT; ++d)
            bubbles[d] = CTableView::BubbleRectFor(d, kW, kH);
        scene->PlaceChatBubbles(bubbles);
        const RECT panel = CTableView::QuickPhraseRectFor(kW, kH);
        scene->PlaceQuickPhrasePanel(panel.left, panel.top, panel.right, panel.bottom);
    }
    void Chat(int userId, const std::string& text)
    {
        Bytes body(36, 0);
        PutInt(body, 0, userId);
        PutInt(body, 8, 8);
        body.insert(body.end(), text.begin(), text.end());
        scene->OnChatMessage(body.data(), static_cast<int>(body.size()));
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * kW + x]; }
};

TEST_F(TableMoments, SpeechBubblesAndTheQuickPhrasePanel)
{
    StartSeated(GAME_VARIANT_WH);
    const std::vector<uint32_t> plain = ComposeTable(*scene, kW, kH);
    const std::vector<const char*>& phrases = scene->GetQuickPhrases();
    for (int chair = 0; chair < 4; ++chair)
        Chat(100 + chair, phrases[chair * 2]);
    scene->OnGameEvent(ID_VOICE, nullptr, 0);
    Frames(2);
    const std::vector<uint32_t> shown = ComposeTable(*scene, kW, kH);
    EXPECT_TRUE(SavePng(GameShotFolder() + "/phrase-bubble.png", shown, kW, kH));
    for (int d = 0; d < 4; ++d) {
        const Entity* bubble = scene->FindEntity(scene->GetChatBubble(d)->GetEntityId());
        ASSERT_NE(bubble, nullptr);
        int changed = 0;
        for (int y = bubble->GetTop() + 5; y < bubble->GetBottom() - 5; y += 7)
            for (int x = bubble->GetLeft() + 5; x < bubble->GetRight() - 5 && x < kW; x += 7)
                changed += At(shown, x, y) != At(plain, x, y);
        EXPECT_GT(changed, 50) << "bubble " << d;
    }
    const Entity* panel = scene->FindEntity(scene->GetQuickPhrasePanel()->GetEntityId());
    EXPECT_NE(At(shown, panel->GetX(), panel->GetY()), At(plain, panel->GetX(), panel->GetY()));
}

} // namespace
