// The card table's engine system: it owns (through the object manager) every entity and
// control of the table, loads the game's packs and script, creates the cards, buttons, clocks,
// markers and seat panels, lays them out for the window and keeps the table's per-hand state.
// The table view hosts it; the application object owns the one instance. The card sprites and
// the other Parts of the table change the entities through the operations here. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageRef.h"
#include "platform/base/WinTypes.h"
#include "rules/CardCode.h"
#include "rules/TableRecords.h"

class CanvasEntity;
class CardSprite;
class CCardApp;
class CCardTableData;
class CGameTableView;
class DigitClock;
class ImageButton;
class ImageEntity;
class SeatPanel;
struct PlayerRecord;

namespace vinq::game {

// The table's control ids: the buttons, the card and pointer gestures, and the delayed and
// repeating steps the scene queues for itself. The router sends 210001-210046 to the button
// handler, 210047-210067 to the animation handler, 210068-210075 to the table handler and
// 210076-210114 to the timed handler.
enum TableControlId : unsigned {
    ID_FIRST_CONTROL = 210001,
    ID_VOICE = 210002,
    ID_START = 210003,
    ID_CHANGE_TABLE = 210004,
    ID_MUSIC = 210005,
    ID_AUTO_PLAY = 210006,
    ID_LEFT_PRESS = 210007,
    ID_SEE_CARDS = 210008,
    ID_ARRANGE_END = 210009,
    ID_ARRANGE_START = 210010,
    ID_SUIT_SORT = 210011,
    ID_BOMB_SORT = 210012,
    ID_SCREENSHOT = 210013,
    ID_PLAY = 210014,
    ID_PASS = 210015,
    ID_HINT = 210016,
    ID_RETURN_TRIBUTE = 210017,
    ID_PAY_TRIBUTE = 210018,
    ID_CARD_LEFT_PRESS = 210019,
    ID_CARD_RIGHT_PRESS = 210020,
    ID_CARD_RIGHT_RELEASE = 210021,
    ID_RIGHT_PRESS = 210022,
    ID_PLAY_IF_ENABLED = 210023,
    ID_SCORE_LIST = 210025,
    ID_PICK_SINGLES = 210026,
    ID_PICK_PAIRS = 210027,
    ID_PICK_TRIPLES = 210028,
    ID_PICK_BOMBS = 210029,
    ID_PICK_FLUSHES = 210030,
    ID_QR_TOGGLE = 210031,
    ID_QR_CLOSE = 210032,
    ID_QR_WEB = 210033,
    ID_MEMBER_BADGE = 210034,
    ID_BADGE_TIP_SHOW = 210035,
    ID_BADGE_TIP_HIDE = 210036,
    ID_RESULT_MEMBER_BADGE = 210037,
    ID_MEMBER_PANEL_CLOSE = 210038,
    ID_BECOME_MEMBER = 210039,
    ID_SIGN_IN_TOGGLE = 210040,
    ID_SIGN_IN_CLOSE = 210041,
    ID_SIGN_IN_CLAIM = 210042,
    ID_SIGN_IN_FAILURE_CLOSE = 210043,
    ID_SIGN_IN_OPENED = 210044,
    ID_SIGN_IN_CLOSED = 210045,
    ID_LAST_BUTTON_EVENT = 210046,
    ID_DEAL_STEP = 210048,
    ID_DEAL_END = 210049,
    ID_RETURNED_CARD_ARRIVED = 210050,
    ID_TRIBUTE_FLIGHT_START = 210052,
    ID_RESIST_SHOWN = 210053,
    ID_TRIBUTE_CARD_ARRIVED = 210054,
    ID_CARD_RIGHT_DRAG = 210055,
    ID_CARD_LEFT_DRAG = 210056,
    ID_END_RIGHT_DRAG = 210057,
    ID_CARD_CLICK_SELECTION = 210059,
    ID_AUTO_PASS = 210060,
    ID_DRAG_ANCHOR = 210061,
    ID_CARD_NOTHING = 210062,
    ID_CARD_TOGGLE_MARK = 210063,
    ID_CARD_UNMARK = 210064,
    ID_CARD_ENABLE = 210065,
    ID_RETURNED_CARDS_DONE = 210066,
    ID_LAST_ANIMATION_EVENT = 210067,
    ID_FIRST_TABLE_EVENT = 210068,
    ID_CARD_TOGGLE_SELECTED = 210069,
    ID_HAND_SUMMARY = 210071,
    ID_RESULT_PANEL_EVENT = 210072,
    ID_TABLE_CHECK = 210073,
    ID_OFFLINE_TICK = 210074,
    ID_LAST_TABLE_EVENT = 210075,
    ID_FIRST_TIMED_EVENT = 210076,
    ID_OFFLINE_EXPIRED = 210077,
    ID_OFFLINE_AUTO_ACT = 210078,
    ID_TABLE_CHECK_UNANSWERED = 210079,
    ID_TABLE_CHECK_AGAIN = 210080,
    ID_BRING_TO_FRONT = 210081,
    ID_CONTINUE_AFTER_RESULT = 210084,
    ID_BUBBLE_TIMER_FIRST = 210085,
    ID_BUBBLE_TIMER_LAST = 210088,
    ID_LEAVE_FROM_RESULT = 210089,
    ID_ENABLE_CHANGE_TABLE = 210090,
    ID_KEY_RELEASED = 210091,
    ID_SPIN_CONTROL = 210093,
    ID_RESTORE_TABLE = 210094,
    ID_RESULT_COUNTDOWN = 210095,
    ID_OWN_COUNTDOWN_TICK = 210096,
    ID_READY_COUNTDOWN_TICK = 210097,
    ID_PLATE_BLINK_FIRST = 210098,
    ID_PLATE_BLINK_LAST = 210101,
    ID_MARQUEE = 210102,
    ID_QUICK_PHRASE_FIRST = 210103,
    ID_QUICK_PHRASE_LAST = 210113,
    ID_LAST_CONTROL = 210114,
};

// The buttons in the order they are created.
enum TableButton : int {
    BUTTON_CHANGE_TABLE,
    BUTTON_START,
    BUTTON_MUSIC,
    BUTTON_AUTO_PLAY,
    BUTTON_SUIT_SORT,
    BUTTON_BOMB_SORT,
    BUTTON_SEE_CARDS,
    BUTTON_ARRANGE_START,
    BUTTON_ARRANGE_END,
    BUTTON_PLAY,
    BUTTON_PASS,
    BUTTON_HINT,
    BUTTON_RETURN_TRIBUTE,
    BUTTON_PAY_TRIBUTE,
    BUTTON_PICK_SINGLES,
    BUTTON_PICK_PAIRS,
    BUTTON_PICK_TRIPLES,
    BUTTON_PICK_BOMBS,
    BUTTON_PICK_FLUSHES,
    BUTTON_VOICE,
    BUTTON_COUNT,
};

struct TableButtonEntry {
    const char* image;
    unsigned id;
};

// The image and control id of each button, in TableButton order.
extern const TableButtonEntry kTableButtons[BUTTON_COUNT];

// Where entities wait until the layout places them.
constexpr int PARKED = -100000;

// The sort types of the own row.
constexpr int SORT_BY_POINT = 1;

} // namespace vinq::game

