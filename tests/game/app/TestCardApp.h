// The game's application as the test programs of the game use it: theApp is the one
// application object of the program (its InitInstance never runs); a test sets its state
// directly and may give it a connection of its own in place of the real one.
#pragma once

#include "game/CardApp.h"
#include "platform/mfc/ThreadState.h"

#include <new>

class CTestCardApp : public CCardApp {
public:
    BOOL InitInstance() override { return FALSE; }
    CCardConnection* GetConnection() override { return m_pTestConnection ? m_pTestConnection : CCardApp::GetConnection(); }

    // Every record, setting and the table scene back to the state after construction.
    void Reset()
    {
        m_room = {};
        m_table = {};
        for (PlayerRecord& seat : m_seats)
            seat = {};
        for (PlayerRecord& looker : m_lookers)
            looker = {};
        m_szRoomName[0] = 0;
        m_nUserId = 0;
        m_nTableNo = -1;
        m_nChairNo = -1;
        m_bLookOn = 0;
        m_settings = {};
        m_pTestConnection = nullptr;
        m_pMainWnd = nullptr;
        // A scene an earlier test started and shut down still points at the entities its end
        // freed (the program starts one scene a process, never a second): a new one each time.
        m_tableScene.~TableScene();
        new (&m_tableScene) TableScene();
    }

    CCardConnection* m_pTestConnection { nullptr };
    using CCardApp::m_bLookOn;
    using CCardApp::m_nChairNo;
    using CCardApp::m_nTableNo;
    using CCardApp::m_nUserId;
    using CCardApp::m_room;
    using CCardApp::m_seats;
    using CCardApp::m_lookers;
    using CCardApp::m_settings;
    using CCardApp::m_szRoomName;
    using CCardApp::m_table;
    using CCardApp::m_tableScene;
};
extern CTestCardApp theApp;
