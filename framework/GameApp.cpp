// CGameApp: construction, the records and their look-ups, portraits and level names.
#include "framework/GameApp.h"

#include "framework/GameFrameWnd.h"
#include "framework/GamePaths.h"
#include "framework/GameTableView.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CGameApp, CWinApp)

using vinq::framework::CopyField;
using vinq::framework::FieldText;

namespace {

CString JoinFullName(const PlayerRecord& record)
{
    CString name = FieldText(record.szName), nickName = FieldText(record.szNickName);
    if (nickName.IsEmpty())
        return name;
    CString full;
    full.Format("%s[%s]", static_cast<LPCSTR>(name), static_cast<LPCSTR>(nickName));
    return full;
}

// The portrait lists: 32-bit colour with masks, growing one image at a time.
constexpr UINT kPortraitListFlags = ILC_COLORDDB | ILC_MASK;
constexpr COLORREF kPortraitMaskColor = RGB(0, 128, 128);

} // namespace

CGameApp::CGameApp(LPCSTR lpszAppName, int nDefaultPort, int nVersionMajor, int nVersionMinor)
    : CWinApp(lpszAppName)
    , m_strAppName(lpszAppName)
    , m_nVersionMajor(nVersionMajor)
    , m_nVersionMinor(nVersionMinor)
    , m_nDefaultPort(nDefaultPort)
{
    m_bSmallScreen = ::GetSystemMetrics(SM_CYSCREEN) <= 600 ? 1 : 0;
    m_largePortraits.Create(32, 32, kPortraitListFlags, 4, 1);
    m_smallPortraits.Create(16, 16, kPortraitListFlags, 4, 1);
}

CGameApp::~CGameApp() = default;

BOOL CGameApp::IsGamePlaying()
{
    if (!m_pMainWnd || !m_pMainWnd->IsKindOf(RUNTIME_CLASS(CGameFrameWnd)))
        return FALSE;
    CGameTableView* table = static_cast<CGameFrameWnd*>(m_pMainWnd)->GetTableView();
    return table && table->IsClockRunning();
}

CGameApp* GetGameApp()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CGameApp)) ? static_cast<CGameApp*>(app) : nullptr;
}

CString CGameApp::GetAreaName() const { return FieldText(m_room.szAreaName); }
CString CGameApp::GetRoomDisplayName() const { return FieldText(m_room.szDisplayName); }
CString CGameApp::GetNoticeBaseUrl() const { return FieldText(m_room.szNoticeBase); }

CString CGameApp::GetLevelName(int nLevel) const
{
    CString name;
    m_levelNames.Lookup(nLevel, name);
    return name;
}

PlayerRecord* CGameApp::FindPlayer(int nUserId)
{
    return const_cast<PlayerRecord*>(static_cast<const CGameApp*>(this)->FindPlayer(nUserId));
}

const PlayerRecord* CGameApp::FindPlayer(int nUserId) const
{
    for (const PlayerRecord& seat : m_seats) {
        if (seat.nUserId == nUserId)
            return &seat;
    }
    for (const PlayerRecord& looker : m_lookers) {
        if (looker.nUserId == nUserId)
            return &looker;
    }
    return nullptr;
}

int CGameApp::IsPlayerMember(int nUserId) const
{
    const PlayerRecord* record = FindPlayer(nUserId);
    return record && (record->nFlags & PLAYER_FLAG_MEMBER) ? 1 : 0;
}

int CGameApp::PlayerField(int nUserId, int32_t PlayerRecord::*field, int nNone) const
{
    const PlayerRecord* record = FindPlayer(nUserId);
    return record ? record->*field : nNone;
}

int CGameApp::IsFriend(int nUserId) const { return PlayerField(nUserId, &PlayerRecord::bFriend, 0); }
int CGameApp::IsUnwelcome(int nUserId) const { return PlayerField(nUserId, &PlayerRecord::bUnwelcome, 0); }
int CGameApp::IsKnown(int nUserId) const { return PlayerField(nUserId, &PlayerRecord::bKnown, 0); }
int CGameApp::GetPortraitId(int nUserId) const { return PlayerField(nUserId, &PlayerRecord::nPortraitId, 0); }
int CGameApp::GetPlayerChair(int nUserId) const { return PlayerField(nUserId, &PlayerRecord::nChairNo, -1); }

CString CGameApp::GetPlayerName(int nUserId) const
{
    const PlayerRecord* record = FindPlayer(nUserId);
    return record ? FieldText(record->szName) : CString();
}

CString CGameApp::GetPlayerFullName(int nUserId) const
{
    const PlayerRecord* record = FindPlayer(nUserId);
    return record ? JoinFullName(*record) : CString();
}

BOOL CGameApp::IsLooker(int nUserId) const
{
    const PlayerRecord* record = FindPlayer(nUserId);
    return record && record >= m_lookers && record < m_lookers + MAX_LOOKERS;
}

