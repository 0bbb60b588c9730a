// Reader of the ".zvr" resource pack: a 176-byte header, a directory of 32-byte entries at
// offset 176, entry data at the absolute offsets the entries give. A pack whose directory or
// entries do not fit in the file is refused (not open). The reader keeps no file open. One
// thread at a time uses a reader; the manager's on the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

struct PackHeader {
    uint8_t unread1[100];
    uint32_t entryBound;     // entries that reads and iteration may address
    uint32_t directoryCount; // 32-byte entries after the header
    uint8_t unread2[68];
};
static_assert(sizeof(PackHeader) == 176);
static_assert(offsetof(PackHeader, entryBound) == 100);
static_assert(offsetof(PackHeader, directoryCount) == 104);

struct PackEntry {
    uint32_t hashRS; // of the key: name + kind extension
    uint32_t hashJS;
    uint32_t hashX31;
    uint32_t offset; // from the start of the file
    uint32_t length;
    uint32_t extensionHash; // HashRS of the packed file's extension (".png")
    uint8_t unread[8];
};
static_assert(sizeof(PackEntry) == 32);
static_assert(offsetof(PackEntry, extensionHash) == 20);

namespace vinq::res {

constexpr uint32_t PACK_DIRECTORY_OFFSET = 176;

} // namespace vinq::res

class PackFile {
public:
    explicit PackFile(const char* path);
    virtual ~PackFile() = default;

    virtual BOOL ReadEntry(int index, BYTE* buffer, DWORD bufferLength);
    // A new buffer of exactly the entry's length (free with delete[]), or null.
    virtual BYTE* ReadEntryAlloc(int index);
    virtual BOOL IsOpen() const { return !m_path.empty(); }

    void Rewind() { m_cursor = 0; }
    DWORD CurrentExtension() const;
    BOOL NextEntry(DWORD extensionFilter);
    void CopyCurrentEntry(PackEntry* out) const;
    int GetEntryBound() const { return static_cast<int>(m_header.entryBound); }

private:
    BOOL InBounds(int index) const { return index >= 0 && index < GetEntryBound(); }

    std::string m_path;
    PackHeader m_header {};
    std::vector<PackEntry> m_directory;
    int m_cursor { 0 };
};

// The image extension text (".png") whose HashRS is the hash; empty when none is.
const char* ExtensionFromHash(DWORD extensionHash);
