// The table scene's voices and speech bubbles: the quick-phrase panel and its phrases, the
// bubbles beside the seats, the chat voices and the spoken names of plays and passes.
#include "game/TableScene.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/ImageButton.h"
#include "framework/BodyReader.h"
#include "game/CardApp.h"
#include "game/ChatBubble.h"
#include "game/Chairs.h"
#include "game/QuickPhrasePanel.h"
#include "game/VoiceNames.h"
#include "net/NetLog.h"
#include "platform/base/Clock.h"

using namespace vinq::game;

namespace {

// The chat record: the speaker at 0, the kind at 8 (8: a player's line), the line from 36 to
// the end of the body.
constexpr int CHAT_USER_OFFSET = 0;
constexpr int CHAT_KIND_OFFSET = 8;
constexpr int CHAT_KIND_PLAYER_LINE = 8;
constexpr int CHAT_TEXT_OFFSET = 36;
// The play record: the chair at 12, the combination's type at 48, count at 60, first card at 64.
constexpr int PLAY_CHAIR_OFFSET = 12;
constexpr int PLAY_TYPE_OFFSET = 48;
constexpr int PLAY_COUNT_OFFSET = 60;
constexpr int PLAY_FIRST_CARD_OFFSET = 64;

int IntAt(const BYTE* record, int offset)
{
    int32_t value;
    // Copied bytewise because the offset need not be aligned for an int within the record. There
    // is no length check: the caller must supply a record that reaches four bytes past the offset,
    // which is 68 bytes for the play record's first card.
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

} // namespace

int TableScene::IsFemaleChair(int chair) const
{
    // An invalid chair counts as not female, and GetSeat is not reached with it.
    return IsChair(chair) && App().GetSeat(chair)->bFemale != 0;
}

void TableScene::ShowVoiceButton(int on)
{
    ImageButton* voice = m_buttons[BUTTON_VOICE];
    if (!App().GetGameVariant() || !voice)
        return;
    if (on) {
        voice->Show();
        return;
    }
    voice->Hide();
    // ToggleQuickPhrasePanel disables the button while the panel is open. Enabling it here, along
    // with hiding the panel, lets the button be clicked again when it is next shown.
    voice->SetEnabled(1);
    if (m_quickPhrasePanel)
        m_quickPhrasePanel->Hide();
}

void TableScene::ToggleQuickPhrasePanel()
{
    ImageButton* voice = m_buttons[BUTTON_VOICE];
    if (m_quickPhrasePanel) {
        if (m_quickPhrasePanel->IsVisible()) {
            m_quickPhrasePanel->Hide();
            return;
        }
    } else {
        // The panel is made on first use at the last stored place, handed to the object manager
        // and from then on only shown and hidden.
        m_quickPhrasePanel = new QuickPhrasePanel(this, App().GetGameVariant(), m_quickPhrasePlace.x, m_quickPhrasePlace.y);
        GetObjectManager().AddOwnedObject(m_quickPhrasePanel);
    }
    m_quickPhrasePanel->Show();
    NetLogPrint("quick-phrase panel shown");
    if (voice)
        voice->SetEnabled(0);
}

void TableScene::HideQuickPhrasePanel()
{
    // The view calls this on every left button release, so with no open panel it must leave the
    // button's enabled state alone.
    if (!m_quickPhrasePanel || !m_quickPhrasePanel->IsVisible())
        return;
    m_quickPhrasePanel->Hide();
    if (ImageButton* voice = m_buttons[BUTTON_VOICE])
        voice->SetEnabled(1);
}

void TableScene::PlaceQuickPhrasePanel(int x1, int y1, int x2, int y2)
{
    (void)y1;
    (void)x2;
    // The anchor is the lower left corner of the rectangle. It is stored even without a panel, so
    // that one created later opens in the right place.
    m_quickPhrasePlace = POINT { x1, y2 };
    if (m_quickPhrasePanel)
        m_quickPhrasePanel->MoveTo(x1, y2);
}

void TableScene::PlaceChatBubbles(const RECT* rects)
{
    // The array must hold four rectangles in the order of m_chatBubbles. Each lower left corner is
    // kept for bubbles that have not been created yet.
    for (int d = 0; d < 4; ++d) {
        m_bubblePlaces[d] = POINT { rects[d].left, rects[d].bottom };
        if (m_chatBubbles[d])
            m_chatBubbles[d]->MoveTo(rects[d].left, rects[d].bottom);
    }
}

void TableScene::SendQuickPhrase(int index)
{
    const int64_t now = PlatformTime();
    // The clock must have advanced by at least 2 since the last phrase sent: a difference of 0 or
    // 1 is refused, and so is a negative one after the clock was set back. A refused try does not
    // restart the wait, because the time is stored only below.
    if (index < 0 || index >= static_cast<int>(m_quickPhrases.size()) || now - m_lastQuickPhrase <= 1)
        return;
    m_lastQuickPhrase = now;
    App().GetConnection()->SendChatPhrase(m_quickPhrases[index]);
}

void TableScene::OnChatMessage(const BYTE* pData, int nLength)
{
    vinq::framework::BodyReader body(pData, nLength);
    // The fixed part of 36 bytes must be there before any field is read. A body of exactly 36
    // bytes passes and gives an empty line.
    if (!HasTable() || !body.Has(0, CHAT_TEXT_OFFSET) || body.Int(CHAT_KIND_OFFSET) != CHAT_KIND_PLAYER_LINE)
        return;
    CCardApp& app = App();
    const int userId = body.Int(CHAT_USER_OFFSET);
    const PlayerRecord* speaker = userId != 0 ? app.FindPlayer(userId) : nullptr;
    if (!speaker)
        return;
    const CString line = body.Text(CHAT_TEXT_OFFSET, body.Length() - CHAT_TEXT_OFFSET);
    // Both stay -1 for a known player who has no seat. He gets no bubble, but his line is still
    // given a voice below.
    int view = -1, speakerChair = -1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        if (app.GetSeatUserId(chair) == userId) {
            view = ChairToView(chair);
            speakerChair = chair;
        }
    if (view >= 0) {
        // Turns the view seat into the bubble order of CTableView::BubbleRectFor: seats 1, 2, 3
        // and 0 become bubbles 0, 1, 2 and 3. Both places must change together.
        const int d = (view + 3) % 4;
        if (!m_chatBubbles[d]) {
            m_chatBubbles[d] = new ChatBubble(this);
            GetObjectManager().AddOwnedObject(m_chatBubbles[d]);
        }
        // The text points into line and is not a copy, so line has to live until the calls below
        // are done.
        const char* text = BubbleText(line);
        m_chatBubbles[d]->ShowText(d, text, m_bubblePlaces[d].x, m_bubblePlaces[d].y);
        NetLogPrint("bubble %d shows the line of chair %d: %s", d, speakerChair, text);
    }
    // The whole line is matched, not just the bubble's part. A woman's third phrase becomes
    // "female_chat_3", and PlayChatVoice makes "wh_female_chat_3" of it in the WH game.
    if (app.GetSettings().nFangYan != 1)
        PlayChatVoice(ChatVoiceName(m_quickPhrases, line, speaker->bFemale).c_str());
}

void TableScene::OnBubbleHideDue(int d)
{
    if (ChatBubble* bubble = GetChatBubble(d))
        bubble->OnHideDue();
}

void TableScene::PlayChatVoice(const char* name)
{
    const std::string file = DialectVoiceFile(App().GetGameVariant(), App().GetSettings().nFangYan, name ? name : "");
    if (!file.empty())
        PlaySoundFile(file.c_str());
}

void TableScene::PlayCombinationVoice(int opensTrick, const BYTE* record)
{
    const int fangYan = App().GetSettings().nFangYan;
    // With setting 1 a play makes no sound here at all, not even the plain throw, whereas
    // PlayPassVoice falls back to a plain sound.
    if (!record || fangYan == 1)
        return;
    const int chair = IntAt(record, PLAY_CHAIR_OFFSET);
    if (!IsChair(chair))
        return;
    // The random number is drawn here and passed in, which keeps the naming function free of
    // state. An empty result means that the play has no spoken name.
    const std::string name = CombinationVoiceName(IntAt(record, PLAY_TYPE_OFFSET), IntAt(record, PLAY_COUNT_OFFSET),
        IntAt(record, PLAY_FIRST_CARD_OFFSET), opensTrick, IsFemaleChair(chair), fangYan, rand());
    if (name.empty()) {
        PlaySoundFile("Snd_Throw");
        return;
    }
    PlayChatVoice(name.c_str());
}

void TableScene::PlayPassVoice(int chair)
{
    // A game without a variant has no dialect files, so PlayChatVoice would be silent there; the
    // plain pass sound takes its place.
    if (!App().GetGameVariant() || App().GetSettings().nFangYan == 1) {
        PlaySoundFile("Snd_Pass");
        return;
    }
    PlayChatVoice(PassVoiceName(IsFemaleChair(chair), rand()).c_str());
}
