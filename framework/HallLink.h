// The client's side of the hall link beside CGameApp's operations: what the frame does with
// the hall's records once the application has checked and taken them, the sign requests
// whose tokens went to the hall, and the one way the launchers start a program.
#pragma once

#include "framework/HallRecords.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace vinq::framework {

// The frame's part of the hall's WM_COPYDATA (CGameApp::OnHallCopyData calls it on the UI
// thread, after the sender, the length and the record were checked).
class HallDataSink {
public:
    virtual ~HallDataSink() = default;
    // Code 1 matched this client's command line.
    virtual void OnHallEnterDataAccepted() = 0;
    // Code 4: the looker, stored in a free looker record.
    virtual void OnHallLookerAdded(const PlayerRecord& looker) = 0;
    // Code 6: for this client's hall window and table, with a chair of the table.
    virtual void OnHallPlayerLeft(const HallLeaveRecord& record) = 0;
    // Codes 7 and 13, deciphered; valid during the call.
    virtual void OnHallGameRecord(const BYTE* pData, int nLength) = 0;
    virtual void OnHallFrameRecord(const BYTE* pData, int nLength) = 0;
};

// One sign request: the user it is for, its manual-reset event, the answer.
struct HallSignRequest {
    int32_t nUserId { 0 };
    HANDLE hEvent { nullptr };
    char szSign[256] {};
};

// The sign requests whose tokens went to the hall, each named by a 32-bit token. The UI thread
// begins one before it posts the request and finishes it after its wait; the answer, on the
// communication thread, fills one only while it is unfinished. One lock guards them.
class CHallSignRequests {
public:
    CHallSignRequests() = default;
    ~CHallSignRequests();
    CHallSignRequests(const CHallSignRequests&) = delete;
    CHallSignRequests& operator=(const CHallSignRequests&) = delete;

    // A new request for the user; its token (0 when no event could be made) and its event.
    uint32_t Begin(int nUserId, HANDLE* phEvent);
    // The hall's answer: the unfinished request of the token takes the sign (cut to 255 bytes
    // at a character boundary) when the user is its own, and its event is set. False when the
    // answer was dropped.
    bool Answer(uint32_t dwToken, int nUserId, const char* pszSign, size_t nSignBytes);
    // The request is over: its sign, empty when none came. Its event is closed.
    CString Finish(uint32_t dwToken);

private:
    std::mutex m_lock;
    std::map<uint32_t, HallSignRequest> m_requests;
    uint32_t m_nextToken { 1 };
};

// A program the launchers start: the application name (Windows form), the command line it is
// handed, and the show state.
struct ProcessStart {
    std::string application;
    std::string commandLine;
    int nShowCmd;
};
using ProcessStarter = std::function<BOOL(const ProcessStart& start)>;
// Replaces the starter, which runs CreateProcess with the application name, never a shell;
// tests record instead. An empty starter brings CreateProcess back.
void SetProcessStarter(ProcessStarter starter);
BOOL StartProcess(const ProcessStart& start);

} // namespace vinq::framework
