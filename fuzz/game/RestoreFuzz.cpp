// The table restored from game data as the server would send it: the input is copied over the
// table data from its start for at most the block's size (a short reply leaves the rest
// zero), then the headless table scene restores from it. Afterwards every card must be in a
// state the sprites can draw: a known state, a code of the two packs or hidden, a seat or
// none, and a place in a row. The scene is started once, against the build's packs. The
// corpus grew from the blocks `vinq-snapshots` writes (a hand in each phase, for each kind of
// viewer), minimised with afl-cmin.
#include "fuzz/support/FuzzScene.h"
#include "fuzz/support/FuzzScratch.h"
#include "tests/game/CardRecorders.h"
#include "tests/support/BuiltAssets.h"

#include "engine/core/EngineClock.h"
#include "engine/core/ImageEntity.h"
#include "engine/resources/ResourceManager.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/TableScene.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace vinq::game;
using vinq::fuzz::Require;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Table {
    Table()
    {
        // Before the application object: its engine system takes the program folder at once.
        const std::string& folder = vinq::fuzz::FuzzScratch("fuzz-restore");
        PlatformSetProgramDirectory(folder);
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, folder, { "skins" });
        PlatformClock::UseManual();
        EngineClock::ResetForTesting();
        // A resource the table cannot find is a fault of the build, not of the input.
        ResourceManager::SetMessageBoxHook([](const char*) { Require(false); });
        app = new CStateCardApp;
        app->m_nChairNo = 1;
        scene = static_cast<TableScene*>(app->GetTableScene());
        dc = vinq::fuzz::StartScene(*scene, kWidth, kHeight);
    }
    // When the replay ends, as the host view would stop it.
    ~Table()
    {
        vinq::fuzz::StopScene(*scene, dc);
        delete app;
    }

    void Check() const
    {
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            Require(card && card->GetImage());
            Require(card->state >= CARD_IN_DECK && card->state <= CARD_HIDDEN);
            Require(card->code >= -1 && card->code < CARD_COUNT);
            Require(card->owner >= -1 && card->owner < 4);
            Require(card->view == (card->owner < 0 ? -1 : (card->owner - app->GetChairNo() + 4) % 4));
            Require(card->position >= 0 && card->position <= CARD_COUNT);
            // The own row has one place more than cards.
            Require(card->rowCount >= 0 && card->rowCount <= HAND_SLOTS + 1);
            Require(card->owner >= 0 || card->state == CARD_IN_DECK);
        }
        int inHand[4] {};
        for (int i = 0; i < CARD_COUNT; ++i)
            if (scene->GetCard(i)->state == CARD_IN_HAND)
                Require(++inHand[scene->GetCard(i)->owner] <= HAND_SLOTS);
        const int level = scene->GetCurrentLevel();
        Require(level >= 1 && level <= 13);
    }

    CDC* dc { nullptr };
    CStateCardApp* app;
    TableScene* scene;
};

} // namespace

extern "C" void VinqFuzzFinish() { vinq::fuzz::StopKeptWorld<Table>(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Table& table = vinq::fuzz::KeptWorld<Table>();
    BYTE* block = table.app->GetTableData().GetBuffer();
    const size_t whole = static_cast<size_t>(CCardTableData::GetBufferSize());
    std::memset(block, 0, whole);
    std::memcpy(block, data, std::min(size, whole));
    table.scene->RestoreTable();
    table.Check();
    return 0;
}
