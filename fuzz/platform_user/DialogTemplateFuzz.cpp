// A dialog template from bytes of any kind: the read stops at the bytes' end, what it reads
// writes back to bytes that read the same, and a dialog made from them (each item's class,
// style and place as given) is shown, painted and destroyed without harm.
#include "platform/user/DialogTemplate.h"
#include "platform/user/User.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Copied so that a read past the end is a read past the allocation.
    std::vector<uint8_t> bytes(data, data + size);
    vinq::user::DialogDescription dialog;
    if (!vinq::user::ReadDialogTemplate(bytes.data(), bytes.size(), &dialog))
        return 0;
    std::vector<BYTE> written = vinq::user::WriteDialogTemplate(dialog);
    vinq::user::DialogDescription again;
    Require(vinq::user::ReadDialogTemplate(written.data(), written.size(), &again));
    Require(vinq::user::WriteDialogTemplate(again) == written);

    HWND hwnd = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(written.data()), nullptr, Quiet, 0);
    if (!hwnd)
        return 0;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    DestroyWindow(hwnd);
    Require(!IsWindow(hwnd));
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    return 0;
}