CString CGameApp::GetSeatName(int nChair) const { return FieldText(m_seats[nChair].szName); }
CString CGameApp::GetSeatFullName(int nChair) const { return JoinFullName(m_seats[nChair]); }

void CGameApp::BriefFromPlayer(PlayerBrief* pBrief, const PlayerRecord* pRecord) const
{
    pBrief->nUserId = pRecord->nUserId;
    pBrief->nFlags = pRecord->nFlags;
    pBrief->nStatus = pRecord->nStatus;
    pBrief->nTableNo = pRecord->nTableNo;
    pBrief->nChairNo = pRecord->nChairNo;
    pBrief->bFemale = pRecord->bFemale;
    pBrief->nPortraitId = pRecord->nPortraitId;
    pBrief->nNetSpeed = pRecord->nNetSpeed;
    pBrief->nClothesId = pRecord->nClothesId;
    CopyField(pBrief->szName, pRecord->szName);
    CopyField(pBrief->szNickName, pRecord->szNickName);
    pBrief->nSilver = pRecord->nSilver;
    pBrief->nLevel = pRecord->nLevel;
    pBrief->nScore = pRecord->nScore;
    pBrief->nDisconnects = pRecord->nDisconnects;
    pBrief->nWins = pRecord->nWins;
    pBrief->nLosses = pRecord->nLosses;
    pBrief->nDraws = pRecord->nDraws;
    pBrief->nCarried = pRecord->nCarried;
    pBrief->nPlaySeconds = pRecord->nPlaySeconds;
}

void CGameApp::PlayerFromBrief(PlayerRecord* pRecord, const PlayerBrief* pBrief) const
{
    pRecord->nUserId = pBrief->nUserId;
    pRecord->nFlags = pBrief->nFlags;
    pRecord->nStatus = pBrief->nStatus;
    pRecord->nTableNo = pBrief->nTableNo;
    pRecord->nChairNo = pBrief->nChairNo;
    pRecord->bFemale = pBrief->bFemale;
    pRecord->nPortraitId = pBrief->nPortraitId;
    pRecord->nNetSpeed = pBrief->nNetSpeed;
    pRecord->nClothesId = pBrief->nClothesId;
    CopyField(pRecord->szName, pBrief->szName);
    CopyField(pRecord->szNickName, pBrief->szNickName);
    pRecord->nSilver = pBrief->nSilver;
    pRecord->nLevel = pBrief->nLevel;
    GbkCopyField(pRecord->szLevelName, sizeof pRecord->szLevelName, GetLevelName(pBrief->nLevel));
    pRecord->nScore = pBrief->nScore;
    pRecord->nDisconnects = pBrief->nDisconnects;
    pRecord->nWins = pBrief->nWins;
    pRecord->nLosses = pBrief->nLosses;
    pRecord->nDraws = pBrief->nDraws;
    pRecord->nCarried = pBrief->nCarried;
    pRecord->nPlaySeconds = pBrief->nPlaySeconds;
    pRecord->nPlayMinutes = pBrief->nPlaySeconds / 60;
}

void CGameApp::LoadPortrait(int nPortraitId)
{
    int index;
    if (m_portraitIndexes.Lookup(nPortraitId, index))
        return;
    CString file;
    file.Format("%s%d_0.bmp", static_cast<LPCSTR>(GetPortraitDir()), nPortraitId);
    index = -1;
    if (HBITMAP bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))) {
        index = ImageList_AddMasked(m_largePortraits, bitmap, kPortraitMaskColor);
        ::DeleteObject(bitmap);
    }
    if (index < 0)
        index = m_largePortraits.Add(AfxGetApp()->LoadIcon(IDI_DEFAULT_PORTRAIT));
    if (index < 0)
        return;
    HICON icon = m_largePortraits.ExtractIcon(index);
    int small = m_smallPortraits.Add(icon);
    ::DestroyIcon(icon);
    // The lists always grow together, so one index addresses both.
    if (small != index) {
        m_largePortraits.Remove(index);
        if (small >= 0)
            m_smallPortraits.Remove(small);
        return;
    }
    m_portraitIndexes[nPortraitId] = index;
}

int CGameApp::GetPortraitIndex(int nPortraitId) const
{
    int index;
    return m_portraitIndexes.Lookup(nPortraitId, index) ? index : -1;
}

void CGameApp::LoadSeatPortraits()
{
    for (const PlayerRecord& seat : m_seats) {
        if (seat.nUserId != 0)
            LoadPortrait(seat.nPortraitId);
    }
}

void CGameApp::ListSoundDirs(CStringList& list0, CStringList& list1)
{
    for (const CString& name : vinq::framework::ListSubDirectories(GetExeDir() + "Sound\\")) {
        if (name[0] == '0')
            list0.AddTail(name);
        else if (name[0] == '1')
            list1.AddTail(name);
    }
}
