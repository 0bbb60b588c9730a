#include "engine/resources/PackFile.h"

#include <bit>
#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "platform/base/Files.h"

using namespace vinq::res;

static_assert(std::endian::native == std::endian::little, "pack records are read as they lie in the file");

namespace {

// The header and directory are checked before anything is kept: the bound within the
// directory, the directory within the file, every addressable entry's data within the file.
BOOL CheckDirectory(const PackHeader& header, const std::vector<PackEntry>& entries, uint64_t size)
{
    if (header.entryBound > header.directoryCount)
        return FALSE;
    for (uint32_t i = 0; i < header.entryBound; ++i) {
        if (uint64_t(entries[i].offset) + entries[i].length > size)
            return FALSE;
    }
    return TRUE;
}

} // namespace

PackFile::PackFile(const char* path)
{
    std::string copy(path);
    for (char& c : copy) {
        if (c == '/')
            c = '\\';
    }
    FILE* file = PlatformFopen(copy.c_str(), "rb");
    if (!file)
        return;
    fseeko(file, 0, SEEK_END);
    uint64_t size = static_cast<uint64_t>(ftello(file));
    fseeko(file, 0, SEEK_SET);
    PackHeader header {};
    std::vector<PackEntry> entries;
    bool ok = size >= sizeof header && fread(&header, sizeof header, 1, file) == 1
        && header.directoryCount <= (size - PACK_DIRECTORY_OFFSET) / sizeof(PackEntry);
    if (ok) {
        entries.resize(header.directoryCount);
        ok = header.directoryCount == 0
            || fread(entries.data(), sizeof(PackEntry), entries.size(), file) == entries.size();
    }
    fclose(file);
    if (!ok || !CheckDirectory(header, entries, size))
        return;
    m_path = copy;
    m_header = header;
    m_directory = std::move(entries);
}

BOOL PackFile::ReadEntry(int index, BYTE* buffer, DWORD bufferLength)
{
    if (!InBounds(index) || bufferLength < m_directory[index].length)
        return FALSE;
    FILE* file = PlatformFopen(m_path.c_str(), "rb");
    if (!file)
        return FALSE;
    const PackEntry& entry = m_directory[index];
    bool ok = fseeko(file, entry.offset, SEEK_SET) == 0 && fread(buffer, 1, entry.length, file) == entry.length;
    fclose(file);
    return ok ? TRUE : FALSE;
}

BYTE* PackFile::ReadEntryAlloc(int index)
{
    if (!IsOpen() || !InBounds(index))
        return nullptr;
    BYTE* buffer = new BYTE[m_directory[index].length]();
    if (!ReadEntry(index, buffer, m_directory[index].length)) {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

DWORD PackFile::CurrentExtension() const { return InBounds(m_cursor) ? m_directory[m_cursor].extensionHash : 0; }

BOOL PackFile::NextEntry(DWORD extensionFilter)
{
    if (m_cursor >= GetEntryBound() - 1)
        return FALSE;
    ++m_cursor;
    if (!extensionFilter)
        return TRUE;
    while (m_directory[m_cursor].extensionHash != extensionFilter) {
        if (m_cursor == GetEntryBound() - 1)
            return FALSE;
        ++m_cursor;
    }
    return TRUE;
}

void PackFile::CopyCurrentEntry(PackEntry* out) const
{
    if (InBounds(m_cursor))
        *out = m_directory[m_cursor];
}

const char* ExtensionFromHash(DWORD extensionHash)
{
    static const char* const extensions[] = { ".pps", ".bmp", ".png", ".gif", ".jpg", ".ico", ".tga", ".tif",
        ".mng", ".pcx", ".wbmp", ".wmf" };
    for (const char* extension : extensions) {
        if (static_cast<DWORD>(HashRS(extension)) == extensionHash)
            return extension;
    }
    return "";
}
