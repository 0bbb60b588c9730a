// The table scene's daily sign-in: the reward button and its shine, the five-day panel with its
// animations and failure box, the request addresses, and the worker's replies applied on the UI
// thread; and the layout's places of the member features.
#include "game/TableScene.h"

#include "engine/core/ApplyKinds.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameHelpers.h"
#include "framework/GamePaths.h"
#include "game/CardApp.h"
#include "game/CheckInDayCell.h"
#include "game/CheckInUrl.h"
#include "net/NetLog.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr int SHINE_Z = 10000;
// Layers stack in a fixed order: the panel at 20000, its opening and closing animations at 20001,
// the failure box at 20002 and that box's close button at 20003. Keep the gaps when changing one
// of them.
constexpr int PANEL_Z = 20000;
constexpr int FAILURE_Z = 20002;
constexpr int PANEL_LINK = 0x1C06F;
constexpr uint32_t BUTTON_DRAW_FLAGS = 4;
constexpr int CELL_COUNT = 5;
// Offsets of the cells from the panel's own x, 104 apart: -253 + 104 = -149, then -45, 59 and 163.
constexpr int CELL_DX[CELL_COUNT] = { -253, -149, -45, 59, 163 };
constexpr int CELL_DY = 20;
constexpr unsigned ANIMATION_END_DELAY = 30;
constexpr int TIP_X = 55;
constexpr int TIP_Y = 310;
constexpr COLORREF TIP_COLOUR = 0x193407;
constexpr char kMemberTip[] = "温馨提示：如果领取中断，奖励重新从第一天开始领取";
constexpr char kVisitorTip[] = "温馨提示：只有Zeltor会员才能领取奖励";
constexpr int MACHINE_ID_FIELD = 32;
constexpr int BASE_URL_FIELD = 1024;

} // namespace

// Builds the sign-in pieces with the panel and cells hidden, then starts the worker and queues the
// first query. The reward button's state is settled later, when the reply reaches
// UpdateRewardButton.
void TableScene::CreateCheckInPanel()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    m_rewardButton = CreateButton("Sign_奖励按钮", ID_SIGN_IN_TOGGLE, "", BUTTON_DRAW_FLAGS);
    m_rewardShine = ParkedImage("Sign_Shine");
    m_rewardShine->SetLayer(SHINE_Z);
    m_rewardShine->MoveTo(w / 2 + 46, h / 2 - 25);
    m_rewardShine->Commit();

    const ImageRef back = GetImageFrame("00001", 0);
    m_checkInPanel = CreateCanvas(4, 0, 0, back.width, back.height, NO_TINT);
    m_checkInPanel->DrawImage(0, 0, back, back.width, back.height, 0.0, 1.0, NO_TINT);
    m_checkInPanel->SetLayer(PANEL_Z);
    // The children are placed by offsets from the panel's present position and then linked to it,
    // so a later MoveTo of the panel, as in LayoutMemberFeatures, takes them along. A new child
    // needs both steps.
    const int x = m_checkInPanel->GetX();
    const int y = m_checkInPanel->GetY();
    const int half = m_checkInPanel->GetWidth() / 2;
    m_checkInCloseButton = CreateButton("Sign_关闭", ID_SIGN_IN_CLOSE, "", BUTTON_DRAW_FLAGS);
    m_checkInCloseButton->MoveTo(x + half - 153, y - 86);
    LinkChild(m_checkInPanel, m_checkInCloseButton->GetImageEntity(), PANEL_LINK);
    m_checkInMemberButton = CreateButton("Sign_成为会员", ID_BECOME_MEMBER, "", BUTTON_DRAW_FLAGS);
    m_checkInMemberButton->MoveTo(x + half - 213, y + 119);
    LinkChild(m_checkInPanel, m_checkInMemberButton->GetImageEntity(), PANEL_LINK);
    m_checkInOpening = ParkedImage("Sign_open");
    m_checkInClosing = ParkedImage("Sign_close");
    for (ImageEntity* animation : { m_checkInOpening, m_checkInClosing }) {
        animation->SetLayer(PANEL_Z + 1);
        animation->MoveTo(w / 2 + 46, h / 2 - 25);
        animation->Commit();
    }
    for (int i = 0; i < CELL_COUNT; ++i) {
        auto* cell = new CheckInDayCell(this);
        // The object manager owns the cell. m_dayCells holds borrowed pointers, which is why
        // ReleaseMemberFeatures sets them to null without deleting.
        GetObjectManager().AddOwnedObject(cell);
        LinkChild(m_checkInPanel, cell->GetBackground(), PANEL_LINK);
        cell->MoveTo(x + CELL_DX[i], y + CELL_DY);
        m_dayCells[i] = cell;
    }
    // A first drawing with the member tip; FillCheckInPanel draws the panel again with the tip
    // that fits the player before showing it.
    DrawCheckInPanel(kMemberTip);
    m_checkInPanel->Hide();
    m_checkInPanel->Commit();
    for (CheckInDayCell* cell : m_dayCells)
        cell->Hide();

    char base[BASE_URL_FIELD] = {};
    // A missing key yields an empty string, and a value too long for the buffer is cut to fit. A
    // text that IsCheckInBaseUrl refuses is stored as empty, which makes BuildCheckInUrl return an
    // empty address.
    GetPrivateProfileString(CHECKIN_SECTION, CHECKIN_BASE_KEY, "", base, sizeof base, App().GetIniPath());
    m_checkInBaseUrl = IsCheckInBaseUrl(base) ? base : "";
    // The worker must exist before the query below is queued. Its callback captures this scene, so
    // the worker has to be stopped before the scene's pointers go, as ReleaseMemberFeatures does.
    m_checkInWorker.CreateSoapThread([this](const CheckInReply& reply) { OnCheckInReply(reply); });
    QueueCheckInRequest(CHECKIN_QUERY);
}

