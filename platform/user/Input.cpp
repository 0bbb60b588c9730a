// Keyboard translation and input state.
#include "platform/user/WindowManager.h"

using vinq::user::UserLock;
using vinq::user::WindowManager;

namespace {

// Bit 0x80 of a key's entry means held down. The lock is released on return, so TranslateMessage
// doesn't hold it while posting.
bool KeyDown(int vk)
{
    std::lock_guard<std::mutex> guard(UserLock());
    return (WindowManager::Get().keyState[vk & 0xFF] & 0x80) != 0;
}

// The character a key gives on a US keyboard, or 0.
char CharOfKey(UINT vk, bool shift)
{
    // Letter key codes equal the capital letters' ASCII codes, so Shift returns the code
    // unchanged.
    if (vk >= 'A' && vk <= 'Z')
        return shift ? static_cast<char>(vk) : AsciiToLower(static_cast<char>(vk));
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        // The string is indexed by digit: Shift with '2' gives '@'.
        return shift ? shifted[vk - '0'] : static_cast<char>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<char>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

} // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    char ch = CharOfKey(static_cast<UINT>(msg->wParam), KeyDown(VK_SHIFT));
    // With Control held, no character message is posted.
    if (!ch || KeyDown(VK_CONTROL))
        return FALSE;
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Going through unsigned char keeps the character from being sign-extended in wParam.
    return PostMessage(msg->hwnd, charMessage, static_cast<unsigned char>(ch), msg->lParam);
}

SHORT GetKeyState(int key)
{
    std::lock_guard<std::mutex> guard(UserLock());
    BYTE state = WindowManager::Get().keyState[key & 0xFF];
    // An entry of 0x81 gives 0x8001: negative while the key is down, with the toggle in the lowest
    // bit.
    return static_cast<SHORT>((state & 0x80 ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int key) { return static_cast<SHORT>(GetKeyState(key) & 0x8000); }
