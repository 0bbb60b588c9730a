// vinq-window-probe: drives a client of a run through the window bridge, as a person at its
// screen would, for the scripts that take pictures of the real window.
//   vinq-window-probe FRAME tree               its windows, a line each (UTF-8)
//   vinq-window-probe FRAME move X Y           the mouse moved to a point of its screen
//   vinq-window-probe FRAME click X Y [right]  a click there (left unless right)
//   vinq-window-probe FRAME double X Y         a double click there
// FRAME is the window id the hall logged at the client's registration. Exit 0 when the client
// took it, 1 when it could not be reached, 2 for a bad command line.
#include "platform/base/Gbk.h"
#include "platform/user/Bridge.h"
#include "platform/user/WindowTree.h"
#include "platform/user/testing/DesktopDriver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using vinq::display::InputEvent;
using vinq::user::DesktopDriver;

namespace {

bool Number(const char* text, long low, long high, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && !*end && *value >= low && *value <= high;
}

int Usage()
{
    std::fputs("usage: vinq-window-probe FRAME tree | move X Y | click X Y [right] | double X Y\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long id = 0;
    if (argc < 3 || !Number(argv[1], 1, 0xFFFFFFFFl, &id))
        return Usage();
    const HWND frame = IdToHandle<HWND>(static_cast<uint32_t>(id));
    const std::string command = argv[2];
    if (command == "tree" && argc == 3) {
        const std::vector<vinq::user::WindowInfo> windows = DesktopDriver::TreeOf(frame);
        if (windows.empty())
            return 1;
        std::fputs(GbkToUtf8(vinq::user::FormatWindowTree(windows)).c_str(), stdout);
        return 0;
    }
    long x = 0, y = 0;
    if (argc < 5 || !Number(argv[3], -32768, 32767, &x) || !Number(argv[4], -32768, 32767, &y))
        return Usage();
    const POINT at { static_cast<LONG>(x), static_cast<LONG>(y) };
    if (command == "move" && argc == 5)
        return vinq::user::PostRemoteMouse(frame, InputEvent::Kind::MouseMove, at, 0) ? 0 : 1;
    if (command == "click" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "right")))
        return DesktopDriver::ClickIn(frame, at, argc == 6 ? InputEvent::Right : InputEvent::Left) ? 0 : 1;
    if (command == "double" && argc == 5)
        return DesktopDriver::ClickIn(frame, at) && DesktopDriver::ClickIn(frame, at) ? 0 : 1;
    return Usage();
}
