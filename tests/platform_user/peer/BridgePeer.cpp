// The second process of the bridge tests: owns one published window of the class named on
// its command line, prints "<window id> <ids of three more windows>", and answers:
// WM_COPYDATA code 2 with a WM_COPYDATA code 1 to the sender inside the handler (as the
// hall answers a registration), WM_APP+1 by posting WM_APP+2 back to the window in wParam,
// and WM_APP+3 by ending. Its window shows at the screen's corner with a button (id 7,
// "press") that reads "pressed" once clicked, and it lets the run use its mouse and look at it.
#include "platform/user/Bridge.h"
#include "platform/user/User.h"

#include <cstdio>
#include <cstring>

using vinq::user::AllowCrossProcessInput;
using vinq::user::AllowCrossProcessMessage;
using vinq::user::PublishWindow;

namespace {

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COPYDATA: {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copy->dwData == 2) {
            char welcome[] = "welcome";
            COPYDATASTRUCT answer { 1, static_cast<DWORD>(std::strlen(welcome)), welcome };
            DWORD_PTR ignored = 0;
            SendMessageTimeout(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                reinterpret_cast<LPARAM>(&answer), SMTO_NORMAL, 5000, &ignored);
        }
        return static_cast<LRESULT>(copy->cbData);
    }
    case WM_APP + 1:
        PostMessage(reinterpret_cast<HWND>(wParam), WM_APP + 2, 0, 7);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == 7 && HIWORD(wParam) == BN_CLICKED)
            SetWindowText(reinterpret_cast<HWND>(lParam), "pressed");
        return 0;
    case WM_APP + 3:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    SetPlatformTraceSink([](const char* line) { std::fprintf(stderr, "peer: %s\n", line); });
    WNDCLASS wc {};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = argv[1];
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, argv[1], "peer", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND more[3];
    for (HWND& h : more)
        h = CreateWindowEx(0, argv[1], "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    AllowCrossProcessMessage(WM_APP + 1);
    AllowCrossProcessMessage(WM_APP + 3);
    AllowCrossProcessInput();
    if (!hwnd || !PublishWindow(hwnd))
        return 3;
    CreateWindowEx(0, "Button", "press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, hwnd,
        reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    std::printf("%u %u %u %u\n", HandleToId(hwnd), HandleToId(more[0]), HandleToId(more[1]), HandleToId(more[2]));
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    return 0;
}
