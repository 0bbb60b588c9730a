// The stand-in hall: a published top-level window of class "VozoZuruFrame" that starts the
// clients with the hall's command line and an environment block each, answers their
// registration with the enter data, their sign requests with a sign and their player
// questions with the player's record, tells a table who joined and who left, and logs what
// every client asks of it. A client is known by the process it was started as: every window
// that speaks for it (its frame, its wait box) must belong to that process. The hall never
// waits on a client longer than 5000 ms. UI thread of the hall.
#pragma once

#include "framework/HallRecords.h"
#include "peers/common/DevDescription.h"
#include "peers/hall/HallLog.h"
#include "peers/hall/HallSettings.h"
#include "platform/user/User.h"

#include <map>
#include <string>
#include <vector>

namespace vinq::peers {

struct HallClient {
    int userId { 0 };
    int chair { 0 }; // a looker's: the chair he watches
    bool lookOn { false };
    DWORD pid { 0 };
    HANDLE process { nullptr };
    HWND frame { nullptr }; // once registered
    bool left { false };    // said goodbye
    bool ended { false };   // its process is gone
};

class StandInHall {
public:
    StandInHall(const HallSettings& settings, const DevDescription& description, HallLog& log);
    ~StandInHall();
    StandInHall(const StandInHall&) = delete;
    StandInHall& operator=(const StandInHall&) = delete;

    // The room and table of the settings, with the seats and lookers they ask for; false with
    // the reason.
    bool Prepare(std::string* error);
    // The window, published with the hall's messages allowed.
    bool CreateHallWindow();
    HWND Hwnd() const { return m_hwnd; }
    // The players (the lookers follow once every player registered); false when none could be
    // started, since nobody would ever end the hall.
    bool StartClients();
    // Every started client's process has ended.
    bool AllEnded() const;
    // Posted from any thread: the message loop ends, and the caller then ends the clients.
    static constexpr UINT WM_HALL_STOP = WM_APP + 3;
    bool IsStopping() const { return m_stopping; }
    // Takes the window away, waits up to boundMs in all for the clients it started to end, and
    // ends by pid any that has not; each is logged.
    void EndClients(DWORD boundMs);

    // The window's messages; what the procedure answers.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // A client as if it had been started as process pid, for the tests and the fuzz harness.
    void AddClient(int userId, int chair, bool lookOn, DWORD pid);
    const std::vector<HallClient>& Clients() const { return m_clients; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // order: the place in start order, players then lookers.
    void StartClient(int userId, int chair, bool lookOn, int order);
    void StartLookersWhenSeated();
    std::string CommandLineOf(const HallClient& client) const;
    HallClient* ClientOfWindow(HWND hwnd);
    HallClient* ClientByFrame(HWND frame);
    PlayerRecord RecordOf(const HallClient& client) const;
    std::vector<BYTE> EnterDataFor(const HallClient& client) const;

    LRESULT OnRegister(HWND frame, LPARAM table);
    void SendEnterData(size_t client);
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* copy);
    LRESULT OnGoodbye(HWND sender, const COPYDATASTRUCT* copy);
    LRESULT OnOpenUrl(HWND sender, const COPYDATASTRUCT* copy);
    void OnSignRequest(HWND answerWnd, uint32_t token);
    void OnPlayerInfo(HWND frame, int userId);
    void OnTimer(UINT_PTR id);
    // Sends a record, enciphered, to a window of a client; false when it did not arrive.
    bool SendSealed(HWND to, uint32_t code, const void* record, int length, const char* what);
    void TellTable(const HallClient& about, uint32_t code, const void* record, int length, const char* what);

    struct PendingSign {
        HWND answerWnd;
        HallSignAnswer answer;
    };

    const HallSettings& m_settings;
    const DevDescription& m_description;
    HallLog& m_log;
    const DevRoom* m_room { nullptr };
    const DevTable* m_table { nullptr };
    HWND m_hwnd { nullptr };
    std::vector<HallClient> m_clients;
    bool m_lookersStarted { false };
    bool m_stopping { false };
    std::map<UINT_PTR, PendingSign> m_pendingSigns;
    UINT_PTR m_nextTimer { kFirstSignTimer };

    static constexpr UINT_PTR kWatchTimer = 1;
    static constexpr UINT_PTR kFirstSignTimer = 100;
};

} // namespace vinq::peers
