// The table scene on the server's table messages (notification 229500), started headless
// against the build's packs with a dealt hand: the first byte picks the code (19840323 to
// 19840346), the second sets looking on, whose turn it is, whether a trick is open and
// whether the declared data length is the next four bytes rather than the data's own; the
// rest is the data, in a buffer of exactly the body's size (so a read past it shows under
// ASan). From 240 on the first byte sends the rest as a notification of its own instead: a
// shown hand (229580), the partner's selection (19840344) or a chat line (211200). Bits 4 and
// 5 of the second byte put the hand in the tribute or the return phase. Afterwards every card
// is in a drawable state, the last play and the turn name chairs of the table, no card flies
// to a chair off the table, and nothing was sent for a chair outside 0..3.
#include "fuzz/support/FuzzScene.h"
#include "fuzz/support/FuzzScratch.h"
#include "tests/game/CardRecorders.h"
#include "tests/support/BuiltAssets.h"

#include "engine/core/EngineClock.h"
#include "engine/resources/ResourceManager.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "framework/GameRequests.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/MessagePump.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

using vinq::fuzz::Require;

namespace {

constexpr int kFirstCode = 19840323;
constexpr int kCodeCount = 24;
constexpr int kOwnChair = 1;
// The server's order to play or pass for a chair this turn.
constexpr int kOrderToAct = 19840331;
constexpr int kDirectCodes[] = { 229580, 19840344, 211200 };
constexpr int kDirectFirst = 240;

class FuzzTableApp : public CStateCardApp {
public:
    GameBaseSystem* GetTableScene() override { return &scene; }
    TableScene scene;
};

struct World {
    World()
    {
        const std::string& folder = vinq::fuzz::FuzzScratch("fuzz-table-message");
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, folder, { "skins" });
        PlatformSetProgramDirectory(folder);
        vinq::user::MessagePump::UseManualClock();
        EngineClock::ResetForTesting();
        vinq::user::SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
        app = new FuzzTableApp;
        for (int chair = 0; chair < 4; ++chair)
            app->Seat(chair, 1000 + chair, "玩家");
        app->m_nUserId = 1001;
        app->m_nChairNo = kOwnChair;
        // A re-fetch of the game data is answered, so the client never gives up on the table.
        app->connection.AnswerFor(vinq::framework::kRequestGameData).body.assign(16, 0);
        dc = vinq::fuzz::StartScene(app->scene, 1024, 768);
    }
    ~World() { vinq::fuzz::StopScene(app->scene, dc); }

