#include "peers/hall/StandInHall.h"

#include "framework/GameMessages.h"
#include "net/HallEnvelope.h"
#include "net/NetHelpers.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/Settings.h"
#include "platform/user/Bridge.h"

#include <cstring>

namespace vinq::peers {

namespace {

constexpr UINT kSendTimeoutMs = 5000;
constexpr UINT kWatchPeriodMs = 500;
// Posted to itself: the enter data of a client, just after its registration was answered.
constexpr UINT WM_HALL_SEND_ENTER_DATA = WM_APP + 1;
// Posted to itself: the lookers start once every player registered. A registration can arrive
// while the hall waits in a send to another client, so the client list grows only from the
// hall's own queue, never under a send in progress.
constexpr UINT WM_HALL_START_LOOKERS = WM_APP + 2;

constexpr UINT kAllowedMessages[] = { WM_HALL_REGISTER, WM_HALL_FORWARD, WM_HALL_PLAYER_INFO, WM_HALL_SIGN_REQUEST,
    WM_HALL_CHANGE_CLOTHING, WM_HALL_BECOME_MEMBER };

template <typename Record> void Append(std::vector<BYTE>& bytes, const Record& record)
{
    const BYTE* begin = reinterpret_cast<const BYTE*>(&record);
    bytes.insert(bytes.end(), begin, begin + sizeof record);
}

HWND WindowOf(WPARAM wParam) { return reinterpret_cast<HWND>(wParam); }

} // namespace

StandInHall::StandInHall(const HallSettings& settings, const DevDescription& description, HallLog& log)
    : m_settings(settings)
    , m_description(description)
    , m_log(log)
{
}

StandInHall::~StandInHall()
{
    for (HallClient& client : m_clients)
        if (client.process)
            CloseHandle(client.process);
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

bool StandInHall::Prepare(std::string* error)
{
    m_room = m_description.FindRoom(m_settings.roomId);
    m_table = m_description.FindTable(m_settings.roomId, m_settings.tableNo);
    const std::string where = "room " + std::to_string(m_settings.roomId) + " table " + std::to_string(m_settings.tableNo);
    if (!m_room || !m_table) {
        *error = m_settings.description + ": describes no " + where;
        return false;
    }
    for (int chair = 0; chair < m_settings.players; ++chair)
        if (chair >= static_cast<int>(m_table->seats.size()) || m_table->seats[chair] == 0) {
            *error = m_settings.description + ": " + where + " has nobody on chair " + std::to_string(chair);
            return false;
        }
    if (m_settings.lookers > static_cast<int>(m_table->lookers.size())) {
        *error = m_settings.description + ": " + where + " has fewer than " + std::to_string(m_settings.lookers) + " lookers";
        return false;
    }
    return true;
}

bool StandInHall::CreateHallWindow()
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = &StandInHall::Proc;
    wc.cbWndExtra = sizeof(StandInHall*);
    wc.lpszClassName = HALL_WINDOW_CLASS;
    RegisterClass(&wc);
    m_hwnd = CreateWindowEx(0, HALL_WINDOW_CLASS, "hall", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, this);
    if (!m_hwnd || !vinq::user::PublishWindow(m_hwnd))
        return false;
    for (UINT message : kAllowedMessages)
        vinq::user::AllowCrossProcessMessage(message);
    SetTimer(m_hwnd, kWatchTimer, kWatchPeriodMs, nullptr);
    return true;
}

LRESULT CALLBACK StandInHall::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
    auto* hall = reinterpret_cast<StandInHall*>(GetWindowLongPtr(hwnd, 0));
    if (!hall || message == WM_NCCREATE || message == WM_CREATE)
        return DefWindowProc(hwnd, message, wParam, lParam);
    return hall->OnMessage(message, wParam, lParam);
}