class TableScene : public GameBaseSystem {
public:
    TableScene();
    ~TableScene() override;

    // Hooks, in slot order.
    void ConfigureScreen() override { }
    void OnPrepareResources() override;
    void OnLoadResources() override;
    void OnCreateScene() override;
    void OnSceneStarted() override;
    void OnShutdown() override;
    void OnLayout() override;
    void OnResize(CDC* dc, int width, int height) override;
    void OnBrightmote() override;
    int OnShowTip(void* text) override;
    int OnHideTip() override;
    // Every control id without a target reaches the scene here and is routed by range; the
    // result is nonzero when the event is consumed (the engine then frees its data).
    int OnGameEvent(unsigned code, void* data, int target) override;

    // New operations, in slot order.
    virtual void SetDualBackground(const ImageRef& first, const ImageRef& second);
    virtual void CreateCards();
    virtual void CreateExtraEntities() { }
    virtual void CreateButtons();
    virtual void CreateSeatPanels();
    virtual void CreateClock();
    virtual void ShowHandHeader();

    ImageButton* CreateButton(const char* image, unsigned id, const char* tip, uint32_t drawFlags);
    // The main frame's table pane; null without a main window.
    CGameTableView* GetTableView() const;

    // The table data.
    CCardTableData* GetTableData() const;
    TableSnapshot* GetTableBlock() const;
    // The three member switches that follow the table data's two blocks.
    int32_t* GetMemberSwitches() const;
    int GetTableState() const;
    int IsGameRunning() const;
    int GetCurrentLevel() const;
    // The chair of the last play, then its combination; the chair is -1 when the turn holder
    // leads.
    int32_t* GetLastPlay() const;

