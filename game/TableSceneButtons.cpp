// The table scene's buttons of its own: start, change table, see cards and music, and the rule
// that decides whether the play and tribute buttons may be pressed.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameChatView.h"
#include "game/CardApp.h"
#include "game/CardConnection.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/SeatPanel.h"
#include "platform/media/SystemSound.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/WinUser.h"
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

namespace {

bool KnownCode(int code) { return static_cast<unsigned>(code) < static_cast<unsigned>(CARD_COUNT); }

// The highest level value a returned card may have.
constexpr int RETURN_TRIBUTE_MOST_VALUE = 9;

// The change-table button stands this far above the bottom once the player is ready.
constexpr int CHANGE_TABLE_READY_RISE = 145;

constexpr int SEE_CARDS_SOUND = 29010;
// A looker may ask again once the button is back.
constexpr int SEE_CARDS_PAUSE_MS = 15000;
constexpr int SEE_CARDS_LINE_COLOUR = 2906200;

} // namespace

void TableScene::UpdatePlayButton()
{
    // The window's mouse reaches here before the scene has made its cards.
    if (IsLookingOn() || !HasTable())
        return;
    int selected[HAND_SLOTS];
    const int n = CollectSelectedInCardOrder(selected);
    m_selectedCount = n;

    ImageButton* play = m_buttons[BUTTON_PLAY];
    ImageButton* giveBack = m_buttons[BUTTON_RETURN_TRIBUTE];
    ImageButton* pay = m_buttons[BUTTON_PAY_TRIBUTE];
    for (ImageButton* button : { play, giveBack, pay })
        if (button)
            button->SetEnabled(0);
    if (n == 0)
        return;

    const int state = GetTableState();
    const int level = GetCurrentLevel();
    if ((state & TABLE_STATE_RETURN) && IsButtonVisible(BUTTON_RETURN_TRIBUTE)) {
        if (n > 1 || CardLevelValue(selected[0], level) > RETURN_TRIBUTE_MOST_VALUE)
            return;
        giveBack->SetEnabled(1);
    }

    if (!(state & TABLE_STATE_TRIBUTE)) {
        UpdateArrangeButtons(1);
        CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
        rules.SetCurrentLevel(level);
        CombinationList list {};
        // The server refuses a wild card standing beside a joker, whatever it would make.
        if (ContainsWildCard(selected, n, level) && HasJoker(selected, n))
            return;
        if (!rules.FindCombinations(selected, &list, CARDTYPE_ALL))
            return;
        const int32_t* last = GetLastPlay();
        if (*last == -1)
            rules.KeepStrongest(&list);
        else if (!rules.KeepStrongestBeating(&GetTableData()->GetPlayArea()->lastPlay, &list))
            return;
        if (play)
            play->SetEnabled(1);
        return;
    }

    if (!IsButtonVisible(BUTTON_PAY_TRIBUTE) || n != 1 || IsLevelHeart(selected[0]))
        return;
    const int value = CardLevelValue(selected[0], level);
    for (const CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !KnownCode(card->code))
            continue;
        if (!IsLevelHeart(card->code) && CardLevelValue(card->code, level) > value)
            return;
    }
    pay->SetEnabled(1);
}

void TableScene::OnStartClicked()
{
    StopOwnCountdown();
    StopReadyCountdown();
    if (IsLookingOn())
        return;
    for (SeatPanel* panel : m_seatPanels)
        if (panel)
            panel->SetNameNumber(0);
    CString error;
    if (!App().GetConnection()->SendStartGame(error)) {
        // The box runs its own loop inside this tick; the table is closed once it is answered.
        AfxMessageBox(error, MB_ICONINFORMATION);
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            main->PostMessage(WM_CLOSE);
        return;
    }
    PlaceButton(BUTTON_CHANGE_TABLE, GetScreenWidth() / 2, GetScreenHeight() - CHANGE_TABLE_READY_RISE);
    if (ImageButton* start = m_buttons[BUTTON_START])
        start->Hide();
    SetReady(OwnChair());
}

void TableScene::OnChangeTableClicked()
{
    CCardApp& app = App();
    if (!app.IsRandomTableRoom() || !app.IsTableChangeAllowed() || app.IsTableRequestRoom())
        return;
    CString error;
    if (!app.GetConnection()->ChangeTable(error))
        return;
    // Chair 0's mark, whichever chair this player holds.
    if (SeatPanel* panel = m_seatPanels[0])
        panel->HideReady();
    LayoutStartButtons();
}

void TableScene::OnSeeCardsClicked()
{
    if (!IsLookingOn() || !IsGameRunning())
        return;
    CCardApp& app = App();
    app.PlayGameSound(SEE_CARDS_SOUND, SND_ASYNC);
    if (ImageButton* seeCards = m_buttons[BUTTON_SEE_CARDS]) {
        seeCards->Hide();
        ApplyShowHide(seeCards->GetImageEntity(), 1, 0, SEE_CARDS_PAUSE_MS, 0, nullptr, 0);
    }
    app.GetConnection()->SendLookRequest();
    CString line;
    line.Format(" <c=%d>请求%s给我看牌\r\n", SEE_CARDS_LINE_COLOUR, static_cast<LPCSTR>(app.GetSeatFullName(OwnChair())));
    AppendChatLine(line);
}

void TableScene::ToggleMusic()
{
    SoundPlayer& sound = GetObjectManager().GetSoundPlayer();
    GameSettings settings = App().GetSettings();
    if (sound.IsMusicOpen() && sound.IsMusicPlaying()) {
        sound.CloseMusic();
        settings.nMusic = 0;
    } else {
        sound.OpenMusic("default.mid");
        sound.PlayMusic();
        settings.nMusic = 1;
    }
    App().SetSettings(settings);
}

void TableScene::UnmarkOnTablePress(const InputState* pointer)
{
    if (pointer && pointer->hoveredEntityId != 0)
        return;
    for (CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !card->marked)
            continue;
        card->marked = 0;
        card->Update();
    }
}

void TableScene::EnableChangeTable()
{
    if (ImageButton* change = m_buttons[BUTTON_CHANGE_TABLE])
        change->SetEnabled(1);
}

void TableScene::SpinControl(Control* control)
{
    if (control)
        control->RotateBy(rand() % 360);
}
