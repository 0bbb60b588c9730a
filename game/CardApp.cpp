/*
 * Takes the client from start to exit and joins the framework to the game's own objects.
 * InitInstance has to read the settings, open the frame and register its handle with the hall in
 * that order; ExitInstance writes the settings back. In between, m_settings gates the sounds and
 * ApplyGameSettings carries its values to the scene and the sound player. CheckNetwork is the end
 * of the path that a failed request takes through the connection's recovery timer. The free
 * functions at the end reach the application and its scene, and give null when either is absent or
 * of another type.
 */
#include "game/CardApp.h"

#include "framework/BodyReader.h"
#include "framework/GameDocView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMsgDlg.h"
#include "framework/GamePlayerView.h"
#include "framework/GameSounds.h"
#include "game/MainFrame.h"
#include "game/TableScene.h"
#include "platform/base/Gbk.h"
#include "platform/base/Profile.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/user/Bridge.h"

// Supplies the runtime class that GetCardApp tests with IsKindOf before its static_cast.
IMPLEMENT_DYNAMIC(CCardApp, CGameApp)

BEGIN_MESSAGE_MAP(CCardApp, CGameApp)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDR_GAME_FRAME = 128;
constexpr char kGameSetSection[] = "GAMESET";
// The music button's control id: the scene toggles the music when it hears it.
constexpr unsigned kMusicToggleEvent = 210005;
constexpr int kMusicToggleDelay = 1000;
constexpr int kLostNetworkSeconds = 10;
constexpr int kLostNetworkStyle = 65;

// Pairs an INI key with the member it fills, so loading and saving walk one table and agree on the
// names. A setting without a row in it is neither read nor written.
struct SettingKey {
    const char* name;
    int GameSettings::*value;
};
constexpr SettingKey kSettingKeys[] = {
    { "SoundEffect", &GameSettings::nSoundEffect },
    { "Music", &GameSettings::nMusic },
    { "RejectKanPaiAsk", &GameSettings::nRejectKanPaiAsk },
    { "FangYan", &GameSettings::nFangYan },
};

} // namespace

CCardSkinManager::~CCardSkinManager() = default;

CCardApp::CCardApp() : CGameApp("vinq", 31181, 29, 0) { }

CCardApp::~CCardApp() = default;

BOOL CCardApp::InitInstance()
{
    // Comes before the framework's start-up, so whatever that calls already sees the stored values
    // and not the zeros of GameSettings.
    LoadGameSettings();
    if (!CGameApp::InitInstance())
        return FALSE;
    // The template has to be registered before ProcessShellCommand, which creates the document,
    // frame and view from it.
    AddDocTemplate(new CSingleDocTemplate(
        IDR_GAME_FRAME, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CGameView)));
    CCommandLineInfo info;
    CWinApp::ParseCommandLine(info);
    // Overrides what was parsed: a file name on the command line would otherwise ask for opening
    // that file.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    m_nCmdShow = SW_SHOWMAXIMIZED;
    if (!ProcessShellCommand(info) || !m_pMainWnd)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    ::SetForegroundWindow(m_pMainWnd->m_hWnd);
    m_pMainWnd->SetWindowText(GetRoomName());
    // Once on top of every window, then among the others again: the frame comes to the front.
    ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Other programs of the run may close the frame, use the mouse on the screen and look at
    // the windows, as they may on the system.
    vinq::user::AllowCrossProcessMessage(WM_CLOSE);
    vinq::user::AllowCrossProcessInput();
    RegisterWithHall(m_pMainWnd->m_hWnd);
    return TRUE;
}

int CCardApp::ExitInstance()
{
    SaveGameSettings();
    return CGameApp::ExitInstance();
}

BYTE* CCardApp::GetGameDataBuffer(int* pnSize)
{
    *pnSize = CCardTableData::GetBufferSize();
    return m_tableData.GetBuffer();
}

void CCardApp::PlayGameSound(int nSoundId, UINT nFlags)
{
    // Only the value 1 plays, while the sound player's mute follows the value 0; the two agree as
    // long as the setting is 0 or 1.
    if (m_settings.nSoundEffect == 1)
        PlayResourceSoundEx(nSoundId, nFlags);
}

