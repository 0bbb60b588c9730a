// The table scene on the server's records that open and close a hand (211040, a StartInfo;
// 211080, a HandResult), started headless against the build's packs: the first byte picks the
// record and sets looking on, the rest is the body, in a buffer of exactly its size (so a read
// past it shows under ASan). The deal then runs to its end, or the result panel is shown and
// its flights run; afterwards every card, the flip card and the panel's rows hold values the
// table can draw, whatever levels, places, codes and counts the record carried.
#include "fuzz/support/FuzzScene.h"
#include "fuzz/support/FuzzScratch.h"
#include "tests/game/CardRecorders.h"
#include "tests/support/BuiltAssets.h"

#include "engine/core/EngineClock.h"
#include "game/CardSprite.h"
#include "game/ResultPanel.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/MessagePump.h"

#include <cstdint>
#include <memory>
#include <vector>

using vinq::fuzz::Require;

namespace {

constexpr int kOwnChair = 2;
constexpr int kFrames = 90;

class FuzzHandApp : public CStateCardApp {
public:
    GameBaseSystem* GetTableScene() override { return &scene; }
    TableScene scene;
};

struct World {
    World()
    {
        const std::string& folder = vinq::fuzz::FuzzScratch("fuzz-hand-records");
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, folder, { "skins" });
        PlatformSetProgramDirectory(folder);
        vinq::user::MessagePump::UseManualClock();
        EngineClock::ResetForTesting();
        vinq::user::SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
        app = std::make_unique<FuzzHandApp>();
        for (int chair = 0; chair < 4; ++chair)
            app->Seat(chair, 1000 + chair, "玩家");
        app->m_nUserId = 1002;
        app->m_nChairNo = kOwnChair;
        dc = vinq::fuzz::StartScene(app->scene, 1024, 768);
        // Seated at a table, as when the records come: its levels are set.
        app->scene.ClearTable();
    }
    ~World() { vinq::fuzz::StopScene(app->scene, dc); }

    void Frames()
    {
        TableScene& scene = app->scene;
        for (int i = 0; i < kFrames; ++i) {
            PlatformClock::Advance(40);
            scene.FrameDue();
            scene.GetObjectManager().RunApplies();
            scene.DispatchEvents();
        }
    }

    void Check() const
    {
        TableScene& scene = app->scene;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene.GetCard(i);
            Require(card->code >= -1 && card->code < CARD_COUNT);
            Require(card->owner >= -1 && card->owner < 4);
            Require(card->rowCount >= 0 && card->rowCount <= HAND_SLOTS + 1);
        }
        const CardSprite* flip = scene.GetFlipCard();
        Require(flip->code >= -1 && flip->code < CARD_COUNT);
        Require(flip->owner >= -1 && flip->owner < 4);
        const int level = app->GetTableData().GetCurrentLevel();
        Require(level >= 1 && level <= 13);
        int rows[4];
        scene.GetResultPanel()->GetRows(rows);
        for (int row : rows)
            Require(row >= 0 && row <= 4);
        Require(scene.GetResultPanel()->GetAState() >= 0 && scene.GetResultPanel()->GetAState() <= 3);
    }

    std::unique_ptr<FuzzHandApp> app;
    CDC* dc { nullptr };
};

} // namespace

extern "C" void VinqFuzzFinish() { vinq::fuzz::StopKeptWorld<World>(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = vinq::fuzz::KeptWorld<World>();
    if (size < 1)
        return 0;
    const int code = data[0] & 1 ? 211080 : 211040;
    world.app->m_bLookOn = (data[0] & 2) != 0;
    world.app->connection.sent.clear();
    const std::vector<uint8_t> body(data + 1, data + size);
    world.app->GetNotifyHandler()->DispatchNotification(code, body.empty() ? nullptr : body.data(),
        static_cast<int>(body.size()));
    world.Frames();
    world.Check();
    return 0;
}
