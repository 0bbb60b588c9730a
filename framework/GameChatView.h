// CGameChatView: the chat pane as the rest of the framework reaches it, a window that takes a
// marked-up line with WM_CHAT_APPEND. The client shell builds the pane's controls on it.
// UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class CGameChatView : public CWnd {
};

// Sends WM_CHAT_APPEND with the line to the main frame's chat pane and answers the pane's
// result; 0 without a main frame or a chat pane. The line only has to live for the call.
int AppendChatLine(LPCSTR lpszLine);
