// The card table's engine system: it owns (through the object manager) every entity and
// control of the table, loads the game's packs and script, creates the cards, buttons, clocks,
// markers and seat panels, lays them out for the window and keeps the table's per-hand state.
// The table view hosts it; the application object owns the one instance. The card sprites and
// the other Parts of the table change the entities through the operations here. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageRef.h"
#include "game/CheckInWorker.h"
#include "game/MemberRecords.h"
#include "game/PropsRecommendDialog.h"
#include "platform/base/WinTypes.h"
#include "rules/CardCode.h"
#include "rules/TableRecords.h"

class AutoPlayer;
class CanvasEntity;
class CardSprite;
class CCardApp;
class CCardTableData;
class CheckInDayCell;
class CGameTableView;
class ChatBubble;
class DigitClock;
class ImageButton;
class ImageEntity;
class ResultPanel;
class QuickPhrasePanel;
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
    // Enables the play, return-tribute and pay-tribute buttons the own selection allows.
    void UpdatePlayButton();
    int GetSelectedCount() const { return m_selectedCount; }
    // The buttons that belong to no other part of the table.
    void OnStartClicked();
    void OnChangeTableClicked();
    void OnSeeCardsClicked();
    void ToggleMusic();
    // A left press on the table outside every entity unmarks the own cards.
    void UnmarkOnTablePress(const InputState* pointer);
    void EnableChangeTable();
    void SpinControl(class Control* control);
    // The cards, rows and places from the table snapshot, for entering a running game.
    void RestoreTable();

    // --- Selection, gestures and the hand row ---

    // The own selection as the partner's client mirrors it (table message 19840344).
    struct SelectionRecord {
        int32_t nChair;
        int32_t nCount;
        int32_t nCards[HAND_SLOTS];
    };
    // Lowers the row the player acts on (the partner's once the own player is out) and, where
    // the partner watches it, tells him the selection is empty.
    void ClearSelection();
    // The chair's sprite of the code in any state, else its first card in hand, else null.
    CardSprite* FindSprite(int chair, int code) const;
    int IsLevelHeart(int code) const;
    void SendSelection();
    void RefreshHandRow(int chair);
    void SortRowByLevel(int chair);
    void ApplyClickSelection();
    void RaiseSamePoint(int code);
    int DragCards(const InputState* pointer);
    void EndRightDrag();
    void GroupSelected();
    void ToggleBombSort();
    int GetBombSortMode() const { return m_bombSortMode; }
    // The card gestures of the router; each takes the event's data as it came.
    void OnCardLeftPress(CardSprite* card);
    void OnCardRightPress(CardSprite* card);
    void OnCardRightRelease(CardSprite* card);
    void OnRightPress(const InputState* pointer);
    void DragSelect(const InputState* pointer);
    void OnCardClickSelection(CardSprite* card);
    void SetDragAnchor(CardSprite* card);
    void ToggleCardMark(CardSprite* card);
    void UnmarkCard(CardSprite* card);
    void EnableCard(CardSprite* card);
    void ToggleCardSelected(CardSprite* card);
    // The table's card sprite the event data names, or null for anything else.
    CardSprite* CardOf(void* data) const;

    // --- Table messages, turns, plays and passes, hints and pickers ---
    // A server's table message (the table-message layout: code at 8, data length at 16, data
    // at 20), pushed in notification 229500; nothing until the scene has started. Every record
    // is checked against its length first, and a message for a chair outside 0..3 is dropped.
    void OnTableMessage(const BYTE* record, int length);
    // 19840324 to 19840335: the connection state of the seats.
    void OnSeatMessage(int code, const BYTE* data, int length);
    // 19840338 to 19840345: the plays; what no handler takes is dropped.
    void OnPlayMessage(int code, const BYTE* data, int length);
    // 19840338: a seat's cards go to the middle and the turn moves on.
    void OnCardsPlayed(const BYTE* data, int length);
    // 19840339: a seat passed; the trick may be over.
    void OnPassed(const BYTE* data, int length);
    // 210074: one second off every seat's offline countdown, again a second later while one
    // runs, unless the turn timer ticks them.
    void TickOfflineCountdowns();
    // 210077: the wait for an offline seat ran out.
    void OnOfflineExpired();

    // The start countdowns, only in rooms where the server seats the players and lets them
    // change tables: 20 seconds for the own player, 10 over the one seated chair not ready.
    // 0 outside such rooms.
    int ArmStartCountdowns();
    void StartOwnCountdown();
    void StopOwnCountdown();
    void StartReadyCountdown();
    void StopReadyCountdown();
    // The one seated chair not ready while the three others are; -1 otherwise.
    int FindOnlyUnready() const;
    // 210096 and 210097.
    void OnOwnCountdownTick();
    void OnReadyCountdownTick();
    // The turn clock to the chair's seat (the middle when centred or without a chair) with
    // seconds when not -1; the chair becomes the active chair, and the played cards of every
    // chair passed on the way there are hidden. -1 keeps the active chair.
    void SetTurn(int chair, int seconds, int centred);
    // Played cards of the chair, of every chair with -1, turned into hidden ones.
    void HidePlayedCards(int chair);

    // A table message; with wait the reply is awaited (the UI thread blocks up to the
    // request's time-out) and whatever record it carries is dropped: the sender hears of its
    // own act in the table's broadcast. The reply code, or the connection's result without wait.
    int SendTableMessage(int code, int length, const void* data, int wait);
    // The card's point is the level and it is no joker.
    int IsLevelCard(int code) const;
    // The first count cards of the list (at most 33) are level cards.
    int AreAllLevelCards(int count, const int* list) const;
    // The effect sound of a play of the type and card count.
    void PlayBombSound(int type, int count);
    // 210098 to 210101: one step of the chair's cards-left plate blinking.
    void OnPlateBlink(int chair);
    // The own turn's buttons hidden and the tribute choices dropped.
    void EndOwnTurn();
    // The play button: the selected own cards of known face, in sprite order, played.
    void OnPlayClicked();
    // 210023: the play, when the button can be pressed and no control lies under the pointer.
    void PlayIfFreePointer();
    // The strongest reading of the list (the strongest that beats the last play when
    // following) sent as the own play, waiting for the reply; nothing when it is no play.
    void PlaySelected(const int* list);
    // The "过牌提示" marker played once beside the play button.
    void ShowPassHint();
    // The raised own cards of known face, in sprite order; their number.
    int CollectSelectedInCardOrder(int* list) const;
    // The chair is the own chair's partner.
    int IsPartner(int chair) const;
    // The own turn's buttons when the turn is the own chair's: a lead hides the last trick; a
    // hand that cannot follow shows the pass hint, or passes by itself when it plainly never
    // can (210060 after 200 ms).
    void StartOwnTurn();
    // The own pass, waiting for the reply.
    void Pass();
    // 210060: the automatic pass, while the pass button can still be pressed.
    void OnAutoPass();

    // The hints and the pickers; each choice is one the play button accepts.
    // The next combination above the last hint that beats the last play, the lowest again
    // past the highest; nothing when leading.
    void HintNext();
    // 210016: the hint; with nothing to raise it passes.
    void OnHintClicked();
    // The lowest combination of the mask's types above the one picked before (the lowest again
    // past the highest); selected, with the play button updated, when select is set, else only
    // looked for. 0 when the hand holds none.
    int PickCombination(const int* hand, int mask, int select);
    int PickFromHand(int mask, int select);
    // Raises every own card of known face whose point the hand holds exactly n times.
    void SelectByPointCount(int n);
    // The bomb-sort button enabled while the hand holds a bomb, a straight flush, a big bomb
    // or the four jokers; the selection is left alone.
    void UpdateBombSortButton();
    // 210026 to 210030; a second press of the same picker only clears.
    void OnPickerPressed(unsigned picker);
    // The right button's release forgets the last picker.
    void ForgetPicker() { m_activePicker = 0; }
    const CardCombination& GetPickerMemory() const { return m_pickerMemory; }
    int GetActivePicker() const { return m_activePicker; }

    // --- The hand's start and end, the deal, the level and result panels, the turn clock ---

    // The result of the hand (210071), its countdown (210095), the continue (210084) and the
    // quit (210089).
    void ShowHandResult();
    void CountDownResult();
    void ContinueAfterResult();
    void LeaveFromResult();
    ResultPanel* GetResultPanel() const { return m_resultPanel; }
    AutoPlayer* GetAutoPlayer() const { return m_autoPlayer.get(); }
    // The panel's own events that reach the scene untargeted.
    int ForwardToResultPanel(unsigned code, void* data, int target);
    // The level panel and the display names of points and cards for chat lines.
    void ShowLevelPanel();
    static CString PointName(int point);
    static CString CardName(int code);
    void ShowHandButtons();
    void HideHandButtons();

    // Notification 211040 opens a hand, 211080 closes it; the table data holds their records.
    void OnHandStart();
    void OnHandEnd();
    int IsHandRunning() const { return m_handRunning; }
    // One step of the deal: four cards, one per chair; 210048 queues the next.
    void DealStep();
    int GetDealStep() const { return m_dealStep; }
    // The deal counts as over and its step still due is dropped: a restore shows the hands.
    void EndDeal();
    // The standings on the advert pane's page, when the server named one.
    void RefreshStandings();
    // The flipped card that decides a match's first leader, small on the deck until the deal.
    void ShowFlipCard();
    void HideFlipCard();
    // The hands this user ended today, one more: [BOUTCOUNT] of the program's INI, keyed by
    // the user and the local date.
    int CountHandOfDay();
    static CString BoutCountKey(int userId, const SYSTEMTIME& date);

    // The turn clock on the scene's one-second view timer, and the stall checks.
    void StartTurnTimer();
    // A restore into a hand in play: the automatic-play button, the turn clock at the active
    // chair with the seconds left, the own turn and the game clock.
    void ResumeHandInPlay();
    void StopTurnTimer();
    int IsTurnTimerRunning() const { return m_turnTimerRunning; }
    void SendTableCheck();
    // A stall check's follow-up: 19840328 for 210079, 19840329 for 210080; nothing from a
    // looker.
    void SendStallFollowUp(unsigned eventId);
    // The lead of automatic play: the lowest card's point, or the lowest group held n times.
    void ChooseLead();
    int RaiseLowestGroup(int n);
    int RaisePoint(int point);
    // The own known cards whose point the hand holds exactly n times.
    int CollectByPointCount(int* list, int n) const;
    // The timer hook: the scene's own timer ticks the turn clock and the offline countdowns.
    void OnTimer(UINT_PTR id) override;
    // Plays the own turn when the clock shows the turn time less two.
    void CheckAutoPlay();
    void PlayOwnTurnAutomatically();
    // The automatic-play button: only while a hand is in play; the server hears of at most 20
    // switches a hand.
    void ToggleAutoPlay();
    // 210007: a press on the table switches automatic play off while its marker shows.
    void SwitchOffAutoPlayOnPress(const InputState* pointer);
    // The chat's hidden command: the switch alone, without the marker or the server.
    void ToggleSilentAutoPlay();
    int IsAutoPlayOn() const { return m_autoPlay; }
    int GetOwnTimeouts() const { return m_ownTimeouts; }
    // Following: the lowest play of the last play's card count, without wild cards first; leading:
    // the lead choice.
    void AutoSelectHint();
    // A lead or a pass sent for the chair, without waiting; the connection's result, 0 for a
    // looker or a chair off the table.
    int AutoAct(int chair);
    // 210078: the chair of the offline indicator acted for, when the first chair after it
    // still online is the own one.
    void AutoActForOffline(const void* indicator);

    // --- Tribute, speech bubbles and voices ---
    // A new hand: no returned tribute card has arrived and the tribute step is not over.
    void ClearTributeStep()
    {
        m_returnedTributeCards = 0;
        m_tributeStepDone = 0;
    }
    int GetReturnedTributeCards() const { return m_returnedTributeCards; }
    int IsTributeStepDone() const { return m_tributeStepDone; }
    // The own player is no looker, or a looker let see the hand.
    int CanSeeOwnCards() const;
    // The pay and return buttons: sent only with exactly one selected card in the step's phase,
    // waiting for the reply; a payment ends the own turn.
    void PayTribute();
    void ReturnTribute();
    // The card gestures: the pay or the return button when it can be pressed; 0 when neither.
    int PressTributeButton();
    // The highest card that is no level heart, the first of equal ones in sprite order.
    void AutoSelectTributeCard();
    // The lowest card of level value 9 or less, the rightmost of equal ones; none when every
    // card is higher.
    void AutoSelectReturnCard();
    // While the return or the pay button shows: its automatic choice sent; 0 when it is hidden.
    int AutoReturnTribute();
    int AutoPayTribute();
    // The server took the chair's tribute card (19840341): it lies before the payer.
    void OnTributePaid(int chair, int code);
    // 19840340 to 19840343 from the server; 0 for another code.
    int OnTributeMessage(int code, const BYTE* data, int length);
    // 19840342: who pays whom (the four tribute records) and who leads; every paid card flies
    // to its receiver. A record naming a chair or card off the table drops the announcement.
    void OnTributeAnnounced(const BYTE* data, int length);
    // 210054: a paid card joins its receiver's hand, and the returns begin.
    void OnTributeCardArrived(CardSprite* card);
    // 19840340: a returned card flies back to its payer; next, when a chair, acts.
    void OnReturnTribute(int returner, int code, int receiver, int next);
    // 210050: a returned card joins the payer's hand; the last one ends the returns.
    void OnReturnedCardArrived(CardSprite* card);
    // A resisting chair's big jokers shown for 3 s.
    void ShowResistTribute(int chair, int first, int second);
    // 210053 with the shown card: it goes, and the turn starts at the first chair.
    void OnResistShown(void* data);
    // 210049, a second after the deal: the resists, or the own pay button and the tribute clock.
    void StartTributeStep();
    // 19840343 from the server: the first chair leads.
    void OnTributeStepDone();
    // A restore in the tribute or the return phase: the clock in the middle with the time left,
    // the phase's sign, and the button only for the payer or a receiver.
    void RestoreTributePhase();
    // 210052: a flight starts; its marker goes.
    void HideTributeMarker(Entity* marker);
    // 210066: the end of the returns, once for every chair, unless the step is over already.
    void ReportReturnedCardsDone();
    // The quick phrases of the room's variant, filled once at the scene's creation.
    const std::vector<const char*>& GetQuickPhrases() const { return m_quickPhrases; }
    void ShowVoiceButton(int on);
    void ToggleQuickPhrasePanel();
    void HideQuickPhrasePanel();
    void PlaceQuickPhrasePanel(int x1, int y1, int x2, int y2);
    // Bubble d at (left, bottom) of rectangle d.
    void PlaceChatBubbles(const RECT* rects);
    // A quick phrase button (210103 to 210113): sent when more than a second has passed since
    // the last one.
    void SendQuickPhrase(int index);
    // A line of the game's chat notification: 0 the speaker's user id, 8 the kind (only a
    // player's line, 8, speaks), 36 the text.
    void OnChatMessage(const BYTE* pData, int nLength);
    void OnBubbleHideDue(int d);
    // The dialect voice of the name, prefixed by the variant; silent without one or with the
    // dialect voices off.
    void PlayChatVoice(const char* name);
    // The spoken name of a play (the 320-byte play record: 12 the chair, 48 the combination).
    void PlayCombinationVoice(int opensTrick, const BYTE* record);
    void PlayPassVoice(int chair);
    QuickPhrasePanel* GetQuickPhrasePanel() const { return m_quickPhrasePanel; }
    ChatBubble* GetChatBubble(int d) const { return d >= 0 && d < 4 ? m_chatBubbles[d] : nullptr; }
    // Notification 19840344, the bare 140-byte selection record: only the active partner's
    // raises exactly its cards on his row.
    void MirrorPartnerSelection(const BYTE* pData, int nLength);
    // Notification 229580: the chair's cards in hand take the record's codes (4 the chair, from
    // 12 the codes in sprite order); a looker's own seat only while he may see it.
    void RevealHand(const BYTE* pData, int nLength);
    // The table view's hooks of 211011, 211010, 211700 and 211028, and notification 211300.
    void OnPlayerSitDown(const PlayerRecord* record);
    void OnPlayerLeave(const PlayerRecord* record);
    void OnTableChanged();
    // The seat panels are set up again for the new table's seats.
    void ClearTable();
    // Every seat back to level 1, unless a hand is being played.
    void OnLevelsReset();

    // --- Member panels, sign-in and marquee ---
    // The sign-in panel and its reward button; then the worker and the first query.
    void CreateCheckInPanel();
    // The request address of CHECKIN_QUERY or CHECKIN_SIGN; empty without a valid base address.
    CString BuildCheckInUrl(int type);
    // The request with its address on the worker's queue. A claim while one is pending is
    // ignored; a query once the panel was filled only updates the reward button.
    void QueueCheckInRequest(int code);
    // A worker's reply, applied on the UI thread.
    void OnCheckInReply(const CheckInReply& reply);
    void UpdateRewardButton();
    void FillCheckInPanel();
    void CloseCheckInPanel();
    void ShowCheckInFailure();
    // The layout's places of the QR button, the marquee bar and the sign-in panel.
    void LayoutMemberFeatures();
    // Events 210040, 210041, 210043, 210044 and 210045.
    void OnRewardButton();
    void OnCheckInPanelClose();
    void OnCheckInFailureClose();
    void OnCheckInOpened();
    void OnCheckInClosed();
    CheckInState& GetCheckInState() { return m_checkIn; }
    CheckInWorker& GetCheckInWorker() { return m_checkInWorker; }
    int IsSignInPending() const { return m_signInPending; }
    ImageButton* GetRewardButton() const { return m_rewardButton; }
    ImageEntity* GetRewardShine() const { return m_rewardShine; }
    CanvasEntity* GetCheckInPanel() const { return m_checkInPanel; }
    ImageEntity* GetCheckInOpening() const { return m_checkInOpening; }
    ImageEntity* GetCheckInClosing() const { return m_checkInClosing; }
    CheckInDayCell* GetDayCell(int i) const { return i >= 0 && i < 5 ? m_dayCells[i] : nullptr; }
    CanvasEntity* GetCheckInFailureBox() const { return m_checkInFailure; }

    // The QR panel of 211920: made on the first offer and reused for later ones.
    void CreateQrPanel(const QrOffer& offer);
    // The code of the text as a 24-bit BMP registered as "QRCode_Image"; its resource id, or
    // 0 when the text cannot be encoded or the image does not decode to its size.
    int BuildQrImage(const char* text);
    // Events 210031, 210032, 210033.
    void ToggleQrPanel();
    void HideQrPanel();
    void OpenQrSite();
    // The privileges the room switched on, beside the badge's seat (210034); 210038 hides it.
    void ShowMemberPanel(int chair);
    // 210034's data is the badge's live seat panel: 0, so that the engine keeps it.
    int OnMemberBadge(void* data);
    void HideMemberPanel();
    ImageButton* GetQrButton() const { return m_qrButton; }
    CanvasEntity* GetQrPanel() const { return m_qrPanel; }
    ImageEntity* GetQrImage() const { return m_qrImage; }
    const CString& GetQrSite() const { return m_qrSite; }
    CanvasEntity* GetMemberPanel() const { return m_memberPanel; }

    // Member notices (220603) wait for the marquee's next run; 211440's part of the table.
    void OnMemberNotice(const MemberNotice& notice);
    void OnSeatMemberChanged(int chair);
    void CreateMarquee();
    // Event 210102, every 40000 ms: the waiting notice scrolls through the bar, which then fades.
    void RunMarquee();
    // The text scrolling from the canvas's right edge by speed pixels every interval ms until
    // it moved limit pixels; chain 0 first cancels the canvas's applies. The apply's id, or 0.
    unsigned ScrollText(CanvasEntity* canvas, unsigned chainId, int limit, const char* text, int speed, int interval,
        unsigned code, void* data, int target);
    static int MarqueeScrollStep(Entity* target, ApplyDesc* apply, ObjectManager* manager, unsigned now);
    ImageEntity* GetMarqueeBar() const { return m_marqueeBar; }
    CanvasEntity* GetMarqueeText() const { return m_marqueeText; }
    ImageButton* GetMarqueeButton() const { return m_marqueeButton; }
    const CString& GetNoticeText() const { return m_noticeText; }
    int IsNoticePending() const { return m_noticePending; }

    // --- Panes: the scene's calls into the main window ---
    // The advert pane takes the snapshot's last-hand and total scores and rebuilds its score
    // list; nothing without a main window or that pane.
    void NotifyMainWnd();
    // 210037: the member shop in the main frame's inner web dialog, or closed when open.
    void ToggleMemberShop();
    // Saves the desktop as a JPEG in "temp\" beside the program and, once it is written,
    // names the file in the chat.
    void SaveScreenshot();

    // --- Props ---
    // The recommendation of props 1 or 2; null for any other id.
    PropsRecommendDialog* GetRecommendDialog(int nPropsId);
    // After the n-th hand of the day: on the 6th with an own score below 30 props 2 is
    // offered, on the 12th with a negative one props 1; a dialog is made on first use and
    // shown again later.
    void OfferPropsAfterHand(int nHandOfDay);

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
    int IsOwnHandCard(const CardSprite* card) const;
    // Every own card in hand that is marked loses the mark.
    void UnmarkOwnCards();
    int m_soundSelectedCount { 0 };
    int m_bombSortMode { 0 };

    // --- Table messages, turns, plays and passes, hints and pickers: members ---
    int m_sceneStarted { 0 };
    int m_readyCountdownValue { 0 };
    int m_ownCountdownValue { 0 };
    unsigned m_readyRepeatId { 0 };
    unsigned m_ownRepeatId { 0 };
    // The clock at the chair's seat marker.
    void PlaceAtMarker(DigitClock* clock, int chair);
    int TickCountdown(DigitClock* clock);
    int IsButtonPressable(vinq::game::TableButton button) const;
    // Raises the own cards of the list.
    void SelectCards(const int* list);
    CardCombination m_pickerMemory {};

    // --- The hand's start and end, the deal, the level and result panels: members ---
    ResultPanel* m_resultPanel { nullptr };
    int m_turnTimerRunning { 0 };
    int m_handRunning { 0 };

    // --- Tribute, speech bubbles and voices: members ---
    // The table's pieces exist once the scene was created; messages before that change nothing.
    int HasTable() const { return m_seatPanels[0] != nullptr; }
    int m_returnedTributeCards { 0 };
    int m_tributeStepDone { 0 };
    // The frames of the tribute markers.
    enum TributeMarkerFrame : int { TRIBUTE_MARKER_PAY, TRIBUTE_MARKER_RETURN, TRIBUTE_MARKER_RESIST };
    void ShowTributeMarker(int chair, int frame);
    // The card face up as the chair's tribute or return, alone on its played row, with the marker.
    void ShowTributeCard(CardSprite* card, int code, int chair, int markerFrame);
    // The one selected own card of known face while the phase's flag is set; -1 for a looker,
    // another phase, or none or more than one card.
    int SelectedTributeCard(int phase) const;
    // The chair's last card of the code lying played; null when none.
    CardSprite* LastPlayedSprite(int chair, int code) const;
    // Where a card for the receiver lands: the own row's tenth slot, or the receiver's first card.
    POINT FlightTarget(int receiver) const;
    // Two seconds' wait, then the move with its sound and fade, then the arrival event.
    void StartFlight(CardSprite* card, int from, int to, unsigned arrivalEvent);
    // A flown card becomes its target's, face shown only to an owner who may see his cards.
    void TakeArrivedCard(CardSprite* card);
    int IsResultShown() const;
    void ResetLevels();
    void ResetPlaceImages();
    // The base-score label, the level panel and the level text hidden.
    void HideLevelPanel();
    // The seat's member flag and badge from its player.
    void ShowSeatMember(int chair);
    // The extra sprites of the resists on show.
    std::vector<CardSprite*> m_resistCards;
    int IsFemaleChair(int chair) const;
    std::vector<const char*> m_quickPhrases;
    QuickPhrasePanel* m_quickPhrasePanel { nullptr };
    ChatBubble* m_chatBubbles[4] {};
    POINT m_quickPhrasePlace { vinq::game::PARKED, vinq::game::PARKED };
    POINT m_bubblePlaces[4] {};
    int64_t m_lastQuickPhrase { 0 };
    // The deal's step still due; a new deal drops it.
    unsigned m_dealStepDelay { 0 };

    // --- Member panels, sign-in and marquee: members ---
    // At shut-down: the worker stopped and every piece forgotten, since the engine deletes them
    // and a later start or notification must not reach them.
    void ReleaseMemberFeatures();
    void DrawCheckInPanel(const char* tip);
    // The opening or closing animation played once, then the event 30 ms later.
    void PlayCheckInAnimation(ImageEntity* animation, unsigned code);

    // From the scene's creation to its shut-down: the pieces below exist.
    int m_memberFeaturesLive { 0 };
    CheckInState m_checkIn;
    CheckInWorker m_checkInWorker;
    CString m_checkInBaseUrl;
    int m_signInPending { 0 };
    int m_rewardPressed { 0 };
    ImageButton* m_rewardButton { nullptr };
    ImageEntity* m_rewardShine { nullptr };
    CanvasEntity* m_checkInPanel { nullptr };
    ImageButton* m_checkInCloseButton { nullptr };
    ImageButton* m_checkInMemberButton { nullptr };
    ImageEntity* m_checkInOpening { nullptr };
    ImageEntity* m_checkInClosing { nullptr };
    CheckInDayCell* m_dayCells[5] {};
    CanvasEntity* m_checkInFailure { nullptr };
    ImageButton* m_qrButton { nullptr };
    CanvasEntity* m_qrPanel { nullptr };
    ImageEntity* m_qrImage { nullptr };
    CString m_qrSite;
    CanvasEntity* m_memberPanel { nullptr };
    CString m_noticeText;
    int m_noticePending { 0 };
    int m_ownNoticePending { 0 };
    MemberNotice m_lastNotice {};
    ImageEntity* m_marqueeBar { nullptr };
    CanvasEntity* m_marqueeText { nullptr };
    ImageButton* m_marqueeButton { nullptr };

    // --- Props: members ---
    PropsRecommendDialog m_propsOffers[2] { PropsRecommendDialog { PROPS_CLEAR_NEGATIVE }, PropsRecommendDialog { PROPS_LIFT_TO_30 } };

    // The automatic player of a run or a test, when the settings ask for it.
    std::unique_ptr<AutoPlayer> m_autoPlayer;
};
