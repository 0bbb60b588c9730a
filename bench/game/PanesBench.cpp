// The desktop screenshot (capture, conversion and JPEG encoding of the whole 1280 x 800
// desktop; it runs on the UI thread between two frames) and one rebuild of the advert pane's
// score list. Figures, not goals.
#include <benchmark/benchmark.h>

#include "framework/GameMessages.h"
#include "game/AdvertView2.h"
#include "game/ScreenJpeg.h"
#include "platform/base/Paths.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/support/ScratchFolder.h"

#include <cstring>

namespace {

void BM_SaveScreenJpeg(benchmark::State& state)
{
    ScratchFolder folder;
    const std::string path = PlatformWindowsPath(folder / "desk.jpg");
    for (auto _ : state) {
        if (!SaveScreenJpeg(path.c_str(), 75)) {
            state.SkipWithError("nothing written");
            return;
        }
    }
}
BENCHMARK(BM_SaveScreenJpeg)->Unit(benchmark::kMillisecond);

void BM_RebuildScoreList(benchmark::State& state)
{
    vinq::user::RecordingWindow parent(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 300, 200 });
    auto* pane = new CAdvertView2;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 160), CWnd::FromHandle(parent.Hwnd()), 1)) {
        state.SkipWithError("form 132 is missing");
        return;
    }
    pane->OnInitialUpdate();
    for (auto _ : state)
        pane->SendMessage(WM_PANE_ENTER_GAME);
    pane->DestroyWindow();
}
BENCHMARK(BM_RebuildScoreList);

} // namespace
