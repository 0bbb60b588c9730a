// What the game's protocol tests and its notification harness share: a game application whose
// state a test sets, a connection that never reaches a socket (it records each request body
// and answers from a script, per request code), and panes and a main frame that record what
// the handler tells them and answer the modal boxes it opens. Header only. UI thread only.
#pragma once

#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "game/CardApp.h"
#include "platform/base/Resources.h"
#include "platform/mfc/ThreadState.h"
#include "platform/user/DialogTemplate.h"
#include "tests/support/TestBody.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using CallLog = std::vector<std::string>;

// The int of a body at an offset.
inline int32_t IntAt(const Bytes& body, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(body.at(offset + i)) << (8 * i);
    return static_cast<int32_t>(value);
}

inline void PutInt(Bytes& body, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        body.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A form template of the test program for the test panes: a child without controls.
constexpr UINT kCardTestPaneTemplate = 64160;
inline const PlatformResourceRegistrar cardTestPaneTemplate = [] {
    vinq::user::DialogDescription pane;
    pane.style = WS_CHILD;
    pane.cx = 100;
    pane.cy = 60;
    static const std::vector<BYTE> bytes = vinq::user::WriteDialogTemplate(pane);
    return PlatformResourceRegistrar(RT_DIALOG, MAKEINTRESOURCE(kCardTestPaneTemplate), bytes.data(), bytes.size());
}();

// The connection: what a request would have put on the wire, and the scripted outcome.
class CFakeCardConnection : public CCardConnection {
public:
    enum class Outcome { Reply, TimedOut, SendFailed };
    struct Answer {
        Outcome outcome { Outcome::Reply };
        int code { 10 };
        Bytes body;
    };
    struct Sent {
        int code;
        Bytes body;
        BOOL wait;
        DWORD waitMs;
    };

    explicit CFakeCardConnection(CGameApp& app) : m_app(app) { }
    CGameApp* GetApp() override { return &m_app; }
    BOOL IsConnected() const override { return connected; }
    BOOL SendNetMessage(const NetRoute* route, const NetMessage* message, NetMessage* reply, BOOL* timedOut,
        DWORD waitMs, int, int, int, LPCSTR, int) override
    {
        const BYTE* data = message->pData;
        const int code = message->header.nCode;
        sent.push_back({ code, Bytes(data, data + (data ? message->nDataLen : 0)), route->bNeedReply, waitMs });
        auto it = answers.find(code);
        const Answer& answer = it != answers.end() ? it->second : defaultAnswer;
        if (timedOut)
            *timedOut = FALSE;
        switch (answer.outcome) {
        case Outcome::TimedOut:
            if (timedOut)
                *timedOut = TRUE;
            return FALSE;
        case Outcome::SendFailed:
            return FALSE;
        case Outcome::Reply:
            break;
        }
        if (route->bNeedReply && reply) {
            reply->header.nCode = answer.code;
            reply->nDataLen = static_cast<int32_t>(answer.body.size());
            if (!answer.body.empty()) {
                reply->pData = new BYTE[answer.body.size()];
                std::memcpy(reply->pData, answer.body.data(), answer.body.size());
            }
        }
        return TRUE;
    }
    void Disconnect() override { connected = false; }

    // The answer to a code; every other code gets the default one.
    Answer& AnswerFor(int nCode) { return answers[nCode]; }
    int CountSent(int nCode) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [nCode](const Sent& s) { return s.code == nCode; }));
    }

    bool connected { true };
    Answer defaultAnswer;
    std::map<int, Answer> answers;
    std::vector<Sent> sent;

private:
    CGameApp& m_app;
};

// Keeps the thread's object of before the application, which becomes the thread's object
// while it lives, and puts it back afterwards.
class ThreadObjectKeeper {
protected:
    ThreadObjectKeeper() : m_previous(vinq::mfc::CurrentThreadState().thread) { }
    CWinThread* m_previous;
};

// A game application whose state a test sets directly, with the recording connection. While it
// lives it is the thread's object, as every application object makes itself.
class CStateCardApp : private ThreadObjectKeeper, public CCardApp {
public:
    ~CStateCardApp() override
    {
        m_pMainWnd = nullptr;
        vinq::mfc::CurrentThreadState().thread = m_previous;
    }

    CCardConnection* GetConnection() override { return &connection; }
    void Seat(int nChair, int nUserId, const char* pszName, const char* pszNickName = "")
    {
        PlayerRecord& seat = m_seats[nChair];
        seat = {};
        seat.nUserId = nUserId;
        seat.nChairNo = nChair;
        seat.nTableNo = m_nTableNo;
        GbkCopyField(seat.szName, sizeof seat.szName, pszName);
        GbkCopyField(seat.szNickName, sizeof seat.szNickName, pszNickName);
    }

    CFakeCardConnection connection { *this };

    using CGameApp::m_bLookOn;
    using CGameApp::m_nChairNo;
    using CGameApp::m_nGameId;
    using CGameApp::m_nRoomId;
    using CGameApp::m_nTableNo;
    using CGameApp::m_nUserId;
    using CGameApp::m_room;
    using CGameApp::m_seats;
    using CGameApp::m_lookers;
};