LRESULT StandInHall::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HALL_REGISTER:
        return OnRegister(WindowOf(wParam), lParam);
    case WM_HALL_SEND_ENTER_DATA:
        SendEnterData(wParam);
        return 0;
    case WM_HALL_START_LOOKERS:
        StartLookersWhenSeated();
        return 0;
    case WM_COPYDATA:
        return OnCopyData(WindowOf(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_HALL_SIGN_REQUEST:
        OnSignRequest(WindowOf(wParam), static_cast<uint32_t>(lParam));
        return 0;
    case WM_HALL_PLAYER_INFO:
        OnPlayerInfo(WindowOf(wParam), static_cast<int>(lParam));
        return 0;
    case WM_HALL_FORWARD:
    case WM_HALL_CHANGE_CLOTHING:
    case WM_HALL_BECOME_MEMBER:
        m_log.Line("in %s (wParam %llu, lParam %lld)",
            message == WM_HALL_FORWARD ? "WM_HALL_FORWARD"
                : message == WM_HALL_CHANGE_CLOTHING ? "WM_HALL_CHANGE_CLOTHING"
                                                     : "WM_HALL_BECOME_MEMBER",
            static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_HALL_STOP:
        m_log.Line("asked to stop");
        m_stopping = true;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(m_hwnd, message, wParam, lParam);
    }
}

void StandInHall::AddClient(int userId, int chair, bool lookOn, DWORD pid)
{
    HallClient client;
    client.userId = userId;
    client.chair = chair;
    client.lookOn = lookOn;
    client.pid = pid;
    m_clients.push_back(client);
}

bool StandInHall::StartClients()
{
    for (int chair = 0; chair < m_settings.players; ++chair)
        StartClient(m_table->seats[chair], chair, false, chair);
    StartLookersWhenSeated();
    return !m_clients.empty();
}

void StandInHall::StartLookersWhenSeated()
{
    if (m_lookersStarted)
        return;
    for (const HallClient& client : m_clients)
        if (!client.lookOn && !client.frame && !client.ended)
            return;
    m_lookersStarted = true;
    for (int i = 0; i < m_settings.lookers; ++i)
        StartClient(m_table->lookers[i], m_settings.players > 0 ? i % m_settings.players : 0, true,
            m_settings.players + i);
}

std::string StandInHall::CommandLineOf(const HallClient& client) const
{
    CString fields;
    fields.Format("%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d", m_room->gameId, m_settings.serverHost.c_str(),
        m_room->id, HandleToId(m_hwnd), 0, client.userId, m_table->tableNo, client.chair, client.lookOn ? 1 : 0, 0,
        m_room->title.c_str(), m_settings.serverPort, m_room->options, m_room->config, m_room->passOn);
    return fields.Str();
}

void StandInHall::StartClient(int userId, int chair, bool lookOn, int order)
{
    const bool shown = order == m_settings.shown;
    HallClient client;
    client.userId = userId;
    client.chair = chair;
    client.lookOn = lookOn;
    std::string commandLine = CommandLineOf(client);
    // The block replaces the environment: the hall's own, with the clients' program folder in
    // place of the one that names the hall's program, the headless desktop for every client
    // but the shown one, and last the client's own variables.
    vinq::base::EnvironmentBlock environment = vinq::base::EnvironmentBlock::OfThisProcess();
    const char* programDir = vinq::base::SettingRowOf(vinq::base::Setting::ProgramDir).name;
    if (m_settings.clientFolder.empty())
        environment.Remove(programDir);
    else
        environment.Set(programDir, m_settings.clientFolder.c_str());
    if (!shown)
        environment.Set(vinq::base::SettingRowOf(vinq::base::Setting::Display).name, "headless");
    auto own = m_settings.clientVariables.find(order);
    if (own != m_settings.clientVariables.end())
        for (const auto& [name, value] : own->second)
            environment.Set(name, value);
    const char* display = environment.Find(vinq::base::SettingRowOf(vinq::base::Setting::Display).name);
    std::string program = PlatformWindowsPath(m_settings.client);
    PROCESS_INFORMATION info {};
    if (!CreateProcess(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, environment.Data(), nullptr,
            nullptr, &info)) {
        m_log.Line("could not start the client of user %d (error %u)", userId, GetLastError());
        return;
    }
    client.pid = info.dwProcessId;
    client.process = info.hProcess;
    m_clients.push_back(client);
    m_log.Line("started the client of user %d on chair %d%s as process %u, display %s", userId, chair,
        lookOn ? " looking on" : "", client.pid, display ? display : "inherited");
}

void StandInHall::EndClients(DWORD boundMs)
{
    // Without the hall's window the clients end by themselves within a second.
    if (m_hwnd) {
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    const DWORD start = GetTickCount();
    for (HallClient& client : m_clients) {
        if (client.ended || !client.process)
            continue;
        const DWORD spent = GetTickCount() - start;
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(client.process, spent < boundMs ? boundMs - spent : 0) != WAIT_OBJECT_0) {
            m_log.Line("the client of user %d has not ended after %u ms: ended by pid %u", client.userId, boundMs,
                client.pid);
            TerminateProcess(client.process, 1);
            WaitForSingleObject(client.process, boundMs);
        }
        GetExitCodeProcess(client.process, &code);
        client.ended = true;
        m_log.Line("the client of user %d ended with code %u", client.userId, code);
    }
}

bool StandInHall::AllEnded() const
{
    if (m_clients.empty())
        return false;
    for (const HallClient& client : m_clients)
        if (!client.ended)
            return false;
    return true;
}

HallClient* StandInHall::ClientOfWindow(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (!hwnd || pid == 0)
        return nullptr;
    for (HallClient& client : m_clients)
        if (client.pid == pid && !client.ended)
            return &client;
    return nullptr;
}

HallClient* StandInHall::ClientByFrame(HWND frame)
{
    for (HallClient& client : m_clients)
        if (frame && client.frame == frame && !client.ended)
            return &client;
    return nullptr;
}

PlayerRecord StandInHall::RecordOf(const HallClient& client) const
{
    return PlayerRecordOf(*m_description.FindUser(client.userId), *m_room, m_table->tableNo, client.chair, client.lookOn);
}

std::vector<BYTE> StandInHall::EnterDataFor(const HallClient& receiver) const
{
    std::vector<PlayerRecord> seats, lookers;
    for (const HallClient& client : m_clients) {
        if (client.left)
            continue;
        if (!client.lookOn)
            seats.push_back(RecordOf(client));
        else if (client.frame || &client == &receiver)
            lookers.push_back(RecordOf(client));
    }
    HallEnterData head { RoomRecordOf(*m_room, "http://" + m_settings.webHost, "http://" + m_settings.webHost),
        TableRecordOf(*m_table) };
    head.table.nSeatedCount = static_cast<int32_t>(seats.size());
    head.table.nLookerCount = static_cast<int32_t>(lookers.size());
    std::vector<BYTE> bytes;
    Append(bytes, head);
    for (const std::vector<PlayerRecord>* list : { &seats, &lookers })
        for (const PlayerRecord& record : *list)
            Append(bytes, record);
    if (head.room.bHasLevelNames) {
        std::string names;
        for (const std::string& name : m_room->levelNames)
            names += (names.empty() ? "" : "|") + name;
        names.resize(HALL_LEVEL_NAMES_SIZE, '\0');
        bytes.insert(bytes.end(), names.begin(), names.end());
    }
    return bytes;
}

LRESULT StandInHall::OnRegister(HWND frame, LPARAM table)
{
    HallClient* client = ClientOfWindow(frame);
    if (!client || table != m_table->tableNo) {
        m_log.Line("in WM_HALL_REGISTER from window %u for table %lld: %s, dropped", HandleToId(frame),
            static_cast<long long>(table), client ? "another table" : "no client's window");
        return 0;
    }
    client->frame = frame;
    m_log.Line("in WM_HALL_REGISTER from frame %u (user %d, table %lld)", HandleToId(frame), client->userId,
        static_cast<long long>(table));
    size_t index = static_cast<size_t>(client - m_clients.data());
    if (m_settings.registration == RegistrationAnswer::Inside)
        SendEnterData(index);
    else
        PostMessage(m_hwnd, WM_HALL_SEND_ENTER_DATA, index, 0);
    return 1;
}

void StandInHall::SendEnterData(size_t index)
{
    if (index >= m_clients.size() || !m_clients[index].frame)
        return;
    std::vector<BYTE> data = EnterDataFor(m_clients[index]);
    SendSealed(m_clients[index].frame, HALL_DATA_ENTER, data.data(), static_cast<int>(data.size()), "enter data");
    if (m_clients[index].lookOn) {
        PlayerRecord record = RecordOf(m_clients[index]);
        TellTable(m_clients[index], HALL_DATA_LOOKER_ADDED, &record, sizeof record, "a looker joined");
    }
    if (!m_lookersStarted)
        PostMessage(m_hwnd, WM_HALL_START_LOOKERS, 0, 0);
}

bool StandInHall::SendSealed(HWND to, uint32_t code, const void* record, int length, const char* what)
{
    std::vector<BYTE> sealed = vinq::net::SealHallData(record, length);
    COPYDATASTRUCT copy { code, static_cast<DWORD>(sealed.size()), sealed.data() };
    DWORD_PTR answer = 0;
    bool sent = IsWindow(to)
        && SendMessageTimeout(to, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hwnd), reinterpret_cast<LPARAM>(&copy),
               SMTO_NORMAL, kSendTimeoutMs, &answer);
    m_log.Line("out WM_COPYDATA %u (%s, %u bytes) to window %u%s", code, what, copy.cbData, HandleToId(to),
        sent ? "" : ": not delivered");
    return sent;
}

