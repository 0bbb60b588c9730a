// CCardApp: the game's application, the one static application object of vinq. It owns every
// long-lived object of the game (skin manager, table scene, connection, notification handler,
// table data) and hands them to the framework through its getters; it keeps the [GAMESET]
// settings from the start to the exit, and turns a failed game request into a fresh fetch of
// the game data or, failing that, a closed client. UI thread only.
#pragma once

#include "engine/core/GameBaseSystem.h"
#include "framework/GameApp.h"
#include "framework/SkinManager.h"
#include "game/CardConnection.h"
#include "game/CardNotifyHandler.h"
#include "game/CardTableData.h"
#include "game/TableScene.h"

class CCardTable;

// The settlement part of a hand result (per chair the score and silver before the hand, their
// changes, the level and its text): what the player list shows after a hand.
inline constexpr int LAST_SETTLEMENT_SIZE = 560;

// The [GAMESET] values, in the order the section and the settings dialog list them.
struct GameSettings {
    int nSoundEffect { 0 };    // 1: sound effects play
    int nMusic { 0 };          // 1: background music on
    int nRejectKanPaiAsk { 0 }; // 1: lookers' requests to see the hand are refused unasked
    int nFangYan { 0 };        // 1: dialect voices off
};

// The game's skin manager; the framework's in every respect but its destructor.
class CCardSkinManager : public CSkinManager {
public:
    ~CCardSkinManager() override;
};

class CCardApp : public CGameApp {
    DECLARE_DYNAMIC(CCardApp)
public:
    CCardApp();
    ~CCardApp() override;

    // Settings, the framework's start-up, the frame from the document template 128 shown
    // maximised and titled with the room, raised once, registered with the hall.
    BOOL InitInstance() override;
    // Settings written, then the framework's shut-down.
    int ExitInstance() override;
    CCardNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }
    CCardSkinManager* GetSkinManager() override { return &m_skinManager; }
    CCardConnection* GetConnection() override { return &m_connection; }
    int GetEnterGameExtra() override { return 0; }
    // The table data's block, from its snapshot on: a game-data reply is copied over it from
    // the start, at most the whole block.
    BYTE* GetGameDataBuffer(int* pnSize) override;
    // A sound resource of that id, only while sound effects are on.
    void PlayGameSound(int nSoundId, UINT nFlags) override;
    // Notification 211700: the framework's move to the new table.
    void OnTableChanged(const BYTE* pData, int nLength) override;
    virtual CCardTableData& GetTableData() { return m_tableData; }
    virtual GameBaseSystem* GetTableScene() { return &m_tableScene; }

    // [GAMESET] of the program's INI: read at the start (missing keys 0), written at the exit.
    void LoadGameSettings();
    void SaveGameSettings();
    const GameSettings& GetSettings() const { return m_settings; }
    void SetSettings(const GameSettings& settings) { m_settings = settings; }
    // After the settings dialog: the sound player muted or not, the music toggled a second
    // later when it does not match the setting.
    void ApplyGameSettings();
    int IsRejectKanPaiAsk() const { return m_settings.nRejectKanPaiAsk; }
    // The room's game when it is one with dialect voices, else 0.
    int GetGameVariant() const;

    // Chairs 0 to 7.
    BOOL IsSeatTaken(int nChair) const;
    BOOL IsChairMember(int nChair) const;
    // The member bit of the player's record; nothing when no record holds the id.
    void SetMemberFlag(int nUserId);
    // The advert page the server names, cut to its 255-byte field on a character boundary.
    void SetAdvertAddress(LPCSTR lpszAddress);
    LPCSTR GetAdvertAddress() const { return m_szAdvertAddress; }
    // The last hand's settlement, written by the hand-result notification.
    BYTE* GetLastSettlement() { return m_lastSettlement; }
    // The last settlement to the player list's cells.
    void UpdatePlayerScores();
    // The program's message box with "确定" and "取消".
    int ShowGameMessage(LPCSTR lpszText, int nSeconds, int nStyle);

    // After a failed game request: the game data fetched again and the table rebuilt from it,
    // or the user told and the client closed.
    void CheckNetwork();

protected:
    DECLARE_MESSAGE_MAP()

    CCardSkinManager m_skinManager;
    // The card table: the engine system the table view hosts.
    TableScene m_tableScene;
    BYTE m_lastSettlement[LAST_SETTLEMENT_SIZE] {};
    GameSettings m_settings;
    CCardConnection m_connection;
    CCardNotifyHandler m_notifyHandler;
    CCardTableData m_tableData;
};

// The application object, when it is the game's.
CCardApp* GetCardApp();
// The application's table scene; null without an application.
TableScene* TableSceneOf(CCardApp* app);

// The game ids with dialect voices.
inline constexpr int GAME_VARIANT_WH = 1070900;
inline constexpr int GAME_VARIANT_LB = 1071604;
// The room's game id when it is one of them, else 0.
int GameVariant(int nRoomGameId);