// The tip is part of the canvas picture, so changing it means clearing and redrawing background
// and text together. Nothing is committed here; the caller does that.
void TableScene::DrawCheckInPanel(const char* tip)
{
    const ImageRef back = GetImageFrame("00001", 0);
    m_checkInPanel->Clear();
    m_checkInPanel->DrawImage(0, 0, back, back.width, back.height, 0.0, 1.0, NO_TINT);
    m_checkInPanel->SetFont(14, 400, "宋体");
    m_checkInPanel->SetTextColor(TIP_COLOUR);
    m_checkInPanel->DrawText(POINT { TIP_X, TIP_Y }, tip);
}

// Gathers the values for one request and lets FormatCheckInUrl join them for the given type.
// Without a base address it returns an empty string before asking for any player or machine data.
CString TableScene::BuildCheckInUrl(int type)
{
    if (m_checkInBaseUrl.IsEmpty())
        return CString();
    CCardApp& app = App();
    CheckInUrlValues values;
    values.baseUrl = m_checkInBaseUrl;
    values.userId = app.GetUserId();
    // A looker signs in as himself, not as the player he watches.
    values.userName = app.GetPlayerFullName(values.userId);
    char machine[MACHINE_ID_FIELD + 1] = {};
    GetMachineUniqueId(machine);
    // Index 32 is the extra byte of the 33-byte buffer, so Format reads at most 32 characters of
    // the machine id.
    machine[MACHINE_ID_FIELD] = '\0';
    // The user id is appended directly, so a machine id "AB12" and user 7 give "AB127". Two
    // accounts on one machine therefore send different device ids.
    values.deviceId.Format("%s%d", machine, values.userId);
    values.ip = IpToString(GetLocalIp());
    values.time = static_cast<int32_t>(PlatformTime());
    return FormatCheckInUrl(type, values);
}

