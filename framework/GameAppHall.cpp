// CGameApp: the hall link: the command line, the hall's records, the messages to the hall,
// the sign requests and the signed addresses. UI thread, except OnHallSignAnswer and
// SetCommLink (the communication thread).
#include "framework/GameApp.h"

#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "framework/GamePaths.h"
#include "framework/WebAddress.h"
#include "net/HallEnvelope.h"
#include "net/NetLog.h"
#include "platform/base/CRuntime.h"
#include "platform/base/Gbk.h"
#include "platform/base/Process.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Bridge.h"

#include <algorithm>
#include <cstring>
#include <vector>

using vinq::framework::HallDataSink;

namespace {

// The hall is waited for at most this long; a sign answer a little longer.
constexpr UINT kHallTimeoutMs = 5000;
constexpr DWORD kSignTimeoutMs = 6000;
constexpr int kMaxCommandFields = 30;
constexpr int kRequiredCommandFields = 9;

// A payload of the hall, deciphered into a buffer of its own: only from the hall's window
// (field 3), and only whole blocks.
bool TakeHallPayload(HWND hHallWnd, HWND hSender, const COPYDATASTRUCT* pCopy, std::vector<BYTE>* pData)
{
    uint32_t code = static_cast<uint32_t>(pCopy->dwData);
    if (!hHallWnd || hSender != hHallWnd) {
        NetLogPrint("hall data %u from window %u, not the hall's: dropped", code, HandleToId(hSender));
        return false;
    }
    if (!pCopy->lpData || pCopy->cbData == 0 || pCopy->cbData % 16 != 0) {
        NetLogPrint("hall data %u of %u bytes, not whole blocks: dropped", code, pCopy->cbData);
        return false;
    }
    pData->resize(pCopy->cbData);
    return DecodeHallData(static_cast<int>(pCopy->cbData), static_cast<const BYTE*>(pCopy->lpData), pData->data());
}

template <typename Record> bool ReadRecord(const std::vector<BYTE>& data, Record* record, uint32_t code)
{
    if (data.size() < sizeof(Record)) {
        NetLogPrint("hall data %u of %zu bytes, shorter than its record: dropped", code, data.size());
        return false;
    }
    std::memcpy(record, data.data(), sizeof(Record));
    return true;
}

WPARAM WindowParam(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }

// A record to the hall's window, waited for at most kHallTimeoutMs.
void SendCopyData(HWND hHallWnd, HWND hFrom, uint32_t code, void* data, DWORD length)
{
    COPYDATASTRUCT copy { code, length, data };
    DWORD_PTR answer = 0;
    SendMessageTimeout(hHallWnd, WM_COPYDATA, WindowParam(hFrom), reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
        kHallTimeoutMs, &answer);
}

} // namespace

