// Lines of chat through the markup into a display: the first byte chooses links on or off and
// the largest size, the rest is the line. Faces are read from a face folder below the scratch
// root that holds a few of them, so tags name faces that exist and faces that do not. The
// display never holds more text than the lines gave it.
#include "framework/RichChatCtrl.h"

#include "platform/base/Paths.h"
#include "platform/base/Settings.h"
#include "platform/mfc/WinApp.h"
#include "tests/support/BmpFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Display {
    Display()
    {
        std::string folder = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/fuzz-chat-markup-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        for (int n : { 0, 1, 12, 123 })
            std::ofstream(folder + "/" + std::to_string(n) + ".bmp", std::ios::binary)
                << Bmp24(20 + n % 3 * 10, 20, [n](int x, int y) { return RGB(n, x * 8, y * 8); });
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr);
        display.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 200), &parent, 1005);
        display.InitFont();
        display.SetFaceDir((PlatformWindowsPath(folder) + "\\").c_str());
    }
    CWnd parent;
    CRichChatCtrl display;
    size_t given { 0 };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Display* shown = new Display;
    if (size < 1)
        return 0;
    CRichChatCtrl& display = shown->display;
    display.SetLinksEnabled(data[0] & 1);
    display.SetMaxTextSize((data[0] & 2) ? 3000 : 300);
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    line = line.substr(0, line.find('\0'));
    // Now and then the display starts again, so that a long run stays small.
    if (shown->given > 1 << 16) {
        display.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        shown->given = 0;
    }
    display.AppendLine(line.c_str());
    // A line break may come back as "\r\n".
    shown->given += 2 * line.size();
    Require(static_cast<size_t>(display.GetWindowTextLength()) <= shown->given);
    display.GetLineCount();
    return 0;
}
