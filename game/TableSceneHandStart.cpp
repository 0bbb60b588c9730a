// The table scene's start and end of a hand: the flip card on the deck and the day's count of
// hands.
#include "game/TableScene.h"

#include "engine/core/ImageEntity.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"

using namespace vinq::game;

namespace {

constexpr const char* BOUT_COUNT_SECTION = "BOUTCOUNT";
constexpr int FLIP_CARD_WIDTH = 49;
constexpr int FLIP_CARD_HEIGHT = 67;

} // namespace

void TableScene::ShowFlipCard()
{
    CardSprite* flip = m_flipCard;
    const int code = GetTableBlock()->info.nFirstCard;
    if (!flip || code < 0 || code >= CARD_COUNT)
        return;
    flip->smallFace = 1;
    flip->code = code;
    flip->owner = ViewToChair(2);
    flip->view = 2;
    flip->state = CARD_PLAYED;
    flip->rowCount = 1;
    flip->position = 0;
    flip->Update();
    ImageEntity* image = flip->GetImage();
    image->MoveTo(GetScreenWidth() / 2 - 27, GetScreenHeight() / 2 - 8);
    image->SetSize(FLIP_CARD_WIDTH, FLIP_CARD_HEIGHT);
    image->Show();
    image->Commit();
}

void TableScene::HideFlipCard()
{
    if (!m_flipCard)
        return;
    m_flipCard->state = CARD_HIDDEN;
    m_flipCard->Update();
}

CString TableScene::BoutCountKey(int userId, const SYSTEMTIME& date)
{
    CString key;
    key.Format("%dAt%d%02d%02d", userId, date.wYear, date.wMonth, date.wDay);
    return key;
}

int TableScene::CountHandOfDay()
{
    SYSTEMTIME today {};
    GetLocalTime(&today);
    const CString key = BoutCountKey(App().GetUserId(), today);
    const CString ini = App().GetIniPath();
    const int count = static_cast<int>(GetPrivateProfileInt(BOUT_COUNT_SECTION, key, 0, ini));
    CString value;
    value.Format("%d", count + 1);
    WritePrivateProfileString(BOUT_COUNT_SECTION, key, value, ini);
    return static_cast<int>(GetPrivateProfileInt(BOUT_COUNT_SECTION, key, 0, ini));
}