BOOL CGameApp::ParseCommandLine()
{
    std::string text = GetCommandLine();
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
        if (!text.empty())
            text.pop_back();
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* fields[kMaxCommandFields];
    char* rest = nullptr;
    if (SplitFields(buffer.data(), fields, kMaxCommandFields, &rest) < kRequiredCommandFields) {
        if (AfxMessageBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？", MB_YESNO | MB_ICONINFORMATION) == IDYES)
            StartHall();
        return FALSE;
    }
    int chair = PlatformAtoi(fields[7]);
    if (chair < 0 || chair >= std::min(GetMaxPlayerCount(), MAX_SEATS)) {
        NetLogPrint("command line: chair %d is no chair of the table", chair);
        return FALSE;
    }
    m_nGameId = PlatformAtoi(fields[0]);
    GbkCopyField(m_szServerAddress, sizeof m_szServerAddress, fields[1]);
    m_nRoomId = PlatformAtoi(fields[2]);
    m_hHallWnd = IdToHandle<HWND>(static_cast<uint32_t>(PlatformAtoi(fields[3])));
    m_nPassOn = PlatformAtoi(fields[4]);
    m_nUserId = PlatformAtoi(fields[5]);
    m_nTableNo = PlatformAtoi(fields[6]);
    m_nChairNo = chair;
    m_bLookOn = PlatformAtoi(fields[8]);
    // Fields 9 to 14 may be missing: an empty text, a relaunch flag of 0, the default port.
    m_bRelaunch = fields[9] ? PlatformAtoi(fields[9]) : 0;
    if (fields[10])
        GbkCopyField(m_szRoomName, sizeof m_szRoomName, fields[10]);
    int port = fields[11] ? PlatformAtoi(fields[11]) : 0;
    m_nServerPort = port > 0 && port <= 65535 ? port : m_nDefaultPort;
    if (fields[12])
        m_room.nOptions = PlatformAtoi(fields[12]);
    if (fields[13])
        m_room.nConfig = PlatformAtoi(fields[13]);
    if (fields[14])
        m_room.nPassOn = PlatformAtoi(fields[14]);
    return TRUE;
}

BOOL CGameApp::OnEnterData(const BYTE* pData, int nLength)
{
    HallEnterData head;
    if (!pData || nLength < static_cast<int>(sizeof head))
        return FALSE;
    std::memcpy(&head, pData, sizeof head);
    const int64_t seated = head.table.nSeatedCount, lookers = head.table.nLookerCount;
    const int64_t needed = static_cast<int64_t>(sizeof head) + static_cast<int64_t>(sizeof(PlayerRecord)) * (seated + lookers)
        + (head.room.bHasLevelNames ? HALL_LEVEL_NAMES_SIZE : 0);
    if (seated < 0 || lookers < 0 || nLength < needed) {
        NetLogPrint("hall enter data of %d bytes for %lld seats and %lld lookers: dropped", nLength,
            static_cast<long long>(seated), static_cast<long long>(lookers));
        return FALSE;
    }
    m_room = head.room;
    m_table = head.table;
    // The enter data is the whole table: what an earlier one left is not kept.
    std::memset(m_seats, 0, sizeof m_seats);
    std::memset(m_lookers, 0, sizeof m_lookers);
    const BYTE* next = pData + sizeof head;
    int kept = 0;
    const int seats = std::min(GetMaxPlayerCount(), MAX_SEATS);
    for (int64_t i = 0; i < seated; ++i, next += sizeof(PlayerRecord)) {
        PlayerRecord record;
        std::memcpy(&record, next, sizeof record);
        // A random-table room shows only the players the server seats.
        if (IsRandomTableRoom() && !IsTableRequestRoom() && record.nChairNo != m_nChairNo
            && record.nStatus == PLAYER_STATUS_DROPPED)
            continue;
        if (record.nChairNo < 0 || record.nChairNo >= seats) {
            NetLogPrint("hall enter data: user %d on chair %d, no chair of the table: skipped", record.nUserId,
                record.nChairNo);
            continue;
        }
        m_seats[record.nChairNo] = record;
        ++kept;
    }
    for (int64_t i = 0; i < lookers; ++i, next += sizeof(PlayerRecord))
        if (i < MAX_LOOKERS)
            std::memcpy(&m_lookers[i], next, sizeof(PlayerRecord));
    if (m_room.bHasLevelNames) {
        const char* text = reinterpret_cast<const char*>(next);
        std::vector<char> names(text, text + strnlen(text, HALL_LEVEL_NAMES_SIZE));
        names.push_back('\0');
        char* fields[HALL_MAX_LEVEL_NAMES];
        char* rest = nullptr;
        int count = SplitFields(names.data(), fields, HALL_MAX_LEVEL_NAMES, &rest);
        for (int i = 0; i < count && fields[i][0] != '\0'; ++i)
            m_levelNames[i] = fields[i];
    }
    m_table.nSeatedCount = kept;
    m_table.nLookerCount = static_cast<int32_t>(std::min<int64_t>(lookers, MAX_LOOKERS));
    const PlayerRecord* own = FindPlayer(m_nUserId);
    return own && own->bLookOn == m_bLookOn && own->nChairNo == m_nChairNo;
}

void CGameApp::RegisterWithHall(HWND hFrameWnd)
{
    // The hall answers the frame with WM_COPYDATA, which reaches only a published window.
    vinq::user::PublishWindow(hFrameWnd);
    if (DWORD thread = m_dwCommThreadId.load())
        ::PostThreadMessage(thread, WM_COMM_SET_FRAME, WindowParam(hFrameWnd), 0);
    if (!IsWindow(m_hHallWnd))
        return;
    DWORD_PTR answer = 0;
    SendMessageTimeout(m_hHallWnd, WM_HALL_REGISTER, WindowParam(hFrameWnd), m_nTableNo, SMTO_NORMAL, kHallTimeoutMs,
        &answer);
}

void CGameApp::NotifyHall(HWND hFrameWnd)
{
    HallStatusRecord record {};
    record.dwFrameWnd = HandleToId(hFrameWnd);
    record.nUserId = m_nUserId;
    record.nTableNo = m_nTableNo;
    record.nChairNo = m_nChairNo;
    record.nNewerMajor = m_nNewerMajor;
    record.bLookOn = m_bLookOn;
    record.bDisconnectedWhilePlaying = m_bDisconnectedWhilePlaying;
    record.nGameId = m_nGameId;
    record.nNewerMinor = m_nNewerMinor;
    if (IsWindow(m_hHallWnd))
        SendCopyData(m_hHallWnd, hFrameWnd, m_bDisconnectedWhilePlaying ? HALL_DATA_LEAVING_DROPPED : HALL_DATA_LEAVING,
            &record, sizeof record);
}

BOOL CGameApp::HallOpenUrl(LPCSTR lpszUrl, BOOL bFlag)
{
    if (!IsWindow(m_hHallWnd))
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    HWND hMainWnd = main ? main->GetSafeHwnd() : nullptr;
    HallUrlRecord record {};
    record.dwMainWnd = HandleToId(hMainWnd);
    record.nUserId = m_nUserId;
    record.nGameId = m_nGameId;
    record.nRoomId = m_nRoomId;
    record.nFlag = bFlag;
    GbkCopyField(record.szUrl, sizeof record.szUrl, lpszUrl ? lpszUrl : "");
    std::vector<BYTE> sealed = vinq::net::SealHallData(&record, sizeof record);
    SendCopyData(m_hHallWnd, hMainWnd, HALL_DATA_OPEN_URL, sealed.data(), static_cast<DWORD>(sealed.size()));
    return TRUE;
}

CString CGameApp::GetHallSign()
{
    HWND hAnswerWnd = m_hSignAnswerWnd.load();
    if (!IsWindow(m_hHallWnd) || !hAnswerWnd)
        return CString();
    CWaitCursor wait;
    HANDLE event = nullptr;
    uint32_t token = m_signRequests.Begin(m_nUserId, &event);
    if (!token)
        return CString();
    // The request is pending before the hall can answer it.
    if (PostMessage(m_hHallWnd, WM_HALL_SIGN_REQUEST, WindowParam(hAnswerWnd), static_cast<LPARAM>(token)))
        WaitForSingleObject(event, kSignTimeoutMs);
    return m_signRequests.Finish(token);
}

BOOL CGameApp::PostToHall(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hall = FindWindow(HALL_WINDOW_CLASS, nullptr);
    return hall && PostMessage(hall, message, wParam, lParam);
}

BOOL CGameApp::OnHallCopyData(HWND hSender, const COPYDATASTRUCT* pCopy, HallDataSink* pSink)
{
    const uint32_t code = static_cast<uint32_t>(pCopy->dwData);
    if (code != HALL_DATA_ENTER && code != HALL_DATA_LOOKER_ADDED && code != HALL_DATA_PLAYER_LEFT
        && code != HALL_DATA_GAME_RECORD && code != HALL_DATA_FRAME_RECORD)
        return FALSE;
    std::vector<BYTE> data;
    if (!TakeHallPayload(m_hHallWnd, hSender, pCopy, &data))
        return TRUE;
    const int length = static_cast<int>(data.size());
    switch (code) {
    case HALL_DATA_ENTER:
        if (OnEnterData(data.data(), length))
            pSink->OnHallEnterDataAccepted();
        break;
    case HALL_DATA_LOOKER_ADDED: {
        PlayerRecord looker;
        if (!ReadRecord(data, &looker, code))
            break;
        // A user id of 0 is an empty record: no looker to add.
        if (looker.nUserId == 0) {
            NetLogPrint("hall: a looker record without a user: ignored");
            break;
        }
        PlayerRecord* free = std::find_if(m_lookers, m_lookers + MAX_LOOKERS, [](const PlayerRecord& r) { return r.nUserId == 0; });
        if (free == m_lookers + MAX_LOOKERS)
            break;
        *free = looker;
        pSink->OnHallLookerAdded(*free);
        break;
    }
    case HALL_DATA_PLAYER_LEFT: {
        HallLeaveRecord record;
        if (!ReadRecord(data, &record, code) || record.dwHallWnd != HandleToId(m_hHallWnd) || record.nTableNo != m_nTableNo)
            break;
        if (record.nChairNo < 0 || record.nChairNo >= std::min(GetMaxPlayerCount(), MAX_SEATS)) {
            NetLogPrint("hall: user %d left from chair %d, no chair of the table: ignored", record.nUserId, record.nChairNo);
            break;
        }
        pSink->OnHallPlayerLeft(record);
        break;
    }
    case HALL_DATA_GAME_RECORD:
        pSink->OnHallGameRecord(data.data(), length);
        break;
    default:
        pSink->OnHallFrameRecord(data.data(), length);
        break;
    }
    return TRUE;
}

BOOL CGameApp::OnHallSignAnswer(HWND hSender, const COPYDATASTRUCT* pCopy)
{
    if (pCopy->dwData != HALL_DATA_SIGN_ANSWER)
        return FALSE;
    std::vector<BYTE> data;
    HallSignAnswer answer;
    if (!TakeHallPayload(m_hHallWnd, hSender, pCopy, &data) || !ReadRecord(data, &answer, HALL_DATA_SIGN_ANSWER))
        return TRUE;
    if (!m_signRequests.Answer(answer.dwToken, answer.nUserId, answer.szSign, sizeof answer.szSign))
        NetLogPrint("hall: sign answer for token %u and user %d matches no pending request: dropped", answer.dwToken,
            answer.nUserId);
    return TRUE;
}

void CGameApp::SetCommLink(DWORD dwThreadId, HWND hSignAnswerWnd)
{
    m_dwCommThreadId = dwThreadId;
    m_hSignAnswerWnd = hSignAnswerWnd;
}

CString CGameApp::MakeSignedUrl(LPCSTR lpszUrl, BOOL bSign)
{
    if (!bSign || !vinq::framework::IsSignableAddress(lpszUrl, GetAdvertDomainPath()))
        return lpszUrl;
    CString parameters;
    parameters.Format("uid=%d&sign=%s", m_nUserId, static_cast<LPCSTR>(GetHallSign()));
    return AppendQuery(lpszUrl, parameters);
}