    // A hand in play: 27 cards to each chair, the own ones face up.
    void Reset(int flags)
    {
        TableScene& scene = app->scene;
        app->m_bLookOn = flags & 1;
        app->connection.sent.clear();
        CCardTableData& data = app->GetTableData();
        TableSnapshot* table = data.GetSnapshot();
        data.SetState(flags & 16 ? TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE
                : flags & 32     ? TABLE_STATE_RUNNING | TABLE_STATE_RETURN
                                 : TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        table->info.nCurrentLevel = 4;
        table->info.nWaitSeconds = 90;
        data.SetActiveChair(flags & 2 ? kOwnChair : 2);
        table->nLastPlayChair = flags & 4 ? 2 : -1;
        table->lastPlay = CardCombination {};
        if (flags & 4) {
            table->lastPlay.nType = CARDTYPE_PAIR;
            table->lastPlay.nCount = 2;
            std::fill(std::begin(table->lastPlay.nCards), std::end(table->lastPlay.nCards), -1);
            table->lastPlay.nCards[0] = 5;
            table->lastPlay.nCards[1] = 18;
        }
        for (int i = 0; i < CARD_COUNT; ++i) {
            CardSprite* card = scene.GetCard(i);
            card->Reset();
            card->owner = i % 4;
            card->view = ChairToView(card->owner);
            card->state = vinq::game::CARD_IN_HAND;
            card->code = card->owner == kOwnChair ? i : -1;
            card->position = i / 4;
            card->rowCount = 27 + (card->owner == kOwnChair);
            card->Update();
        }
    }

    // code: the table message the input was.
    void Check(int inputCode) const
    {
        TableScene& scene = app->scene;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene.GetCard(i);
            Require(card->state >= vinq::game::CARD_IN_DECK && card->state <= vinq::game::CARD_HIDDEN);
            Require(card->code >= -1 && card->code < CARD_COUNT);
            Require(card->owner >= -1 && card->owner < 4);
            Require(card->position >= -1 && card->position < CARD_COUNT);
            Require(card->rowCount >= 0 && card->rowCount <= HAND_SLOTS + 1);
            Require(card->tributeTarget >= -1 && card->tributeTarget < 4);
        }
        const TableSnapshot* table = app->GetTableData().GetSnapshot();
        Require(table->nLastPlayChair >= -1 && table->nLastPlayChair < 4);
        Require(table->lastPlay.nCount >= 0 && table->lastPlay.nCount <= HAND_SLOTS);
        const int active = app->GetTableData().GetActiveChair();
        Require(active >= -1 && active < 4);
        // Whatever the scene sends names the own chair only: an answer, or its own pass; or, on
        // the server's order to act for a chair, that chair's play or pass, never a looker's.
        for (const auto& sent : app->connection.sent) {
            if (sent.code != 229510 || sent.body.size() < 20)
                continue;
            int32_t code = 0;
            std::memcpy(&code, sent.body.data() + 8, 4);
            if (inputCode == kOrderToAct && (code == 19840338 || code == 19840339)) {
                Require(!app->IsLookOn());
                int32_t chair = -1;
                const size_t at = code == 19840338 ? 20 + 12 : 20 + 8;
                Require(sent.body.size() >= at + 4);
                std::memcpy(&chair, sent.body.data() + at, 4);
                Require(chair >= 0 && chair < 4);
            } else if (code == 19840339) {
                int32_t chair = -1;
                Require(sent.body.size() >= 32);
                std::memcpy(&chair, sent.body.data() + 28, 4);
                Require(chair == kOwnChair && !app->IsLookOn());
            } else if (code == 19840345) {
                // The tribute step shown at this table, a player's word only.
                Require(!app->IsLookOn());
            } else if (code == 19840343) {
                int32_t chair = -1;
                Require(sent.body.size() >= 24);
                std::memcpy(&chair, sent.body.data() + 20, 4);
                Require(chair == kOwnChair && !app->IsLookOn());
            } else {
                Require(code == 19840330 || code == 19840344);
            }
        }
    }

    FuzzTableApp* app { nullptr };
    CDC* dc { nullptr };
};

} // namespace

extern "C" void VinqFuzzFinish() { vinq::fuzz::StopKeptWorld<World>(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = vinq::fuzz::KeptWorld<World>();
    if (size < 2)
        return 0;
    if (data[0] >= kDirectFirst) {
        const int notification = kDirectCodes[data[0] % std::size(kDirectCodes)];
        std::vector<uint8_t> body(data + 2, data + size);
        world.Reset(data[1]);
        world.app->GetNotifyHandler()->DispatchNotification(
            notification, body.empty() ? nullptr : body.data(), static_cast<int>(body.size()));
        world.Check(0);
        return 0;
    }
    const int code = kFirstCode + data[0] % kCodeCount;
    const int flags = data[1];
    size_t at = 2;
    int32_t declared = -1;
    if ((flags & 8) && size >= 6) {
        std::memcpy(&declared, data + 2, 4);
        at = 6;
    }
    const size_t length = size - at;
    std::vector<uint8_t> body(20 + length);
    std::memcpy(body.data() + 8, &code, 4);
    const int32_t dataLength = declared >= 0 || (flags & 8) ? declared : static_cast<int32_t>(length);
    std::memcpy(body.data() + 16, &dataLength, 4);
    if (length)
        std::memcpy(body.data() + 20, data + at, length);
    world.Reset(flags);
    world.app->GetNotifyHandler()->DispatchNotification(229500, body.data(), static_cast<int>(body.size()));
    world.Check(code);
    return 0;
}