// Lets one claim run at a time and avoids needless queries: a second claim is dropped while the
// first is unanswered, and once bFilled is set a query just refreshes the button from the stored
// state.
void TableScene::QueueCheckInRequest(int code)
{
    if (code == CHECKIN_SIGN && m_signInPending)
        return;
    if (code == CHECKIN_QUERY && m_checkIn.bFilled) {
        UpdateRewardButton();
        return;
    }
    // The pending flag is set only when the worker accepts a claim. Setting it after a refused one
    // would block later claims, since no reply would come to clear it.
    if (m_checkInWorker.Queue(code, BuildCheckInUrl(code)) && code == CHECKIN_SIGN)
        m_signInPending = 1;
}

// Stores the reply in m_checkIn first, because the steps below read the merged state. Any code
// other than CHECKIN_QUERY is handled as the answer to a claim.
void TableScene::OnCheckInReply(const CheckInReply& reply)
{
    m_checkIn.ApplyReply(reply);
    if (reply.code == CHECKIN_QUERY) {
        UpdateRewardButton();
        return;
    }
    // Cleared before the outcome is tested, so the player can claim again after a failure.
    m_signInPending = 0;
    if (!reply.parsed || m_checkIn.nSignStatus != CHECKIN_STATUS_OK) {
        ShowCheckInFailure();
        return;
    }
    // Days count from 1 and the lists from 0. A claim of day 3 marks rewards[2], moves the current
    // day to 4 and plays the reward on m_dayCells[2]; hence the day is saved before the increment.
    const int claimed = m_checkIn.nCurrentDay;
    if (claimed >= 1 && claimed <= static_cast<int>(m_checkIn.rewards.size()))
        m_checkIn.rewards[claimed - 1].bRewarded = true;
    // With the signed status, FillCheckInPanel keeps the day advanced below instead of working it
    // out from the rewards, and UpdateRewardButton no longer starts the shine.
    m_checkIn.nQueryStatus = CHECKIN_STATUS_SIGNED;
    m_checkIn.nCurrentDay += 1;
    FillCheckInPanel();
    NetLogPrint("sign-in of day %d: %d silver", claimed, m_checkIn.nSignSilver);
    // Tested apart from the rewards above, as that list's length comes from the state while the
    // cells are a fixed five. The cells are refilled before the animation starts.
    if (claimed >= 1 && claimed <= CELL_COUNT)
        m_dayCells[claimed - 1]->PlayReward();
    App().GetConnection()->SendScoreRequest(m_checkIn.nSignSilver);
}

// Hides the button first and shows it again only if at least five rewards are known and the
// daily-points switch is on. The null test covers calls when no button exists, such as after
// ReleaseMemberFeatures.
void TableScene::UpdateRewardButton()
{
    if (!m_rewardButton)
        return;
    m_rewardButton->Hide();
    const bool shown = m_checkIn.rewards.size() >= CELL_COUNT
        && GetTableData()->GetMemberSwitch(MEMBER_SWITCH_DAILY_POINTS);
    if (!shown) {
        ShowEntity(m_rewardShine, 0);
        return;
    }
    m_rewardButton->Show();
    CCardApp& app = App();
    // The shine needs a member with an open claim who has not yet pressed the button on this
    // scene. Others still get the plain button.
    if (m_rewardPressed || m_checkIn.nQueryStatus != CHECKIN_STATUS_OK || !app.IsPlayerMember(app.GetUserId())) {
        NetLogPrint("reward button shown");
        return;
    }
    NetLogPrint("reward button shown with its shine");
    // A second update restarts the one endless animation rather than adding another.
    CancelEntityApplies(m_rewardShine->GetId(), 3, 1);
    m_rewardShine->Show();
    m_rewardShine->Commit();
    ApplyAnimate(m_rewardShine, vinq::core::ANIMATE_LOOPS, -1, 0, 0, 0, nullptr, 0);
}