void StandInHall::TellTable(const HallClient& about, uint32_t code, const void* record, int length, const char* what)
{
    for (const HallClient& client : m_clients)
        if (&client != &about && client.frame && !client.left && !client.ended)
            SendSealed(client.frame, code, record, length, what);
}

LRESULT StandInHall::OnCopyData(HWND sender, const COPYDATASTRUCT* copy)
{
    switch (copy->dwData) {
    case HALL_DATA_LEAVING:
    case HALL_DATA_LEAVING_DROPPED:
        return OnGoodbye(sender, copy);
    case HALL_DATA_OPEN_URL:
        return OnOpenUrl(sender, copy);
    default:
        m_log.Line("in WM_COPYDATA %llu (%u bytes) from window %u: no code of the client's, dropped",
            static_cast<unsigned long long>(copy->dwData), copy->cbData, HandleToId(sender));
        return 0;
    }
}

LRESULT StandInHall::OnGoodbye(HWND sender, const COPYDATASTRUCT* copy)
{
    const unsigned code = static_cast<unsigned>(copy->dwData);
    HallStatusRecord record;
    if (copy->cbData != sizeof record || !copy->lpData) {
        m_log.Line("in WM_COPYDATA %u (%u bytes) from window %u: no state record, dropped", code, copy->cbData,
            HandleToId(sender));
        return 0;
    }
    std::memcpy(&record, copy->lpData, sizeof record);
    // A client that ends before it has a frame says goodbye without one.
    HallClient* client = ClientByFrame(sender);
    if (!sender)
        for (HallClient& c : m_clients)
            if (!c.frame && !c.left && !c.ended && c.userId == record.nUserId)
                client = &c;
    if (!client || client->userId != record.nUserId || client->left) {
        m_log.Line("in WM_COPYDATA %u (goodbye of user %d) from window %u: no client's, dropped", code, record.nUserId,
            HandleToId(sender));
        return 0;
    }
    client->left = true;
    m_log.Line("in WM_COPYDATA %u (goodbye, 188 bytes) from window %u: user %d, table %d, chair %d%s%s", code,
        HandleToId(sender), record.nUserId, record.nTableNo, record.nChairNo, record.bLookOn ? ", looking on" : "",
        record.bDisconnectedWhilePlaying ? ", dropped during a game" : "");
    // A player whose connection dropped in a game keeps his seat for the rest of the hand: the
    // game server, not the hall, ends it when he does not come back.
    if (!client->lookOn && code == HALL_DATA_LEAVING) {
        HallLeaveRecord left { HandleToId(m_hwnd), client->userId, m_table->tableNo, client->chair };
        TellTable(*client, HALL_DATA_PLAYER_LEFT, &left, sizeof left, "a player left");
    }
    return 1;
}

