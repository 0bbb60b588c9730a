// Windows of other processes. Until this process joins a bridge it knows none.
#include "platform/user/WindowManager.h"

BOOL RemoteIsWindow(HWND) { return FALSE; }

HWND RemoteFindWindow(LPCSTR, LPCSTR) { return nullptr; }

bool RemotePost(HWND, UINT, WPARAM, LPARAM) { return false; }

bool RemoteSend(HWND, UINT, WPARAM, LPARAM, DWORD, LRESULT*) { return false; }
