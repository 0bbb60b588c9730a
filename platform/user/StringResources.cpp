#include "platform/base/Gbk.h"
#include "platform/user/WinUser.h"

#include <cstring>

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), RT_STRING);
    if (!found)
        return 0;
    const char* text = static_cast<const char*>(LockResource(LoadResource(instance, found)));
    if (!text)
        return 0;
    size_t length = strnlen(text, SizeofResource(instance, found));
    length = GbkCutLength(std::string_view(text, length), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
