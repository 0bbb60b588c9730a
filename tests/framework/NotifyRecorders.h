// The chat, player and table panes, a main frame and an application that record what the
// notification handler calls on them: one line per call, "pane.Hook", then ":" and the body's
// length for a hook handed a body, "#" and the user id for one handed a record, "=" and the
// value for any other argument. Shared by the handler's tests and its fuzz harness. UI thread
// only.
#pragma once

#include "framework/GamePlayerView.h"
#include "framework/GameRecords.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"

#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// Every recorder built on the same log appends to that one vector, so the lines of different panes
// stand in the order in which the calls were made. That is what lets a test check the order across
// panes. The log is held by reference and must outlive the recorders; the pane name is copied.
class NotifyCallRecorder {
public:
    explicit NotifyCallRecorder(CallLog& log, const char* pane) : m_log(log), m_pane(pane) { }

    // The simplest form, for hooks without an argument: pane "table" and hook "OnResetTable" give
    // "table.OnResetTable" with no mark at the end.
    void Note(const char* hook) { m_log.push_back(m_pane + "." + hook); }
    void Note(const char* hook, int length) { Add(hook, ':', length); }
    // The id is read at the time of the call, so later changes to the record do not alter the
    // line. A null record is logged as "#-1" instead of being dereferenced, which keeps it
    // distinct from a zeroed record, logged as "#0".
    void Note(const char* hook, const PlayerRecord* record) { Add(hook, '#', record ? record->nUserId : -1); }
    // Has its own name because an overload of Note taking an int already exists and marks its
    // number as a body length.
    void Value(const char* hook, int value) { Add(hook, '=', value); }

private:
    // Pane "chat", hook "OnPlayerChat", mark ':' and value 12 give "chat.OnPlayerChat:12". The sum
    // has to start with m_pane, a std::string: that makes each + a string append, where a char
    // added to a bare const char* would move the pointer.
    void Add(const char* hook, char mark, int value) { m_log.push_back(m_pane + "." + hook + mark + std::to_string(value)); }

    CallLog& m_log;
    std::string m_pane;
};

// Each override here replaces the base hook and does not call it, so a hook leaves a log line and
// no chat text. A hook that is not overridden here runs the base's code and leaves no line.
class CNotifyChatView : public CLineChatView {
public:
    explicit CNotifyChatView(CallLog& log) : CLineChatView(kTestPaneTemplate), m_calls(log, "chat") { }