void CCardApp::OnTableChanged(const BYTE* pData, int nLength)
{
    CGameApp::OnTableChanged(pData, nLength);
    // Bit 1 of each chair's status word (ints at 20..32) is its ready mark.
    vinq::framework::BodyReader body(pData, nLength);
    // The four status words take 16 bytes, and a shorter body leaves the marks alone. Chair 2 is
    // read at offset 28: a status of 6 shifts to 3 and gives mark 1, a status of 5 shifts to 2 and
    // clears it.
    if (auto* scene = dynamic_cast<TableScene*>(GetTableScene()); scene && body.Has(20, 16))
        for (int chair = 0; chair < 4; ++chair)
            scene->SetReadyMark(chair, (body.Int(20 + 4 * chair) >> 1) & 1);
}

void CCardApp::LoadGameSettings()
{
    const CString ini = GetIniPath();
    for (const SettingKey& key : kSettingKeys)
        m_settings.*key.value = static_cast<int>(GetPrivateProfileInt(kGameSetSection, key.name, 0, ini));
}

void CCardApp::SaveGameSettings()
{
    const CString ini = GetIniPath();
    for (const SettingKey& key : kSettingKeys) {
        CString value;
        value.Format("%d", m_settings.*key.value);
        WritePrivateProfileString(kGameSetSection, key.name, value, ini);
    }
}

void CCardApp::ApplyGameSettings()
{
    SoundPlayer& sounds = m_tableScene.GetObjectManager().GetSoundPlayer();
    sounds.SetMute(m_settings.nSoundEffect == 0);
    // This setting runs the other way round from the sound and music ones: 0 means the voices are
    // on, so 0 shows the button.
    if (TableScene* scene = TableSceneOf(this))
        scene->ShowVoiceButton(m_settings.nFangYan == 0);
    const bool playing = sounds.IsMusicPlaying() != 0;
    // The event flips the music and cannot set it, so it is posted only on a mismatch. With nMusic
    // 1 and music already playing, posting it would turn the music off.
    if ((m_settings.nMusic == 1) != playing)
        m_tableScene.ApplyPostEvent(kMusicToggleDelay, static_cast<int>(kMusicToggleEvent), nullptr, 0);
}

int CCardApp::GetGameVariant() const
{
    return GameVariant(m_room.nGameId);
}

BOOL CCardApp::IsSeatTaken(int nChair) const
{
    // The range test comes first and guards the index, so -1 gives FALSE without reading the
    // array. User id 0 marks an empty seat.
    return nChair >= 0 && nChair < MAX_SEATS && m_seats[nChair].nUserId != 0;
}

BOOL CCardApp::IsChairMember(int nChair) const
{
    return nChair >= 0 && nChair < MAX_SEATS && IsPlayerMember(GetSeatUserId(nChair));
}

void CCardApp::SetMemberFlag(int nUserId)
{
    // Only adds the bit: the record's other flags stay as they are.
    if (PlayerRecord* record = FindPlayer(nUserId))
        record->nFlags |= PLAYER_FLAG_MEMBER;
}

void CCardApp::SetAdvertAddress(LPCSTR lpszAddress)
{
    GbkCopyField(m_szAdvertAddress, sizeof m_szAdvertAddress, lpszAddress ? lpszAddress : "");
}

void CCardApp::UpdatePlayerScores()
{
    CGameFrameWnd* frame = GetGameMainFrame();
    // Without a frame or a player view nothing is shown, and the settlement stays in its buffer.
    if (CGamePlayerView* players = frame ? frame->GetPlayerView() : nullptr)
        players->UpdatePlayer(m_lastSettlement, LAST_SETTLEMENT_SIZE);
}

int CCardApp::ShowGameMessage(LPCSTR lpszText, int nSeconds, int nStyle)
{
    int countdown = nSeconds;
    return GameMessageBox(lpszText, "确定", "取消", countdown, nStyle, 20);
}

void CCardApp::CheckNetwork()
{
    if (GetConnection()->FetchGameData())
        return;
    ShowGameMessage("您的网络出现了异常，请重新登录大厅。", kLostNetworkSeconds, kLostNetworkStyle);
    // The frame is looked up after the box, since it can have gone while the box was up. WM_CLOSE
    // is posted, not sent, so the recovery that called this returns before the frame closes.
    if (CWnd* frame = AfxGetMainWnd()) {
        CloseConnection();
        frame->PostMessage(WM_CLOSE);
    }
}

CCardApp* GetCardApp()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CCardApp)) ? static_cast<CCardApp*>(app) : nullptr;
}

TableScene* TableSceneOf(CCardApp* app)
{
    return app ? dynamic_cast<TableScene*>(app->GetTableScene()) : nullptr;
}

int GameVariant(int nRoomGameId)
{
    return nRoomGameId == GAME_VARIANT_WH || nRoomGameId == GAME_VARIANT_LB ? nRoomGameId : 0;
}