// Works out the current day, fills the cells and shows the panel. With fewer than five rewards the
// panel still appears, but the cells are left as they were and bFilled is not set, so a later
// query can go out.
void TableScene::FillCheckInPanel()
{
    CCardApp& app = App();
    CheckInState& state = m_checkIn;
    const bool enough = state.rewards.size() >= CELL_COUNT;
    const char* tip = kMemberTip;
    if (app.IsPlayerMember(app.GetUserId())) {
        if (enough) {
            state.bFilled = 1;
            if (state.nQueryStatus == CHECKIN_STATUS_OK) {
                // The first unclaimed reward names the current day: with the first two claimed, it
                // is rewards[2].nContinueDays. If all five are claimed, nCurrentDay keeps its
                // value.
                for (int i = 0; i < CELL_COUNT; ++i) {
                    if (!state.rewards[i].bRewarded) {
                        state.nCurrentDay = state.rewards[i].nContinueDays;
                        break;
                    }
                }
            }
        }
    } else {
        // Day 0 replaces whatever day the reply gave, so a non-member has no current day; days
        // count from 1.
        state.nCurrentDay = 0;
        if (enough)
            state.bFilled = 1;
        tip = kVisitorTip;
    }
    if (enough) {
        for (int i = 0; i < CELL_COUNT; ++i)
            m_dayCells[i]->Fill(state.rewards[i], state.nCurrentDay, state.nQueryStatus);
        NetLogPrint("sign-in panel shown, the days' states %d %d %d %d %d", m_dayCells[0]->GetState(),
            m_dayCells[1]->GetState(), m_dayCells[2]->GetState(), m_dayCells[3]->GetState(), m_dayCells[4]->GetState());
    }
    DrawCheckInPanel(tip);
    m_checkInPanel->Show();
    m_checkInPanel->Commit();
}

// Hides the cells one by one besides the panel, and the failure box too if a failed claim has
// created it.
void TableScene::CloseCheckInPanel()
{
    m_checkInPanel->Hide();
    m_checkInPanel->Commit();
    for (CheckInDayCell* cell : m_dayCells)
        cell->Hide();
    if (m_checkInFailure) {
        m_checkInFailure->Hide();
        m_checkInFailure->Commit();
    }
}

// The box is created at the first failure and reused afterwards; each call centres it again, since
// the screen size may have changed.
void TableScene::ShowCheckInFailure()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    if (!m_checkInFailure) {
        const ImageRef back = GetImageFrame("Sign_失败底框", 0);
        m_checkInFailure = CreateCanvas(4, w / 2, h / 2, back.width, back.height, NO_TINT);
        m_checkInFailure->DrawImage(0, 0, back, back.width, back.height, 0.0, 1.0, NO_TINT);
        m_checkInFailure->SetLayer(FAILURE_Z);
        ImageButton* close = CreateButton("Sign_失败关闭", ID_SIGN_IN_FAILURE_CLOSE, "", BUTTON_DRAW_FLAGS);
        // CreateButton leaves the button on the general button layer, so this has to come after it
        // to bring the button down to just above the box.
        close->SetLayer(FAILURE_Z + 1);
        close->MoveTo(m_checkInFailure->GetX() + 105, m_checkInFailure->GetY() + 45);
        LinkChild(m_checkInFailure, close->GetImageEntity(), PANEL_LINK);
    }
    m_checkInFailure->MoveTo(w / 2, h / 2);
    m_checkInFailure->Show();
    m_checkInFailure->Commit();
}

