// The window test's controls in a real window:
//   scripts/xvfb-screenshot OUT.png user_gallery         the dialog, combo box open, a tip
//   scripts/xvfb-screenshot OUT.png user_gallery menu    the dialog beside the open menu
#include "platform/display/DisplayLoop.h"
#include "tests/platform_user/gallery/ControlGallery.h"

#include <cstring>

int main(int argc, char** argv)
{
    PlatformClock::ConfigureFromEnvironment();
    vinq::display::StartDisplayLoop();
    static ControlGallery gallery;
    if (!gallery.Open())
        return 1;
    if (argc > 1 && std::strcmp(argv[1], "menu") == 0) {
        gallery.ShowMenu(nullptr);
    } else {
        gallery.DropCombo();
        // Once the real window has shown and told where its pointer is, the pointer rests on
        // the button.
        SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            gallery.RestOnButton();
        });
    }
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    vinq::display::StopDisplayLoop();
    return 0;
}
