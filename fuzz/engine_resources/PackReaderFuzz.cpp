// The pack reader over a file of the input's bytes: the header and directory checks, the
// cursor and every entry read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/resources/PackFile.h"

namespace {

// The input lives in an anonymous in-memory file that the reader opens by its /proc name, so
// nothing is left behind however the run ends.
int InputFile()
{
    static const int fd = memfd_create("fuzz-pack", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = InputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    std::string path = "/proc/self/fd/" + std::to_string(fd);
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