    // Layout.
    void LayoutTable();
    void LayoutStartButtons();
    void PlaceWaitMarker();
    void ShowWaitMarker(int show);
    void RefreshSeatCounters();
    void BringMainWindowToFront();

    // The hand.
    void ResetForNewHand();
    // Cards in state 1 of the chair; 0 for the own chair.
    int CountOpponentCards(int chair) const;

    // Ready marks.
    int IsReady(int chair) const;
    void SetReady(int chair);
    void ClearReady(int chair);
    // Written by the table record of a table change.
    void SetReadyMark(int chair, int ready);

    // A table message without waiting for its reply: the connection's result code.
    int SendTableMessage(int code, int length, const void* data);

    // The own hand: the one hint search and its card lists, the sort keys and the bomb
    // arrangement. Card lists are 33 codes, -1 after the last; hand lists run from the
    // rightmost card of the row.
    int FindHint(const int* hand, int* out, CardCombination toBeat, int mask, int wildAllowed);
    const CardCombination& GetLastHint() const { return m_lastHint; }
    int CollectHand(int* list) const;
    int CollectUngrouped(int* list) const;
    int CollectSelected(int* list) const;
    // counters[16] by CardPoint; returns the number of cards counted.
    int CountOwnByPoint(int* counters) const;
    static int CountPointInList(const int* list, int point);
    static int CountWildInList(const int* list);
    static int ReplaceByPoint(int* list, int card);
    static int HasJoker(const int* list, int count);
    static int ContainsWildCard(const int* list, int count, int level);
    void ClearMarks();
    int SortByLevelValue(int* list) const;
    static int CountCards(const int* list);
    // Keeps the values above the threshold at the front in their order, fills the rest with
    // it; returns how many were kept.
    static int CompactAbove(int* values, int count, int threshold);
    void ArrangeHand(int sortType);
    void UpdateArrangeButtons(int show);
    void ToggleSortType();
    void EndArranging();
    void ArrangeBombs();
    void SearchBombs(int* hand, int* work, int allowedType, int depth, int* bestDepth, int score, int* bestScore,
        int* bestList);

    // The four handlers of the control-event router, one per id range.
    int OnButtonEvent(unsigned code, void* data, int target);
    int OnAnimationEvent(unsigned code, void* data, int target);
    int OnTableEvent(unsigned code, void* data, int target);
    int OnTimedEvent(unsigned code, void* data, int target);

    // --- Buttons, the play-button rule and the restore ---

    // --- Selection, gestures and the hand row ---

    // --- Table messages, turns, plays and passes, hints and pickers ---

    // --- The hand's start and end, the deal, the level and result panels, the turn clock ---

    // --- Tribute, speech bubbles and voices ---

    // --- Member panels, sign-in and marquee ---

    // --- Panes: the scene's calls into the main window ---
    // The advert pane takes the snapshot's last-hand and total scores and rebuilds its score
    // list; nothing without a main window or that pane.
    void NotifyMainWnd();
    // Saves the desktop as a JPEG in "temp\" beside the program and, once it is written,
    // names the file in the chat.
    void SaveScreenshot();

    // --- Props ---

