// The member features' work on the UI thread: the QR code of a 256-byte text at level H as
// 211920 builds it (encode, paint the BMP, decode, register), a sign-in address with its MD5
// key, and one drawing step of the marquee's scroll. Figures, not goals.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Apply.h"
#include "engine/core/CanvasEntity.h"
#include "engine/resources/ResourceManager.h"
#include "game/CheckInState.h"
#include "game/CheckInUrl.h"
#include "game/TableScene.h"

namespace {

void QrImageOf256Bytes(benchmark::State& state)
{
    TableScene scene;
    const std::string text = "http://m.vinq.example/table/" + std::string(228, 'q');
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.BuildQrImage(text.c_str()));
    // The generated image goes with the manager's entries.
    ResourceManager::Instance()->Release();
}
BENCHMARK(QrImageOf256Bytes)->Unit(benchmark::kMillisecond);

void CheckInAddressWithItsKey(benchmark::State& state)
{
    CheckInUrlValues values;
    values.baseUrl = "http://127.0.0.1:18080/Checkin/";
    values.userId = 12345;
    values.userName = "东风[小东]";
    values.deviceId = "00e04c6b3a2f12345";
    values.ip = "127.0.0.1";
    values.time = 1435708800;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatCheckInUrl(CHECKIN_SIGN, values));
}
BENCHMARK(CheckInAddressWithItsKey);

void MarqueeStep(benchmark::State& state)
{
    CanvasEntity canvas;
    canvas.Create(688, 30, 0xFF00FF);
    canvas.SetFont(13, 400, "宋体");
    char text[] = "南风发动会员“双倍积分”功能，额外增加40积分，嗨翻全场！";
    ApplyDesc desc;
    desc.Word(1) = 700;
    desc.Word(2) = 300;
    desc.data = text;
    for (auto _ : state) {
        desc.Word(3) = 0;
        benchmark::DoNotOptimize(TableScene::MarqueeScrollStep(&canvas, &desc, nullptr, 0));
    }
}
BENCHMARK(MarqueeStep);

} // namespace