inline std::string WindowText(HWND hwnd)
{
    char text[1024] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// "pane.Hook", with ":" and the body's length or "#" and the record's user id.
class CallRecorder {
public:
    CallRecorder(CallLog& log, const char* pane) : m_log(log), m_pane(pane) { }
    void Note(const char* hook, int nLength) { m_log.push_back(m_pane + "." + hook + ":" + std::to_string(nLength)); }
    void Note(const char* hook, const PlayerRecord* record)
    {
        m_log.push_back(m_pane + "." + hook + "#" + std::to_string(record ? record->nUserId : -1));
    }

private:
    CallLog& m_log;
    std::string m_pane;
};

// Keeps the lines it is sent.
class CRecordingChatView : public CGameChatView {
public:
    explicit CRecordingChatView(CallLog& log) : CGameChatView(kCardTestPaneTemplate), m_calls(log, "chat") { }
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    void OnPlayerLeaveTable(PlayerRecord* p) override { m_calls.Note("OnPlayerLeaveTable", p); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void OnChatNotice(const BYTE*, int n) override { m_calls.Note("OnChatNotice", n); }
    void OnPlayerChat(const BYTE*, int n) override { m_calls.Note("OnPlayerChat", n); }

    std::vector<std::string> lines;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CHAT_APPEND)
            return CGameChatView::WindowProc(message, wParam, lParam);
        lines.emplace_back(reinterpret_cast<LPCSTR>(wParam));
        return static_cast<LRESULT>(lines.size());
    }

private:
    CallRecorder m_calls;
};

// A real list of the seats, whose removals and member changes are recorded.
class CRecordingPlayerView : public CGamePlayerView {
public:
    CRecordingPlayerView(CallLog& log, CGameApp& app)
        : CGamePlayerView(kCardTestPaneTemplate), m_calls(log, "player"), m_app(app)
    {
    }
    CGameApp* GetApp() override { return &m_app; }
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    void RemovePlayer(PlayerRecord* p) override { m_calls.Note("RemovePlayer", p); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void UpdateScores(const BYTE*, int n) override { m_calls.Note("UpdateScores", n); }

    // The text of the user's row under the column title; empty without one.
    std::string Cell(int nUserId, LPCSTR lpszTitle)
    {
        CSortListCtrl& list = GetList();
        const int row = list.FindItemByData(static_cast<DWORD>(nUserId));
        const int column = list.FindColumn(lpszTitle);
        if (row < 0 || column < 0)
            return std::string();
        return std::string(list.GetItemText(row, column));
    }

private:
    CallRecorder m_calls;
    CGameApp& m_app;
};

class CRecordingTableView : public CGameTableView {
public:
    explicit CRecordingTableView(CallLog& log) : CGameTableView(kCardTestPaneTemplate), m_calls(log, "table") { }
    // The game clock as a running game shows it, without a timer.
    void SetPlaying(bool bPlaying) { m_nClockTimer = bPlaying ? GAME_CLOCK_TIMER : 0; }
    void OnPlayerLeave(PlayerRecord* p) override { m_calls.Note("OnPlayerLeave", p); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void OnResetTable() override { m_calls.Note("OnResetTable", 0); }

private:
    CallRecorder m_calls;
};

// The main frame: answers its panes, presses OK in every modal box a handler opens (keeping
// its text), and counts the WM_CLOSE it is sent instead of closing.
class CRecordingCardFrame : public CGameFrameWnd {
public:
    CGameChatView* GetChatView() override { return m_pChat; }
    CGamePlayerView* GetPlayerView() override { return m_pPlayer; }
    CGameTableView* GetTableView() override { return m_pTable; }
    void OnDisconnect() override { }
    void OnPlayerQuit(const HallLeaveRecord&) override { }
    BOOL ConfirmExit() override { return TRUE; }
    int GetAdvertBarHeight() override { return 0; }
    void StartStatsTimer(int) override { }
    void StartNetStats() override { }

    CGameChatView* m_pChat { nullptr };
    CGamePlayerView* m_pPlayer { nullptr };
    CGameTableView* m_pTable { nullptr };
    std::vector<std::string> boxTexts;
    int closes { 0 };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX)
            AnswerBox(reinterpret_cast<HWND>(lParam));
        return CGameFrameWnd::WindowProc(message, wParam, lParam);
    }

private:
    void AnswerBox(HWND box)
    {
        if (!::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN))
            return;
        boxTexts.push_back(WindowText(::GetDlgItem(box, IDC_GAME_MSG_TEXT)));
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    }
};

// Notification 211200 as the server sends a player's line: the speaker at 0, kind 8 at 8, the
// text from 36 without a terminator.
inline Bytes ChatNotice(int nUserId, const std::string& text, int nKind = 8)
{
    Bytes body(36, 0);
    PutInt(body, 0, nUserId);
    PutInt(body, 8, nKind);
    body.insert(body.end(), text.begin(), text.end());
    return body;
}
