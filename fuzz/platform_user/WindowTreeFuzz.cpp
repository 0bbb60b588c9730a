// The window lines another process of the run sends: parsed whole or refused whole, and what
// is parsed formats back to lines that parse to the same windows.
#include "platform/user/WindowTree.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vinq::user::WindowInfo> windows;
    if (!vinq::user::ParseWindowTree(text, &windows))
        return 0;
    std::vector<vinq::user::WindowInfo> again;
    if (!vinq::user::ParseWindowTree(vinq::user::FormatWindowTree(windows), &again) || again.size() != windows.size())
        std::abort();
    for (size_t i = 0; i < windows.size(); ++i)
        if (again[i].text != windows[i].text || again[i].rows != windows[i].rows
            || again[i].className != windows[i].className || again[i].hwnd != windows[i].hwnd)
            std::abort();
    return 0;
}
