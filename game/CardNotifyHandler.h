// CCardNotifyHandler: the game's handler of the server's notifications. The main frame hands
// it every pushed message with its body and length; the game's codes go to the handlers
// below, every other code to the framework's dispatcher, some of whose handlers the game
// replaces. Each handler ignores a body shorter than the fields it reads and drops a message
// whose chair is not one of the table's; texts are read within their field. The body is the
// caller's. It keeps no state: it writes the application's records and table data and tells
// the panes. UI thread only.
#pragma once

#include "framework/GameNotifyHandler.h"

class CCardNotifyHandler : public CGameNotifyHandler {
public:
    ~CCardNotifyHandler() override = default;

    int DispatchNotification(int nCode, const BYTE* pData, int nLength) override;
    // 211000: the framework's end of the table, then the box that says who left and what
    // the forced exit cost, and the client closes.
    int OnGameEndByLeaver(const BYTE* pData, int nLength) override;
    // 211440: the seat's member bit, then the panes.
    int OnMemberChanged(const BYTE* pData, int nLength) override;
    // 211010, in place of the framework's: the panes, the looker's or the removed player's
    // box, the chat line of a removal, the table view; then the record is emptied.
    int OnPlayerLeft(const BYTE* pData, int nLength) override;
    // The start record after the players of 211028.
    int OnRandomTableExtra(const BYTE* pData, int nLength) override;

    // 211040: a hand starts.
    virtual int On211040(const BYTE* pData, int nLength);
    // 229550: a looker asks to see the own hand.
    virtual int OnLookRequest(const BYTE* pData, int nLength);
    // 229570: a player answers the own request to see his hand.
    virtual int OnLookPermission(const BYTE* pData, int nLength);
    // 211400: the advert page.
    virtual int On211400(const BYTE* pData, int nLength);

    // 211080: a hand ended.
    int OnHandResult(const BYTE* pData, int nLength);
    // 220604: the member switches of the table.
    int OnTableInfo(const BYTE* pData, int nLength);
    // 220611: a seat's level and score.
    int OnScoreReply(const BYTE* pData, int nLength);
    // 220603: a member's doubled win or cancelled loss, for the table's marquee.
    int OnMemberNotice(const BYTE* pData, int nLength);
    // 211920: the QR code of a phone address and the site address.
    int OnQrCode(const BYTE* pData, int nLength);
};