    void OnLookerEnter(PlayerRecord* p) override { m_calls.Note("OnLookerEnter", p); }
    void OnLookerLeave(PlayerRecord* p) override { m_calls.Note("OnLookerLeave", p); }
    // The body pointer is left unnamed because the bytes are never read. The log proves that a
    // body of this length arrived, not what was in it; a test of the content has to look at the
    // records instead.
    void OnPlayerChat(const BYTE*, int n) override { m_calls.Note("OnPlayerChat", n); }
    void OnChatNotice(const BYTE*, int n) override { m_calls.Note("OnChatNotice", n); }
    void OnSafeBoxTransfer(const BYTE*, int n) override { m_calls.Note("OnSafeBoxTransfer", n); }
    void OnRecharge(const BYTE*, int n) override { m_calls.Note("OnRecharge", n); }
    void OnOtherGameResult(const BYTE*, int n) override { m_calls.Note("OnOtherGameResult", n); }
    void OnTableChanged(const BYTE*, int n) override { m_calls.Note("OnTableChanged", n); }
    void OnCallPlayer(const BYTE*, int n) override { m_calls.Note("OnCallPlayer", n); }
    void OnPlayerSitDown(PlayerRecord* p) override { m_calls.Note("OnPlayerSitDown", p); }
    void OnPlayerLeaveTable(PlayerRecord* p) override { m_calls.Note("OnPlayerLeaveTable", p); }
    void OnRandomTableAssigned() override { m_calls.Note("OnRandomTableAssigned"); }
    void OnAmuletUsed(const BYTE*, int n) override { m_calls.Note("OnAmuletUsed", n); }
    void OnSeatNamesChanged() override { m_calls.Note("OnSeatNamesChanged"); }
    void OnNewClothes(const BYTE*, int n) override { m_calls.Note("OnNewClothes", n); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void OnLotteryStatus(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus", n); }
    void OnLotteryStatus2(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus2", n); }
    void OnLotteryDraw(const BYTE*, int n) override { m_calls.Note("OnLotteryDraw", n); }
    void OnLotteryBroadcast(const BYTE*, int n) override { m_calls.Note("OnLotteryBroadcast", n); }
    void OnSystemMessage(const BYTE*, int n) override { m_calls.Note("OnSystemMessage", n); }

private:
    NotifyCallRecorder m_calls;
};

class CNotifyPlayerView : public CGamePlayerView {
public:
    explicit CNotifyPlayerView(CallLog& log) : CGamePlayerView(kTestPaneTemplate), m_calls(log, "player") { }

    // Empty overrides such as this one and Redraw leave no line, so a test comparing whole logs
    // need not expect them.
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    void AddLooker(PlayerRecord* p) override { m_calls.Note("AddLooker", p); }
    // As the real pane does: the row goes and the record is zeroed.
    void RemoveLooker(PlayerRecord* p) override
    {
        // Noted before the record is cleared, since the recorder reads the id from it; the other
        // way round the line would end in "#0". Unlike the recorder, this override needs a
        // non-null record, because it writes through the pointer.
        m_calls.Note("RemoveLooker", p);
        *p = {};
    }
    void UpdatePlayer(const BYTE*, int n) override { m_calls.Note("UpdatePlayer", n); }
    void AddPlayer(PlayerRecord* p) override { m_calls.Note("AddPlayer", p); }
    // Leaves the record as it is, in contrast to RemoveLooker, so clearing a seated player's
    // record is not done by this pane.
    void RemovePlayer(PlayerRecord* p) override { m_calls.Note("RemovePlayer", p); }
    void UpdateScores(const BYTE*, int n) override { m_calls.Note("UpdateScores", n); }
    void ReloadSeats() override { m_calls.Note("ReloadSeats"); }
    void OnTableChanged(const BYTE*, int n) override { m_calls.Note("OnTableChanged", n); }
    void OnSafeBoxTransfer(const BYTE*, int n) override { m_calls.Note("OnSafeBoxTransfer", n); }
    void OnRecharge(const BYTE*, int n) override { m_calls.Note("OnRecharge", n); }
    void OnOtherGameResult(const BYTE*, int n) override { m_calls.Note("OnOtherGameResult", n); }
    void OnScoreUpdate(const BYTE*, int n) override { m_calls.Note("OnScoreUpdate", n); }
    void OnNewClothes(const BYTE*, int n) override { m_calls.Note("OnNewClothes", n); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void OnLotteryStatus(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus", n); }
    void OnLotteryStatus2(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus2", n); }
    void OnLotteryDraw(const BYTE*, int n) override { m_calls.Note("OnLotteryDraw", n); }
    void OnLotteryBroadcast(const BYTE*, int n) override { m_calls.Note("OnLotteryBroadcast", n); }
    void OnSystemMessage(const BYTE*, int n) override { m_calls.Note("OnSystemMessage", n); }
    void CreateFonts() override { }
    void OnRowClicked(int) override { }
    void ShowPlayerInfo(int) override { }
    void ShowContextMenu(int, CPoint) override { }
    // Reports success without making a list, so a caller that checks the result carries on. The
    // pane therefore has no rows, and the hooks above must not touch any.
    BOOL CreateList() override { return TRUE; }
    void SetColumns() override { }

private:
    NotifyCallRecorder m_calls;
};

// Built on the test table view, which takes no template. SetPlaying changes only the timer id the
// pane remembers: no timer is started, so no tick arrives and nothing has to be killed afterwards.
class CNotifyTableView : public CTestGameTableView {
public:
    explicit CNotifyTableView(CallLog& log) : m_calls(log, "table") { }

    // The game clock as a running game shows it, without a timer.
    void SetPlaying(bool bPlaying) { m_nClockTimer = bPlaying ? GAME_CLOCK_TIMER : 0; }

    void OnPlayerSitDown(PlayerRecord* p) override { m_calls.Note("OnPlayerSitDown", p); }
    void OnPlayerLeave(PlayerRecord* p) override { m_calls.Note("OnPlayerLeave", p); }
    void OnRandomTableAssigned() override { m_calls.Note("OnRandomTableAssigned"); }
    void OnTableChanged(const BYTE*, int n) override { m_calls.Note("OnTableChanged", n); }
    void OnAmuletUsed(const BYTE*, int n) override { m_calls.Note("OnAmuletUsed", n); }
    void OnSafeBoxTransfer(const BYTE*, int n) override { m_calls.Note("OnSafeBoxTransfer", n); }
    void OnSeatNamesChanged() override { m_calls.Note("OnSeatNamesChanged"); }
    void On211920(const BYTE*, int n) override { m_calls.Note("On211920", n); }
    void OnNewClothes(const BYTE*, int n) override { m_calls.Note("OnNewClothes", n); }
    void OnMemberChanged(const BYTE*, int n) override { m_calls.Note("OnMemberChanged", n); }
    void OnLotteryStatus(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus", n); }
    void OnLotteryStatus2(const BYTE*, int n) override { m_calls.Note("OnLotteryStatus2", n); }
    void OnLotteryDraw(const BYTE*, int n) override { m_calls.Note("OnLotteryDraw", n); }
    void OnLotteryBroadcast(const BYTE*, int n) override { m_calls.Note("OnLotteryBroadcast", n); }
    void OnSystemMessage(const BYTE*, int n) override { m_calls.Note("OnSystemMessage", n); }
    void OnResetTable() override { m_calls.Note("OnResetTable"); }

private:
    NotifyCallRecorder m_calls;
};

// A main frame that answers the recording panes it is given (null for the others).
class CNotifyFrame : public CTestGameFrameWnd {
public:
    // Answers whatever the pointer holds at the moment of the call, so a test can attach or remove
    // a pane between two notifications.
    CGameChatView* GetChatView() override { return m_pChat; }
    CGamePlayerView* GetPlayerView() override { return m_pPlayer; }
    CGameTableView* GetTableView() override { return m_pTable; }

    // Not owned: the frame neither creates nor deletes the panes, so whoever sets a pointer keeps
    // the pane alive while the frame may hand it out.
    CGameChatView* m_pChat { nullptr };
    CGamePlayerView* m_pPlayer { nullptr };
    CGameTableView* m_pTable { nullptr };
};

// Disconnect is recorded as "connection.Disconnect" and the base version is not run, so a test
// sees the request to close without the close being carried out.
class CNotifyConnection : public CScriptedConnection {
public:
    CNotifyConnection(CGameApp& app, CallLog& log) : CScriptedConnection(app), m_calls(log, "connection") { }
    void Disconnect() override { m_calls.Note("Disconnect"); }

private:
    NotifyCallRecorder m_calls;
};

// The application's hooks are recorded and then run as the framework's.
class CNotifyGameApp : public CStateGameApp {
public:
    // The connection gets *this while the application is still being constructed; its base classes
    // are complete by then. As the last member, m_connection is also destroyed before m_calls and
    // before the base it refers to.
    explicit CNotifyGameApp(CallLog& log) : m_calls(log, "app"), m_connection(*this, log) { }

    CGameConnection* GetConnection() override { return &m_connection; }
    void PlayGameSound(int nSoundId, UINT nFlags) override
    {
        // One sound makes two lines, id first and flags second: id 5 with flags 1 gives
        // "app.PlayGameSound=5" and then "app.SoundFlags=1". The base is not called, so nothing is
        // played through it.
        m_calls.Value("PlayGameSound", nSoundId);
        m_calls.Value("SoundFlags", static_cast<int>(nFlags));
    }
    void OnRandomTableAssigned(const BYTE* p, int n) override
    {
        // Noted before the base runs, so whatever the framework's version causes to be logged
        // comes after this line. The overrides below keep the same order; swapping the two
        // statements would change the logs.
        m_calls.Note("OnRandomTableAssigned", n);
        CStateGameApp::OnRandomTableAssigned(p, n);
    }
    void OnTableChanged(const BYTE* p, int n) override
    {
        m_calls.Note("OnTableChanged", n);
        CStateGameApp::OnTableChanged(p, n);
    }
    void UpdateSeatNames(const BYTE* p, int n) override
    {
        m_calls.Note("UpdateSeatNames", n);
        CStateGameApp::UpdateSeatNames(p, n);
    }
    void OnRecharge(const BYTE* p, int n) override
    {
        m_calls.Note("OnRecharge", n);
        CStateGameApp::OnRecharge(p, n);
    }
    void OnScoreUpdate(const BYTE* p, int n) override
    {
        m_calls.Note("OnScoreUpdate", n);
        CStateGameApp::OnScoreUpdate(p, n);
    }
    void OnOtherGameResult(const BYTE* p, int n) override
    {
        m_calls.Note("OnOtherGameResult", n);
        CStateGameApp::OnOtherGameResult(p, n);
    }
    BOOL OnNewClothes(const BYTE* p, int n) override
    {
        m_calls.Note("OnNewClothes", n);
        // The framework's own result is passed back, so recording does not change what the caller
        // decides from it.
        return CStateGameApp::OnNewClothes(p, n);
    }
    BOOL OnMemberChanged(const BYTE* p, int n) override
    {
        m_calls.Note("OnMemberChanged", n);
        return CStateGameApp::OnMemberChanged(p, n);
    }
    // The exception among these hooks: it is recorded and not passed on to the base.
    void AfterScoreUpdate(const BYTE*, int n) override { m_calls.Note("AfterScoreUpdate", n); }

    using CGameApp::m_hHallWnd;

private:
    NotifyCallRecorder m_calls;
    CNotifyConnection m_connection;
};
