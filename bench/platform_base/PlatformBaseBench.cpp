// Costs of the base layer's calls that sit under every file access and settings read.
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/ProfileFile.h"

#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <string>

using vinq::base::ProfileFile;

namespace {

// A skins folder of 100 files and a 20-section INI, made once for the run.
class Fixture {
public:
    Fixture()
    {
        // Face0.bmp to Face99.bmp hold one byte each, because only their names matter to the path
        // and listing benchmarks.
        for (int i = 0; i < 100; ++i)
            m_folder.Write("Skins/Skin1/Face" + std::to_string(i) + ".bmp", "x");
        for (int s = 0; s < 20; ++s) {
            m_text += "[Section" + std::to_string(s) + "]\r\n";
            // Every section gets Key0 to Key9, 200 entries in all. The last one, Key9 of
            // Section19, reads "value 19.9" and is the one both profile benchmarks ask for.
            for (int k = 0; k < 10; ++k)
                m_text += "Key" + std::to_string(k) + " = value " + std::to_string(s) + "." + std::to_string(k) + "\r\n";
        }
        m_folder.Write("vinq.ini", m_text);
    }

    // Nothing is put between the folder and the relative part, so the argument must begin with its
    // own backslash.
    std::string Windows(const char* relative) const { return PlatformWindowsPath(m_folder.Path()) + relative; }
    const std::string& IniText() const { return m_text; }

private:
    ScratchFolder m_folder;
    std::string m_text;
};

const Fixture& TheFixture()
{
    // Built by the first benchmark that asks and shared by the rest until exit, so none of them
    // may change the folder.
    static Fixture fixture;
    return fixture;
}

void MapExactPath(benchmark::State& state)
{
    std::string path = TheFixture().Windows("\\Skins\\Skin1\\Face50.bmp");
    std::string disk;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformMapPath(path.c_str(), &disk));
}
BENCHMARK(MapExactPath);

void MapPathIgnoringCase(benchmark::State& state)
{
    // The same file as in MapExactPath, with the case changed in all three parts, so the gap
    // between the two results is the price of the case-insensitive search.
    std::string path = TheFixture().Windows("\\skins\\SKIN1\\face50.BMP");
    std::string disk;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformMapPath(path.c_str(), &disk));
}
BENCHMARK(MapPathIgnoringCase);

void ListFolder(benchmark::State& state)
{
    std::string pattern = TheFixture().Windows("\\Skins\\Skin1\\*.bmp");
    for (auto _ : state) {
        WIN32_FIND_DATA data;
        HANDLE find = FindFirstFile(pattern.c_str(), &data);
        // FindFirstFile already delivers the first match, so a found pattern starts at 1 and the
        // loop adds the other 99.
        int count = find != INVALID_HANDLE_VALUE;
        while (FindNextFile(find, &data))
            ++count;
        FindClose(find);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(ListFolder);

void ReadProfileString(benchmark::State& state)
{
    std::string file = TheFixture().Windows("\\vinq.ini");
    char value[64];
    // The case of both names differs from the file's, and the entry is the very last one.
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileString("section19", "KEY9", "", value, sizeof value, file.c_str()));
}
BENCHMARK(ReadProfileString);

void ParseProfileText(benchmark::State& state)
{
    // A new object each time makes every pass parse the whole text; the single lookup afterwards
    // is timed with it.
    for (auto _ : state) {
        ProfileFile file;
        file.Parse(TheFixture().IniText());
        benchmark::DoNotOptimize(file.Value("Section19", "Key9"));
    }
}
BENCHMARK(ParseProfileText);

}
