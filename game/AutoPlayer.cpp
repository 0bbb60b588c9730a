#include "game/AutoPlayer.h"

#include <cstdio>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardTableData.h"
#include "game/ResultPanel.h"
#include "game/TableScene.h"
#include "platform/base/CRuntime.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/WinUser.h"
#include "rules/TableBase.h"

using namespace vinq::game;

namespace {

constexpr UINT TICK_MS = 1000;
constexpr DWORD RESULT_PAUSE_MS = 2000;

// The one player of the program the thread timer reaches.
AutoPlayer* g_ticking = nullptr;

bool CanPress(const ImageButton* button) { return button && button->IsVisible() && button->IsClickable(); }

} // namespace

AutoPlayer::AutoPlayer(TableScene& scene, Post post)
    : m_scene(scene)
    , m_post(std::move(post))
{
}

AutoPlayer::~AutoPlayer()
{
    if (g_ticking == this)
        g_ticking = nullptr;
}

bool AutoPlayer::IsWanted() { return vinq::base::SettingOr(vinq::base::Setting::AutoPlay, "") == "1"; }

void AutoPlayer::ReadSettings()
{
    const std::string hands = vinq::base::SettingOr(vinq::base::Setting::AutoPlayHands, "0");
    const int limit = PlatformAtoi(hands.c_str());
    m_handsLimit = limit > 0 ? limit : 0;
    m_shotsFolder = vinq::base::SettingOr(vinq::base::Setting::AutoPlayShots, "");
}

void AutoPlayer::StartTicking()
{
    g_ticking = this;
    m_timer = SetTimer(nullptr, 0, TICK_MS, &AutoPlayer::OnTimer);
}

void AutoPlayer::StopTicking()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    m_timer = 0;
    if (g_ticking == this)
        g_ticking = nullptr;
}

void CALLBACK AutoPlayer::OnTimer(HWND, UINT, UINT_PTR, DWORD now)
{
    if (g_ticking)
        g_ticking->Tick(now);
}

void AutoPlayer::Tick(DWORD now)
{
    if (CanPress(m_scene.GetButton(BUTTON_START)))
        m_post(ID_START);

    // A hand's result ends it even where the table's state goes on in play, as it does into a
    // hand whose tribute was resisted.
    const ResultPanel* panel = m_scene.GetResultPanel();
    const bool inPlay = (m_scene.GetTableState() & TABLE_STATE_PLAY) != 0 && !(panel && panel->IsVisible());
    if (!inPlay) {
        m_switchedThisHand = false;
    } else if (!m_switchedThisHand && CanPress(m_scene.GetButton(BUTTON_AUTO_PLAY))) {
        const ImageEntity* marker = m_scene.GetAutoPlayMarker();
        if (!marker || !marker->IsVisible()) {
            m_post(ID_AUTO_PLAY);
            m_switchedThisHand = true;
        }
    }
    TickResult(now);
}

void AutoPlayer::TickResult(DWORD now)
{
    const ResultPanel* panel = m_scene.GetResultPanel();
    if (!panel || !panel->IsVisible()) {
        m_resultShown = false;
        return;
    }
    if (!m_resultShown) {
        m_resultShown = true;
        m_resultAnswered = false;
        m_resultSince = now;
        ++m_results;
    }
    // Without the restart flag the panel continues by itself when its countdown ends.
    CCardTableData* data = m_scene.GetTableData();
    if (m_resultAnswered || !data || !data->GetResultData()->bMayLeave || now - m_resultSince < RESULT_PAUSE_MS)
        return;
    m_resultAnswered = true;
    if (!m_shotsFolder.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/hand-%d.png", m_results);
        vinq::display::Desktop::Get().SaveScreenshotPng((m_shotsFolder + name).c_str());
    }
    m_post(m_handsLimit > 0 && m_results >= m_handsLimit ? ID_LEAVE_FROM_RESULT : ID_CONTINUE_AFTER_RESULT);
}
