// CGameApp: the record updaters the notification handler and the connection call before they
// tell the panes. Each takes the body with its length, reads nothing outside it, and ignores a
// body too short for what it reads.
#include "framework/GameApp.h"

#include "framework/BodyReader.h"

#include <algorithm>
#include <cstring>

using vinq::framework::BodyReader;

namespace {

bool IsChair(int nChair) { return nChair >= 0 && nChair < MAX_SEATS; }

// n briefs from offset fit in the body and are at most one per seat.
bool BriefsFit(const BodyReader& body, int offset, int n)
{
    return body.HasRecords(offset, n, static_cast<int>(sizeof(PlayerBrief)), MAX_SEATS);
}

} // namespace

void CGameApp::OnRandomTableAssigned(const BYTE* pData, int nLength)
{
    // 4 table, 8 count n, 12 one user id per chair, 64 n briefs.
    BodyReader body(pData, nLength);
    int n = body.Int(8);
    if (!body.Has(4, 8) || !BriefsFit(body, 64, n))
        return;
    for (int i = 0; i < n; ++i) {
        if (body.Int(12 + 4 * i) == m_nUserId)
            m_nChairNo = i;
    }
    m_nTableNo = m_table.nTableNo = body.Int(4);
    m_table.nSeatedCount = n;
    std::memset(m_seats, 0, sizeof m_seats);
    for (int i = 0; i < n; ++i) {
        PlayerBrief brief;
        body.Read(64 + i * static_cast<int>(sizeof brief), &brief);
        PlayerFromBrief(&m_seats[i], &brief);
    }
}

void CGameApp::OnTableChanged(const BYTE* pData, int nLength)
{
    // 8 table, 12 own chair, 16 count n, 68 n briefs, each for the chair it names.
    BodyReader body(pData, nLength);
    int n = body.Int(16);
    if (!body.Has(8, 12) || !BriefsFit(body, 68, n))
        return;
    m_nTableNo = m_table.nTableNo = body.Int(8);
    m_nChairNo = body.Int(12);
    m_table.nSeatedCount = n;
    std::memset(m_seats, 0, sizeof m_seats);
    for (int i = 0; i < n; ++i) {
        PlayerBrief brief;
        body.Read(68 + i * static_cast<int>(sizeof brief), &brief);
        if (IsChair(brief.nChairNo))
            PlayerFromBrief(&m_seats[brief.nChairNo], &brief);
    }
}

namespace {

// A recharge or score record (0 user id, 4 kind, 8 selector, 12 game id, 24 value, the chair at
// chairOffset) sets the seat's silver or score.
void ApplyMoneyRecord(CGameApp& app, const BYTE* pData, int nLength, int chairOffset)
{
    BodyReader body(pData, nLength);
    if (!body.Has(0, 28) || !body.Has(chairOffset, 4))
        return;
    int chair = body.Int(chairOffset);
    if (!IsChair(chair) || app.GetSeatUserId(chair) != body.Int(0) || body.Int(4) != 2
        || body.Int(12) != app.GetGameId())
        return;
    PlayerRecord* seat = app.GetSeat(chair);
    if (body.Int(8) == 0)
        seat->nSilver = body.Int(24);
    else if (body.Int(8) == 1)
        seat->nScore = body.Int(24);
}

} // namespace

void CGameApp::OnRecharge(const BYTE* pData, int nLength) { ApplyMoneyRecord(*this, pData, nLength, 112); }

void CGameApp::OnScoreUpdate(const BYTE* pData, int nLength) { ApplyMoneyRecord(*this, pData, nLength, 152); }

void CGameApp::OnOtherGameResult(const BYTE* pData, int nLength)
{
    // 0 user id, 8 chair, 12 score change.
    BodyReader body(pData, nLength);
    int chair = body.Int(8);
    if (body.Has(0, 16) && IsChair(chair) && m_seats[chair].nUserId == body.Int(0))
        m_seats[chair].nScore += body.Int(12);
}

void CGameApp::UpdateSeatNames(const BYTE* pData, int nLength)
{
    // One 52-byte entry per chair: 0 user id, 4 name.
    constexpr int kEntry = 52;
    BodyReader body(pData, nLength);
    for (int chair = 0; chair < MAX_SEATS && body.Has(chair * kEntry, kEntry); ++chair) {
        int userId = body.Int(chair * kEntry);
        if (m_seats[chair].nUserId > 0 && m_seats[chair].nUserId == userId)
            GbkCopyField(m_seats[chair].szName, sizeof m_seats[chair].szName, body.Text(chair * kEntry + 4, kEntry - 4));
    }
}

namespace {

// A clothes or membership record (0 user id, 4 chair, 8 value): the player it names, when
// the chair is his.
PlayerRecord* PlayerOfChairRecord(CGameApp& app, const BodyReader& body)
{
    if (!body.Has(0, 12))
        return nullptr;
    PlayerRecord* player = app.FindPlayer(body.Int(0));
    int chair = body.Int(4);
    return player && IsChair(chair) && player->nChairNo == chair ? player : nullptr;
}

} // namespace

BOOL CGameApp::OnNewClothes(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    PlayerRecord* player = PlayerOfChairRecord(*this, body);
    int clothes = body.Int(8);
    if (!player || clothes < 0 || player->nClothesId == clothes)
        return FALSE;
    player->nClothesId = clothes;
    return TRUE;
}

BOOL CGameApp::OnMemberChanged(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    PlayerRecord* player = PlayerOfChairRecord(*this, body);
    if (!player)
        return FALSE;
    bool member = (player->nFlags & PLAYER_FLAG_MEMBER) != 0;
    bool becomes = body.Int(8) != 0;
    if (member == becomes)
        return FALSE;
    player->nFlags ^= PLAYER_FLAG_MEMBER;
    return TRUE;
}

BOOL CGameApp::IsSafeBoxTransferAllowed()
{
    return !m_bLookOn && IsSilverRoom() && (m_room.nConfig & ROOM_CONFIG_SAFEBOX_IN_GAME);
}

void CGameApp::OnEnterGameData(const BYTE* pReply, int nLength)
{
    // 8 count n, 60 n briefs, then the running game's data to the end of the reply.
    constexpr int kBriefs = 60;
    BodyReader body(pReply, nLength);
    int n = body.Int(8);
    if (!body.Has(8, 4) || !BriefsFit(body, kBriefs, n))
        return;
    for (int i = 0; i < n; ++i) {
        PlayerBrief brief;
        body.Read(kBriefs + i * static_cast<int>(sizeof brief), &brief);
        if (brief.nUserId != m_nUserId)
            PlayerFromBrief(&m_seats[i], &brief);
    }
    LoadSeatPortraits();
    int dataStart = kBriefs + n * static_cast<int>(sizeof(PlayerBrief));
    int remaining = body.Length() - dataStart;
    if (remaining <= 0)
        return;
    m_bGameDataReceived = m_bLookOn ? 0 : 1;
    int size = 0;
    if (BYTE* buffer = GetGameDataBuffer(&size); buffer && size > 0)
        std::memcpy(buffer, body.At(dataStart), std::min(remaining, size));
}
