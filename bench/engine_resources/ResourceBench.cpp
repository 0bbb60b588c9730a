// Speed of the resource half of the engine: registering a large pack, looking names up,
// decoding screen-sized and card-sized PNGs and .pps images of each coding with pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>

#include "engine/resources/image/ImageDecoder.h"
#include "engine/resources/PpsDecoder.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine_resources/ImageFixtures.h"
#include "tools/packtool/PackWriter.h"
#include "tools/packtool/PpsWriter.h"

using namespace vinq::res;
using namespace vinq::tools;

namespace {

constexpr int kPackEntries = 2000;

std::string EntryName(int i) { return "card" + std::to_string(i); }

// A pack of kPackEntries entries in a scratch file, removed when the run ends.
struct BigPackFile {
    std::string path;
    BigPackFile()
    {
        char pattern[] = "/tmp/bench-pack-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        path = pattern;
        PackWriter writer;
        std::string error;
        for (int i = 0; i < kPackEntries; ++i)
            writer.Add({ EntryName(i), i % 2 ? ".png" : ".wav", std::vector<uint8_t>(64, uint8_t(i)) }, &error);
        writer.Write(path, &error);
    }
    ~BigPackFile() { unlink(path.c_str()); }
};

const std::string& BigPack()
{
    static const BigPackFile file;
    return file.path;
}

void RegisterPack2000(benchmark::State& state)
{
    ResourceManager* rm = ResourceManager::Instance();
    const std::string& pack = BigPack();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rm->RegisterPack(pack.c_str(), 0, FALSE));
        state.PauseTiming();
        rm->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(RegisterPack2000)->Unit(benchmark::kMillisecond);

void FindIdByName(benchmark::State& state)
{
    ResourceManager* rm = ResourceManager::Instance();
    rm->RegisterPack(BigPack().c_str(), 0, FALSE);
    std::vector<std::string> keys;
    for (int i = 0; i < kPackEntries; ++i)
        keys.push_back(EntryName(i) + (i % 2 ? ".imge" : ".sound"));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rm->FindId(keys[i].c_str()));
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
    rm->Release();
}
BENCHMARK(FindIdByName);

std::vector<uint8_t> Png(int w, int h, bool alpha)
{
    PngFixture fixture;
    fixture.width = w, fixture.height = h;
    fixture.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    int channels = alpha ? 4 : 3;
    fixture.pixels.resize(size_t(w) * h * channels);
    for (size_t i = 0; i < fixture.pixels.size(); ++i)
        fixture.pixels[i] = static_cast<uint8_t>((i / channels % w) * 3 + (i / channels / w));
    return MakePng(fixture);
}

void DecodePng(benchmark::State& state, int w, int h, bool alpha)
{
    std::vector<uint8_t> file = Png(w, h, alpha);
    for (auto _ : state) {
        ImageData image;
        ImageDecoder().Decode(file.data(), static_cast<DWORD>(file.size()), ".png", &image);
        benchmark::DoNotOptimize(image.pixels);
        FreeImageData(&image);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 4);
}
BENCHMARK_CAPTURE(DecodePng, screen_1280x800, 1280, 800, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodePng, card_71x96, 71, 96, true)->Unit(benchmark::kMicrosecond);

void DecodePpsCoding(benchmark::State& state)
{
    uint8_t coding = static_cast<uint8_t>(state.range(0));
    PpsSource source;
    source.width = 320, source.height = 240;
    source.flags = IMAGE_ALPHA;
    PpsFrameSource frame;
    frame.frameFlags = PPS_FRAME_ALPHA;
    frame.zlibColour = true;
    frame.pixels.resize(320 * 240 * 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 1024 % 2) * 255 : i / 4 / 40);
    source.frames.push_back(frame);
    std::vector<uint8_t> file = EncodePps(source, coding);
    for (auto _ : state) {
        ImageData image;
        DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr);
        benchmark::DoNotOptimize(image.pixels);
        FreeImageData(&image);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(frame.pixels.size()));
}
BENCHMARK(DecodePpsCoding)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

} // namespace
