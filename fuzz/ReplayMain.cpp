// Replays every input of a corpus through a libFuzzer-form harness, once each.
// Exit code 0 when every input ran; a crash or sanitizer report fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A harness that keeps a world from input to input stops it here, after the last one, while
// the thread's own state still stands (it is gone by the time static objects are destroyed).
extern "C" __attribute__((weak)) void VinqFuzzFinish();

static void RunOne(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                RunOne(file);
                ++count;
            }
        } else if (std::filesystem::is_regular_file(arg)) {
            RunOne(arg);
            ++count;
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 2;
        }
    }
    if (VinqFuzzFinish)
        VinqFuzzFinish();
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
