// Lines of chat through the markup into a display: the first byte chooses links on or off and
// the largest size, the rest are the lines, one after another, cut at every NUL. Faces are read from a face folder below the scratch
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

// The face folder, written once: faces 0, 1, 12 and 123 of three widths.
std::string FaceDir()
{
    static const std::string dir = [] {
        std::string folder = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/fuzz-chat-markup-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        for (int n : { 0, 1, 12, 123 })
            std::ofstream(folder + "/" + std::to_string(n) + ".bmp", std::ios::binary)
                << Bmp24(20 + n % 3 * 10, 20, [n](int x, int y) { return RGB(n, x * 8, y * 8); });
        return PlatformWindowsPath(folder) + "\\";
    }();
    return dir;
}

// A display of its own for each input, gone with it.
struct Display {
    Display()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr);
        display.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 200), &parent, 1005);
        display.InitFont();
        display.SetFaceDir(FaceDir().c_str());
    }
    ~Display() { parent.DestroyWindow(); }
    CWnd parent;
    CRichChatCtrl display;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Display shown;
    CRichChatCtrl& display = shown.display;
    display.SetLinksEnabled(data[0] & 1);
    display.SetMaxTextSize((data[0] & 2) ? 3000 : 300);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Lines at every NUL, as several chat lines arrive one after another.
    size_t given = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\0', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        display.AppendLine(line.c_str());
        // A line break may come back as "\r\n".
        given += 2 * line.size();
        Require(static_cast<size_t>(display.GetWindowTextLength()) <= given);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    display.GetLineCount();
    return 0;
}
