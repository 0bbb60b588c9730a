// The loading half of the resource manager: loading by kind, reading bytes from loose files
// and open packs, freeing, release, palettes, owned blocks and the fatal path.
#include "engine/resources/ResourceManager.h"

#include <cstdlib>
#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "platform/base/FatalExit.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/user/WinUser.h"
#include "engine/resources/IScriptEngine.h"
#include "engine/resources/image/ImageDecoder.h"
#include "engine/resources/PackFile.h"
#include "engine/resources/PpsDecoder.h"

using namespace vinq::res;

namespace {

// The application's box: its caption is the program's title.
void DefaultResourceBox(const char* text)
{
    char program[MAX_PATH] {};
    GetModuleFileName(nullptr, program, MAX_PATH);
    MessageBox(nullptr, text, GetFileName(program).c_str(), MB_OK);
}

// Shared by the whole process and never null, because SetMessageBoxHook swaps null for the
// default; ShowResourceBox therefore calls it unchecked.
void (*g_messageBoxHook)(const char*) = DefaultResourceBox;

// Exit code of the fatal path: the program did not end normally.
constexpr int FATAL_EXIT_CODE = 3;

} // namespace

void ResourceManager::SetMessageBoxHook(void (*hook)(const char* text))
{
    g_messageBoxHook = hook ? hook : DefaultResourceBox;
}

void ResourceManager::ShowResourceBox(const char* text) { g_messageBoxHook(text); }

// Dispatches on kindHash. It does not set RESOURCE_LOADED itself, and scripts and palettes leave
// entry->data null, so another Load of those reads them again.
BOOL ResourceManager::Load(ResourceEntry* entry)
{
    if (entry->data)
        return TRUE;
    switch (entry->kindHash) {
    case KIND_IMAGE:
        return LoadImage(entry);
    case KIND_SCRIPT:
        return LoadScript(entry);
    case KIND_PALETTE:
        return LoadPalette(entry);
    default:
        // Raw kinds load even when no bytes were read; the log holds the open failure.
        entry->data = ReadBytes(entry->path.c_str(), entry->flags, entry->offset, &entry->length);
        return TRUE;
    }
}

BOOL ResourceManager::LoadImage(ResourceEntry* entry)
{
    // The image is attached to the entry before decoding, so that FreeEntryData can release both
    // the pixels and the struct on failure. The flags and colour key set here are starting values;
    // a .pps header replaces them.
    ImageData* image = new ImageData;
    image->id = static_cast<uint32_t>(entry->id);
    image->flags = IMAGE_TRANSPARENT;
    image->transparent = IMAGE_COLOR_KEY;
    entry->data = image;

    BOOL ok;
    // Pack or loose file by the pack flag: a zero-length pack entry is still a pack entry.
    if (entry->extensionHash == EXTENSION_PPS) {
        BYTE* bytes = ReadBytes(entry->path.c_str(), entry->flags, entry->offset, &entry->length);
        // LoadPps takes over the bytes and accepts null, so this branch neither checks nor frees
        // them.
        ok = LoadPps(bytes, entry->length, image);
    } else if (entry->flags & RESOURCE_IN_PACK) {
        BYTE* bytes = ReadBytes(entry->path.c_str(), entry->flags, entry->offset, &entry->length);
        ok = bytes && ImageDecoder().Decode(bytes, entry->length, ExtensionFromHash(entry->extensionHash), image);
        FreeBytes(bytes);
        if (!ok)
            WriteGameLog("资源包图片%d,%d,%d加载失败!", entry->id, entry->check1, entry->check2);
    } else {
        ok = ImageDecoder().DecodeFile(entry->path.c_str(), GetFileExt(entry->path.c_str()).c_str(), image);
        if (!ok)
            WriteGameLog("图片%s加载失败!", entry->path.c_str());
    }
    // A failed image is not kept: the next Load tries again instead of taking it as loaded.
    if (!ok)
        FreeEntryData(entry);
    return ok;
}

