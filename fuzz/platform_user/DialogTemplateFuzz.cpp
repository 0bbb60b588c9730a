// A dialog template from bytes of any kind: the read stops at the bytes' end, what it reads
// writes back to bytes that read the same, and a dialog made from them (each item's class,
// style and place as given) is shown, painted and destroyed without harm.
#include "platform/user/DialogTemplate.h"
#include "platform/user/User.h"

#include <algorithm>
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

// The pixels of all the windows of a dialog, roughly: each window has a surface of its size,
// so a template of windows many times the screen's would only measure allocation. A dialog
// unit is a quarter of the font's average width (about half its height) by an eighth of its
// height; the font's size is bounded as the font engine bounds it.
double TotalPixels(const vinq::user::DialogDescription& dialog)
{
    double height = 16;
    if (dialog.style & DS_SETFONT)
        height = std::clamp(dialog.pointSize * 96.0 / 72.0, height, 1024.0);
    auto area = [](const vinq::user::TemplateWindow& w) {
        return static_cast<double>(std::max<short>(w.cx, 0)) * std::max<short>(w.cy, 0);
    };
    double units = area(dialog);
    for (const auto& item : dialog.items)
        units += area(item);
    return units * (height / 8) * (height / 8);
}

// Some eight screens of 1024 x 1024.
constexpr double kMostPixels = 8.0 * 1024 * 1024;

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
    if (TotalPixels(dialog) > kMostPixels)
        return 0;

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
