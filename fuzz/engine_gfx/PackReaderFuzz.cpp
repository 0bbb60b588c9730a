// The pack reader over a file of the input's bytes: the header and directory checks, the
// cursor and every entry read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gfx/PackFile.h"

namespace {

// One scratch file for every input, removed when the run ends.
struct ScratchFile {
    std::string path;
    ScratchFile()
    {
        char pattern[] = "/tmp/fuzz-pack-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        path = pattern;
    }
    ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& ScratchPack()
{
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchPack();
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        fwrite(data, 1, size, file);
    fclose(file);
    PackFile pack(path.c_str());
    if (!pack.IsOpen())
        return 0;
    pack.Rewind();
    for (BOOL more = pack.GetEntryBound() > 0; more; more = pack.NextEntry(size ? data[0] : 0)) {
        PackEntry entry;
        pack.CopyCurrentEntry(&entry);
        (void)pack.CurrentExtension();
    }
    for (int i = 0; i < pack.GetEntryBound() && i < 64; ++i) {
        BYTE* bytes = pack.ReadEntryAlloc(i);
        delete[] bytes;
    }
    return 0;
}