BOOL ResourceManager::LoadPalette(ResourceEntry* entry)
{
    BYTE* bytes = ReadBytes(entry->path.c_str(), entry->flags, entry->offset, &entry->length);
    if (!bytes)
        return FALSE;
    GlobalPalette palette;
    BOOL ok = palette.Parse(bytes, entry->length);
    FreeBytes(bytes);
    // emplace keeps a palette already stored under this name, so images pointing at its colours
    // stay valid. The name is the one Parse read, not the resource key.
    if (ok)
        m_palettes.emplace(palette.name, palette);
    return ok;
}

BOOL ResourceManager::LoadScript(ResourceEntry* entry)
{
    // Without an engine the load fails, which on the normal lookup path ends the program.
    if (!m_scriptEngine)
        return FALSE;
    BYTE* bytes = ReadBytes(entry->path.c_str(), entry->flags, entry->offset, &entry->length);
    if (!bytes)
        return FALSE;
    int loaded = m_scriptEngine->LoadText(reinterpret_cast<const char*>(bytes), entry->length);
    FreeBytes(bytes);
    return loaded == -1 ? FALSE : TRUE;
}

// Pack handles come from m_packs and stay open for later reads; a loose file is opened and closed
// within the call.
BYTE* ResourceManager::ReadBytes(const char* path, DWORD flags, DWORD offset, DWORD* length)
{
    FILE* file = nullptr;
    if (flags & RESOURCE_IN_PACK) {
        auto it = m_packs.find(path);
        if (it != m_packs.end())
            file = it->second.get();
    } else {
        file = PlatformFopen(path, "rb");
    }
    if (!file) {
        WriteGameLog("文件%s 打开失败!", path);
        return nullptr;
    }
    // The size is written back through length, which the loaders point at the entry's own field. A
    // later reload therefore reads that recorded length and does not measure the file again. A
    // pack entry of length 0 stays 0.
    if (!(flags & RESOURCE_IN_PACK) && *length == 0) {
        fseeko(file, 0, SEEK_END);
        off_t size = ftello(file);
        *length = size > 0 && size < static_cast<off_t>(UINT32_MAX) ? static_cast<DWORD>(size) : 0;
    }
    // The extra zeroed byte ends text data. A failed seek or a short read leaves zeros in the rest
    // while length stays as requested.
    BYTE* bytes = new BYTE[static_cast<size_t>(*length) + 1]();
    if (fseeko(file, offset, SEEK_SET) == 0)
        fread(bytes, 1, *length, file);
    if (!(flags & RESOURCE_IN_PACK))
        fclose(file);
    return bytes;
}

int ResourceManager::FreeBytes(BYTE* bytes)
{
    delete[] bytes;
    return 0;
}

// How the data are deleted depends on kindHash alone, so an image entry must hold an ImageData
// from new and other kinds a BYTE array from new[]. Clearing RESOURCE_LOADED makes the next lookup
// load again.
void ResourceManager::FreeEntryData(ResourceEntry* entry)
{
    if (entry->data) {
        if (entry->kindHash == KIND_IMAGE) {
            ImageData* image = static_cast<ImageData*>(entry->data);
            FreeImageData(image);
            delete image;
        } else {
            delete[] static_cast<BYTE*>(entry->data);
        }
    }
    entry->data = nullptr;
    entry->flags &= ~RESOURCE_LOADED;
}

// Keeps the entry registered under its id, unlike Remove, after which pointers to the entry are
// invalid.
void ResourceManager::Unload(int id)
{
    auto it = m_entries.find(id);
    if (it != m_entries.end())
        FreeEntryData(&it->second);
}

void ResourceManager::Remove(int id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    FreeEntryData(&it->second);
    m_entries.erase(it);
}