LRESULT StandInHall::OnOpenUrl(HWND sender, const COPYDATASTRUCT* copy)
{
    HallClient* client = ClientByFrame(sender);
    HallUrlRecord record;
    if (!client || copy->cbData != sizeof record || !copy->lpData) {
        m_log.Line("in WM_COPYDATA 11 (%u bytes) from window %u: %s, dropped", copy->cbData, HandleToId(sender),
            client ? "no address record" : "no client's frame");
        return 0;
    }
    DecodeHallData(sizeof record, static_cast<const BYTE*>(copy->lpData), reinterpret_cast<BYTE*>(&record));
    std::string url(record.szUrl, strnlen(record.szUrl, sizeof record.szUrl));
    m_log.Line("in WM_COPYDATA 11 (open an address, 544 bytes) from frame %u: user %d, flag %d, %s", HandleToId(sender),
        record.nUserId, record.nFlag, LoggableUrl(url).c_str());
    return 1;
}

void StandInHall::OnSignRequest(HWND answerWnd, uint32_t token)
{
    HallClient* client = ClientOfWindow(answerWnd);
    if (!client) {
        m_log.Line("in WM_HALL_SIGN_REQUEST to answer at window %u, token %u: no client's window, dropped",
            HandleToId(answerWnd), token);
        return;
    }
    m_log.Line("in WM_HALL_SIGN_REQUEST from user %d to answer at window %u, token %u", client->userId,
        HandleToId(answerWnd), token);
    PendingSign pending { answerWnd, {} };
    pending.answer.nUserId = client->userId;
    pending.answer.dwToken = token;
    BYTE random[16];
    CString sign;
    if (RandomBytes(random, sizeof random))
        BytesToHex(random, sizeof random, sign);
    GbkCopyField(pending.answer.szSign, sizeof pending.answer.szSign, sign);
    if (m_settings.signDelayMs == 0) {
        SendSealed(answerWnd, HALL_DATA_SIGN_ANSWER, &pending.answer, sizeof pending.answer, "sign answer");
        return;
    }
    UINT_PTR timer = m_nextTimer++;
    m_pendingSigns[timer] = pending;
    SetTimer(m_hwnd, timer, static_cast<UINT>(m_settings.signDelayMs), nullptr);
}

