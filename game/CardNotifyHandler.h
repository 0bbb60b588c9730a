// CCardNotifyHandler: the game's handler of the server's notifications. The main frame hands
// it every pushed message with its body and length; the game's codes go to the handlers
// below, every other code to the framework's dispatcher, some of whose handlers the game
// replaces. Each handler ignores a body shorter than the fields it reads and drops a message
// whose chair is not one of the table's; texts are read within their field. The body is the
// caller's. It keeps no state: it writes the application's records and table data and tells
// the panes. UI thread only.
#pragma once

#include "framework/GameNotifyHandler.h"

class CGamePlayerView;
struct PlayerRecord;

// The level, level name (cut to the record's field) and score of a seat record, and the
// "级别" and "积分" cells of the user's row in the player list when it has one.
void StoreSeatScore(CGamePlayerView& view, PlayerRecord& seat, int nUserId, int nScore, int nLevel, LPCSTR lpszLevelName);

class CCardNotifyHandler : public CGameNotifyHandler {
public:
    ~CCardNotifyHandler() override = default;

    int DispatchNotification(int nCode, const BYTE* pData, int nLength) override;
    // 211000: the framework's end of the table, then the box that says who left and what
    // the forced exit cost, and the client closes.
    int OnGameEndByLeaver(const BYTE* pData, int nLength) override;
    // 211200: the framework's line, then the speaker's bubble and voice.
    int OnChatNotify(const BYTE* pData, int nLength) override;
    // 211440: the seat's member bit, then the panes.
    int OnMemberChanged(const BYTE* pData, int nLength) override;
    // 211010, in place of the framework's: the panes, the looker's or the removed player's
    // box, the chat line of a removal, the table view; then the record is emptied.
    int OnPlayerLeft(const BYTE* pData, int nLength) override;
    // The start record after the players of 211028.
    int OnRandomTableExtra(const BYTE* pData, int nLength) override;

    // 201160: a player pressed start; his seat's ready mark.
    virtual int OnPlayerStarted(const BYTE* pData, int nLength);
    // 211040: a hand starts.
    virtual int On211040(const BYTE* pData, int nLength);
    // 229550: a looker asks to see the own hand.
    virtual int OnLookRequest(const BYTE* pData, int nLength);
    // 229570: a player answers the own request to see his hand.
    virtual int OnLookPermission(const BYTE* pData, int nLength);
    // 229580: a hand shown to the table.
    virtual int OnShowCards(const BYTE* pData, int nLength);
    // 19840344: the partner's selected cards, raised on his row.
    virtual int On19840344(const BYTE* pData, int nLength);
    // 211300: every seat back to level 1.
    virtual int On211300(const BYTE* pData, int nLength);
    // 211400: the advert page.
    virtual int On211400(const BYTE* pData, int nLength);

    // 229500: a table message for the scene.
    int OnTableNotify(const BYTE* pData, int nLength);
    // 211080: a hand ended.
    int OnHandResult(const BYTE* pData, int nLength);
    // 220604: the member switches of the table.
    int OnTableInfo(const BYTE* pData, int nLength);
    // 220611: a seat's level and score.
    int OnScoreReply(const BYTE* pData, int nLength);
    // 220612: the answer to a props purchase, for the props bar.
    int OnPropsBuyResult(const BYTE* pData, int nLength);
    // 220603: a member's doubled win or cancelled loss, for the table's marquee.
    int OnMemberNotice(const BYTE* pData, int nLength);
    // 211920: the QR code of a phone address and the site address.
    int OnQrCode(const BYTE* pData, int nLength);
};
