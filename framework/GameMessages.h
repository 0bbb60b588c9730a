// The framework's private window messages, with who sends each, how, and who owns what it
// carries. "new'd": the sender allocates with new, the final receiver frees, also when it
// ignores the message, and a receiver that passes it on passes the ownership. "kept": the
// sender keeps it and the receiver copies what it needs during the call, so the message is
// sent, never posted. WM_GAME_SOCKET_EVENT (wParam a new'd NetRoute, lParam a new'd
// NetMessage) is the network library's, in net/NetMessage.h.
#pragma once

#include "net/NetMessage.h"
#include "platform/user/WinUser.h"

static_assert(WM_GAME_SOCKET_EVENT == WM_USER + 1001);

// To the frame, sent by the window that offers the skin menu: wParam the button's rectangle
// in frame coordinates (kept).
#define WM_FRAME_SKIN_MENU (WM_USER + 804)

// Thread messages to the communication thread.
#define WM_COMM_SET_FRAME (WM_APP + 1357)  // wParam the frame window
#define WM_COMM_QUIT (WM_APP + 1358)
// wParam a new'd text for the wait box, or null to hide it; lParam seconds until it hides
// (0: it stays).
#define WM_COMM_WAIT_TEXT (WM_APP + 1360)

// Sent once the game is entered to every pane (chat, player list, advert, table) and to the
// game's inner web dialog: wParam 0, except for an advert pane given the frame's new'd page
// address (the table scene sends the advert pane 0).
#define WM_PANE_ENTER_GAME (WM_APP + 1457)
#define WM_CHAT_CLEAR (WM_APP + 1459)
// Posted to the frame by its skin menu: wParam the command (20000 the skin web page, 20001 to
// 20064 skin n - 20001). Sent to the wait box by the skin switch: wParam a new'd 260-byte skin
// INI path.
#define WM_FRAME_COMMAND (WM_APP + 1460)
// To the chat pane, sent: wParam a marked-up line (kept).
#define WM_CHAT_APPEND (WM_APP + 1461)
// To the chat pane, sent: wParam a text for the input box (kept).
#define WM_CHAT_SET_INPUT (WM_APP + 1462)
// To the chat pane, sent by the face picker: wParam the face number.
#define WM_CHAT_SEND_FACE (WM_APP + 1463)
// To the chat pane, sent by the chat display: wParam the clicked link's text (kept).
#define WM_CHAT_LINK_CLICK (WM_APP + 1464)
// To the link control's parent, posted: wParam a new'd CWebLinkCommand.
#define WM_WEB_LINK_COMMAND (WM_APP + 1465)
// To the advert pane, posted: wParam a new'd page address.
#define WM_ADVERT_NAVIGATE (WM_APP + 1466)

// The frame's messages to itself.
#define WM_FRAME_ENTER_DATA (WM_APP + 1557)
#define WM_FRAME_ENTER_GAME (WM_APP + 1558)
// Posted by the notice download: wParam its NoticeJob, which stays in the frame's list.
#define WM_FRAME_NOTICE_READY (WM_APP + 1559)
// Posted by the URL thread: wParam a new'd UrlOpenJob.
#define WM_FRAME_URL_OPENED (WM_APP + 1560)

// A page the URL thread opens, and the main window it reports to (null when there is none).
struct UrlOpenJob {
    HWND hMainWnd { nullptr };
    char szUrl[1024] {};
};
// Sent: wParam the deciphered hall payload of code 7, valid during the call only.
#define WM_FRAME_HALL_DATA7 (WM_APP + 1657)

// To the game's player pane, posted: wParam the requester's user id, lParam 1 agree, 0 refuse.
#define WM_LOOKON_ANSWER (WM_APP + 1658)

// Posted to the hall's window of class "VozoZuruFrame" by the web link commands.
#define WM_HALL_CHANGE_CLOTHING (WM_APP + 1775)
#define WM_HALL_BECOME_MEMBER (WM_APP + 1776)
// To the hall window of the command line.
#define WM_HALL_REGISTER (WM_APP + 4357)     // sent, 5000 ms: wParam the frame, lParam the table
#define WM_HALL_FORWARD (WM_APP + 4359)      // posted
#define WM_HALL_PLAYER_INFO (WM_APP + 4360)  // posted: wParam the frame, lParam a user id
#define WM_HALL_SIGN_REQUEST (WM_APP + 4364) // posted: wParam the wait box, lParam the token