void StandInHall::OnPlayerInfo(HWND frame, int userId)
{
    HallClient* asker = ClientByFrame(frame);
    const HallClient* about = nullptr;
    for (const HallClient& client : m_clients)
        if (client.userId == userId)
            about = &client;
    if (!asker || !about) {
        m_log.Line("in WM_HALL_PLAYER_INFO from window %u about user %d: %s, dropped", HandleToId(frame), userId,
            asker ? "nobody at the table" : "no client's frame");
        return;
    }
    m_log.Line("in WM_HALL_PLAYER_INFO from frame %u about user %d", HandleToId(frame), userId);
    PlayerRecord record = RecordOf(*about);
    SendSealed(frame, HALL_DATA_GAME_RECORD, &record, sizeof record, "a player's record");
}

void StandInHall::OnTimer(UINT_PTR id)
{
    if (id != kWatchTimer) {
        KillTimer(m_hwnd, id);
        auto found = m_pendingSigns.find(id);
        if (found == m_pendingSigns.end())
            return;
        PendingSign pending = found->second;
        m_pendingSigns.erase(found);
        SendSealed(pending.answerWnd, HALL_DATA_SIGN_ANSWER, &pending.answer, sizeof pending.answer, "sign answer");
        return;
    }
    for (HallClient& client : m_clients) {
        DWORD code = STILL_ACTIVE;
        if (client.ended || !client.process || !GetExitCodeProcess(client.process, &code) || code == STILL_ACTIVE)
            continue;
        client.ended = true;
        m_log.Line("the client of user %d ended with code %u", client.userId, code);
    }
    if (AllEnded())
        PostQuitMessage(0);
}

} // namespace vinq::peers
