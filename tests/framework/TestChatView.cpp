#include "tests/framework/TestChatView.h"

#include "framework/GameMessages.h"

BEGIN_MESSAGE_MAP(CLineChatView, CGameChatView)
    ON_MESSAGE(WM_CHAT_APPEND, OnChatAppend)
END_MESSAGE_MAP()