    // The pieces, for the Parts that drive them.
    CardSprite* GetCard(int i) const { return i >= 0 && i < CARD_COUNT ? m_cards[i] : nullptr; }
    CardSprite* GetFlipCard() const { return m_flipCard; }
    SeatPanel* GetSeatPanel(int chair) const { return chair >= 0 && chair < 4 ? m_seatPanels[chair] : nullptr; }
    ImageButton* GetButton(vinq::game::TableButton button) const { return m_buttons[button]; }
    DigitClock* GetSeatCounter(int chair) const { return m_seatCounters[chair]; }
    ImageEntity* GetTributeMarker(int view) const { return m_tributeMarkers[view]; }
    DigitClock* GetTurnClock() const { return m_turnClock; }
    DigitClock* GetReadyClock() const { return m_readyClock; }
    DigitClock* GetOwnClock() const { return m_ownClock; }
    CanvasEntity* GetTipBox() const { return m_tipBox; }
    ImageEntity* GetDeckShadow() const { return m_deckShadow; }
    CanvasEntity* GetLevelPanel() const { return m_levelPanel; }
    CanvasEntity* GetLevelText() const { return m_levelText; }
    CanvasEntity* GetBaseScoreLabel() const { return m_baseScoreLabel; }
    DigitClock* GetBaseScoreDigits() const { return m_baseScoreDigits; }
    ImageEntity* GetWaitMarker() const { return m_waitMarker; }
    ImageEntity* GetAutoPlayMarker() const { return m_autoPlayMarker; }
    ImageEntity* GetPassHint() const { return m_passHint; }
    ImageEntity* GetWaitReturnTribute() const { return m_waitReturnTribute; }
    ImageEntity* GetWaitTribute() const { return m_waitTribute; }
    UINT GetTurnTimerId() const { return m_turnTimerId; }
    int IsHandOver() const { return m_handOver; }
    void SetHandOver(int on) { m_handOver = on; }
    int AreCardsClickable() const { return m_cardsClickable; }
    void SetCardsClickable(int on) { m_cardsClickable = on; }
    int GetSortType() const { return m_sortType; }
    int GetDragAnchor() const { return m_dragAnchor; }
    int GetReadyCountdownChair() const { return m_readyCountdownChair; }

private:
    static CCardApp& App();
    static int OwnChair();
    static int IsLookingOn();
    // An image from frame 0 of the name, parked on render layer 4.
    ImageEntity* ParkedImage(const char* name);
    // A card sprite added, given its control record, and initialised.
    CardSprite* NewCard();
    DigitClock* NewClock();
    // The turn clock and the two countdown clocks share their strips.
    DigitClock* NewCountdownClock(int value);
    void PlaceAt(Entity* entity, int x, int y);
    void PlaceButton(vinq::game::TableButton button, int x, int y);
    int IsButtonVisible(vinq::game::TableButton button) const;

    CanvasEntity* m_tipBox { nullptr };
    // The table's elements.
    CardSprite* m_cards[CARD_COUNT] {};
    ImageEntity* m_deckShadow { nullptr };
    int m_dealStep { 0 };
    DWORD m_lastClickTick { 0 };
    CanvasEntity* m_levelPanel { nullptr };
    ImageEntity* m_waitMarker { nullptr };
    CanvasEntity* m_levelText { nullptr };
    ImageEntity* m_waitReturnTribute { nullptr };
    ImageEntity* m_waitTribute { nullptr };
    int m_selectedCount { 0 };
    CardSprite* m_flipCard { nullptr };
    DigitClock* m_seatCounters[4] {};
    ImageEntity* m_tributeMarkers[4] {};
    ImageEntity* m_passHint { nullptr };
    ImageEntity* m_autoPlayMarker { nullptr };
    int m_autoPlay { 0 };
    int m_ownTimeouts { 0 };
    int m_autoPlaySwitches { 0 };
    int m_handOver { 0 };
    int m_sortType { 0 };
    int m_prevSortType { 0 };
    int m_dragAnchor { 0 };
    int m_rightDrag { 0 };
    UINT m_turnTimerId { 0 };
    int m_clockAtZeroSeconds { 0 };
    int m_activePicker { 0 };
    CardCombination m_lastHint {};
    SeatPanel* m_seatPanels[4] {};
    DigitClock* m_turnClock { nullptr };
    int m_ready[4] {};
    int m_cardsClickable { 0 };
    int m_handRestored { 0 };
    DigitClock* m_readyClock { nullptr };
    DigitClock* m_ownClock { nullptr };
    int m_readyCountdownChair { -1 };
    CanvasEntity* m_baseScoreLabel { nullptr };
    DigitClock* m_baseScoreDigits { nullptr };
    ImageButton* m_buttons[vinq::game::BUTTON_COUNT] {};

    // --- Buttons, the play-button rule and the restore: members ---

    // --- Selection, gestures and the hand row: members ---

    // --- Table messages, turns, plays and passes, hints and pickers: members ---

    // --- The hand's start and end, the deal, the level and result panels: members ---

    // --- Tribute, speech bubbles and voices: members ---

    // --- Member panels, sign-in and marquee: members ---

    // --- Props: members ---
};
