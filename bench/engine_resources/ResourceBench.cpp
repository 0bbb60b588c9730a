// Speed of the resource half of the engine: registering a large pack, looking names up,
// decoding screen-sized and card-sized PNGs (the screen one side by side with libpng alone
// decoding into a buffer of the caller's) and .pps images of each coding with pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "bench/support/Compare.h"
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

struct PngBytes {
    const std::vector<uint8_t>* file;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    PngBytes* src = static_cast<PngBytes*>(png_get_io_ptr(png));
    size_t n = std::min(count, src->file->size() - src->at);
    std::memcpy(out, src->file->data() + src->at, n);
    src->at += n;
}

// libpng by itself: the same file, the same blue-green-red-filler rows, into the caller's
// buffer of the picture's size.
void LibpngAlone(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    PngBytes src { &file, 0 };
    png_set_read_fn(png, &src, ReadPngBytes);
    png_read_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    size_t stride = png_get_rowbytes(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    pixels.resize(stride * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels.data() + y * stride;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
}

// Goal: at most 1.2 times libpng alone.
void DecodePngAgainstLibpng(benchmark::State& state)
{
    std::vector<uint8_t> file = Png(1280, 800, false);
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    LibpngAlone(file, pixels, rows);
    vinq::bench::Compare(
        state, vinq::bench::Goal::Time, 1.2, 2,
        [&] {
            ImageData image;
            ImageDecoder().Decode(file.data(), static_cast<DWORD>(file.size()), ".png", &image);
            benchmark::DoNotOptimize(image.pixels);
            FreeImageData(&image);
        },
        [&] {
            LibpngAlone(file, pixels, rows);
            benchmark::DoNotOptimize(pixels.data());
        },
        "reference: libpng alone into the caller's buffer");
}
BENCHMARK(DecodePngAgainstLibpng)->Unit(benchmark::kMillisecond);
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