int ResourceManager::Release()
{
    // Only the last reference, or a call with the count already at 0, tears the store down. The
    // manager object survives, with its base directory and extension table.
    if (m_refCount >= 2)
        return --m_refCount;
    m_refCount = 0;
    if (m_flags & MANAGER_BASS_LOADED)
        UnloadBass();
    ClearIds();
    // Entries go before m_palettes is cleared, since images can point into a stored palette's
    // colours.
    for (auto& [id, entry] : m_entries)
        FreeEntryData(&entry);
    m_packs.clear();
    m_entries.clear();
    m_palettes.clear();
    m_handles.clear();
    FreeAllBlocks();
    return 0;
}

// Ends the program. The dying flag goes up before the box, so the engine's timers stop and
// no frame runs under it; a fatal path entered again (from inside the box) ends at once.
void ResourceManager::FatalMissing(const char* text)
{
    if (PlatformIsDying())
        PlatformExit(FATAL_EXIT_CODE);
    PlatformMarkDying();
    WriteGameLog("资源载入错误:%s未找到", text);
    char box[1024];
    snprintf(box, sizeof box, "资源:%s未能正确的载入,请重新下载游戏!", text);
    ShowResourceBox(box);
    // The text may be an entry's own path, which Release can destroy, so the log line and the box
    // come first.
    Release();
    PlatformFatalExit("resource missing", FATAL_EXIT_CODE);
    // Holds the [[noreturn]] promise should the call above come back; static destructors do not
    // run.
    std::_Exit(FATAL_EXIT_CODE);
}

// Frees bytes on every path. A named palette must already be in m_palettes, as it is not loaded on
// demand.
int ResourceManager::LoadPps(BYTE* bytes, DWORD length, ImageData* image)
{
    if (!bytes)
        return 0;
    std::string paletteName;
    uint32_t result = DecodePps(bytes, length, image, &paletteName);
    FreeBytes(bytes);
    if (result && (image->flags & IMAGE_GLOBAL_PALETTE)) {
        GlobalPalette* palette = FindPalette(paletteName.c_str());
        if (!palette) {
            WriteGameLog("pps:结构加载错误,全局调色板%s未在内存中!", paletteName.c_str());
            return 0;
        }
        // An image using 200 colours is refused with a palette of 128, whose end its indices could
        // pass.
        if (palette->count < image->paletteCount) {
            WriteGameLog("pps:结构加载错误,全局调色板%s长度不匹配!", paletteName.c_str());
            return 0;
        }
        // The colours are shared, not copied, so the palette must outlive the image.
        image->palette = palette->colours;
    }
    return static_cast<int>(result);
}

GlobalPalette* ResourceManager::FindPalette(const char* name)
{
    auto it = m_palettes.find(name);
    return it == m_palettes.end() ? nullptr : &it->second;
}

namespace {

void FreeBlockData(void* data, void (*deleter)(void*))
{
    if (deleter)
        deleter(data);
    else
        delete[] static_cast<BYTE*>(data);
}

} // namespace

int ResourceManager::FreeBlock(void* data)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (it->data == data) {
            // Copied and erased first: the erase invalidates the iterator, and the deleter then
            // runs with the block already off the list.
            MemoryBlock block = *it;
            m_blocks.erase(it);
            FreeBlockData(block.data, block.deleter);
            return block.size;
        }
    }
    // A pointer not on the list is taken as a new[] byte buffer and reports size 0.
    delete[] static_cast<BYTE*>(data);
    return 0;
}

void ResourceManager::FreeAllBlocks()
{
    for (const MemoryBlock& block : m_blocks)
        FreeBlockData(block.data, block.deleter);
    // Emptying the list lets Release and the destructor both call this without freeing a block
    // twice.
    m_blocks.clear();
}

int ResourceManager::GetBlockBytes() const
{
    int total = 0;
    for (const MemoryBlock& block : m_blocks)
        total += block.size;
    return total;
}
