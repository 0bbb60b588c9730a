// The automatic player, a run and test aid chosen by VINQ_AUTOPLAY=1 at start: once a second it
// does what a person at the table would, through the buttons' own control events and nothing
// else. It presses start when start can be pressed, switches automatic play on once a hand, and
// continues from a hand's result two seconds after the result waits for the players; after the
// VINQ_AUTOPLAY_HANDS-th result it leaves through the result's quit button instead. With
// VINQ_AUTOPLAY_SHOTS it saves the desktop at each result. The turn clock and automatic play do
// the rest. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/base/WinTypes.h"

class TableScene;

class AutoPlayer {
public:
    // Posts a control event to the scene, as a button's click does.
    using Post = std::function<void(unsigned code)>;

    AutoPlayer(TableScene& scene, Post post);
    // The scene stops the ticks at its shut-down; a player that outlives the thread's queue (the
    // application object's, at the program's end) only stops being the one they reach.
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Whether the settings ask for it.
    static bool IsWanted();
    // VINQ_AUTOPLAY_HANDS (0: never leave) and VINQ_AUTOPLAY_SHOTS.
    void ReadSettings();
    void SetHandsLimit(int hands) { m_handsLimit = hands; }
    void SetShotsFolder(const std::string& folder) { m_shotsFolder = folder; }

    // One step, at the platform clock's now.
    void Tick(DWORD now);
    // The scene's one-second tick: a thread timer on the UI thread while the scene runs.
    void StartTicking();
    void StopTicking();

    int GetResultsSeen() const { return m_results; }
    int GetHandsLimit() const { return m_handsLimit; }

private:
    static void CALLBACK OnTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD now);

    void TickResult(DWORD now);

    TableScene& m_scene;
    Post m_post;
    int m_handsLimit { 0 };
    std::string m_shotsFolder;
    // Results seen so far, and when the one on the table appeared.
    int m_results { 0 };
    bool m_resultShown { false };
    bool m_resultAnswered { false };
    DWORD m_resultSince { 0 };
    // Automatic play was switched on in the hand now in play.
    bool m_switchedThisHand { false };
    UINT_PTR m_timer { 0 };
};