// Each group is placed only if its leading pointer is set, because the features are optional. On a
// 1024 by 768 screen the QR button goes to (974, 688) and its panel to (859, 548).
void TableScene::LayoutMemberFeatures()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    if (m_qrButton) {
        m_qrButton->Show();
        m_qrButton->MoveTo(w - 50, h - 80);
        m_qrPanel->MoveTo(w - 50 - 115, h - 80 - 140);
        m_qrPanel->Commit();
    }
    if (m_marqueeBar) {
        m_marqueeBar->MoveTo(w - 220, 15);
        m_marqueeBar->Commit();
    }
    // The panel pointer stands for the whole sign-in group: CreateCheckInPanel makes them together
    // and ReleaseMemberFeatures clears them together.
    if (!m_checkInPanel)
        return;
    m_rewardButton->MoveTo(w - 50, 70);
    m_rewardShine->MoveTo(w - 50, 70);
    m_rewardShine->Commit();
    for (Entity* entity : { static_cast<Entity*>(m_checkInPanel), static_cast<Entity*>(m_checkInOpening),
             static_cast<Entity*>(m_checkInClosing) }) {
        entity->MoveTo(w / 2 + 40, h / 2);
        entity->Commit();
    }
}

// Plays the animation once, then posts the code after a delay. EventThen puts the delay behind the
// animation instead of beside it. The code comes back through OnGameEvent, whose handler hides the
// animation.
void TableScene::PlayCheckInAnimation(ImageEntity* animation, unsigned code)
{
    animation->Show();
    animation->Commit();
    const unsigned timeline = BeginEvent();
    ApplyAnimate(animation, vinq::core::ANIMATE_LOOPS, 1, 0, 0, 0, nullptr, 0);
    EventThen();
    ApplyDelay(ANIMATION_END_DELAY, code, nullptr, 0, 0);
    EndEvent();
    PlayEvent(timeline);
}

// Toggles the panel. The pressed mark keeps the shine off until ReleaseMemberFeatures clears it.
// When opening, the panel itself stays hidden until ID_SIGN_IN_OPENED arrives.
void TableScene::OnRewardButton()
{
    m_rewardPressed = 1;
    CancelEntityApplies(m_rewardShine->GetId(), 3, 1);
    m_rewardShine->Hide();
    m_rewardShine->Commit();
    if (m_checkInPanel->IsVisible()) {
        OnCheckInPanelClose();
        return;
    }
    PlayCheckInAnimation(m_checkInOpening, ID_SIGN_IN_OPENED);
}

// The panel goes away before the closing animation starts, as both occupy the same place on the
// screen.
void TableScene::OnCheckInPanelClose()
{
    CloseCheckInPanel();
    PlayCheckInAnimation(m_checkInClosing, ID_SIGN_IN_CLOSED);
}

void TableScene::OnCheckInFailureClose()
{
    if (!m_checkInFailure)
        return;
    m_checkInFailure->Hide();
    m_checkInFailure->Commit();
}

void TableScene::OnCheckInOpened()
{
    m_checkInOpening->Hide();
    m_checkInOpening->Commit();
    FillCheckInPanel();
}

void TableScene::OnCheckInClosed()
{
    m_checkInClosing->Hide();
    m_checkInClosing->Commit();
}

void TableScene::ReleaseMemberFeatures()
{
    // Stopped first, because a reply applied after this point would work on pointers that are
    // being cleared.
    m_checkInWorker.Stop();
    m_memberFeaturesLive = 0;
    // A fresh state also clears bFilled, so the next CreateCheckInPanel queries the server again.
    m_checkIn = CheckInState();
    m_signInPending = 0;
    m_rewardPressed = 0;
    m_rewardButton = nullptr;
    m_rewardShine = nullptr;
    m_checkInPanel = nullptr;
    m_checkInCloseButton = nullptr;
    m_checkInMemberButton = nullptr;
    m_checkInOpening = nullptr;
    m_checkInClosing = nullptr;
    for (CheckInDayCell*& cell : m_dayCells)
        cell = nullptr;
    m_checkInFailure = nullptr;
    m_qrButton = nullptr;
    m_qrPanel = nullptr;
    m_qrImage = nullptr;
    m_memberPanel = nullptr;
    m_noticePending = 0;
    m_ownNoticePending = 0;
    m_marqueeBar = nullptr;
    m_marqueeText = nullptr;
    m_marqueeButton = nullptr;
}
