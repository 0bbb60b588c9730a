/*
 * Registers resources and looks them up. A key is hashed three ways; ChooseId picks an id from
 * those hashes for a new entry, and FindRotation finds it again by the same rule. RegisterFile,
 * RegisterNamed and RegisterPack all end in RegisterEntry, while RegisterGenerated stores data
 * that are already in memory. Lookups by name or id pass through EnsureLoaded, which calls Load on
 * first use and takes the fatal path if that fails. A pack's file handle must be in m_packs before
 * its entries can load.
 */
#include "engine/resources/ResourceManager.h"

#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "platform/base/Files.h"
#include "engine/resources/PackFile.h"

using namespace vinq::res;

namespace vinq::res {

// These strings are only ever hashed, so their spelling is part of the keys: ".imge" and ".vedio"
// must stay exactly so. The row count must match EXTENSION_KIND_COUNT, as missing rows would be
// null pointers that the constructor hashes.
const ExtensionKind EXTENSION_KINDS[EXTENSION_KIND_COUNT] = {
    { ".pps", ".imge" }, { ".png", ".imge" }, { ".jpg", ".imge" }, { ".gif", ".imge" },
    { ".bmp", ".imge" }, { ".mng", ".imge" }, { ".ico", ".imge" }, { ".tga", ".imge" },
    { ".tif", ".imge" }, { ".pcx", ".imge" }, { ".wbmp", ".imge" }, { ".wmf", ".imge" },
    { ".mp3", ".sound" }, { ".wav", ".sound" }, { ".ogg", ".sound" }, { ".mid", ".sound" },
    { ".txt", ".text" }, { ".doc", ".text" },
    { ".ini", ".ini" }, { ".zvi", ".ini" },
    { ".avi", ".vedio" }, { ".rm", ".vedio" }, { ".rmvb", ".vedio" }, { ".mpeg", ".vedio" },
    { ".zvs", ".script" }, { ".lua", ".script" },
    { ".swf", ".flash" }, { ".flv", ".flash" },
    { ".htm", ".http" }, { ".asp", ".http" }, { ".html", ".http" }, { ".aspx", ".http" },
    { ".jsp", ".http" }, { ".php", ".http" }, { ".cgi", ".http" },
};

} // namespace vinq::res

namespace {

// Keys, names and paths are limited to 259 bytes; longer ones are cut.
std::string CutPath(std::string text)
{
    // Leaves room for the terminator in a MAX_PATH buffer. Registration and lookup both cut, so an
    // overlong key still finds its entry, but keys that agree in their first 259 bytes are the
    // same resource.
    if (text.size() > MAX_PATH - 1)
        text.resize(MAX_PATH - 1);
    return text;
}

} // namespace

ResourceManager* ResourceManager::Instance()
{
    static ResourceManager manager;
    return &manager;
}

ResourceManager::ResourceManager()
{
    m_ids.reserve(10);
    m_textRenderer.Init();
    SetBaseDir(GetEngineModuleDir());
    for (const ExtensionKind& row : EXTENSION_KINDS)
        AddExtensionKind(row.extension, row.kind);
}

// Data held by entries are freed in Release, not here.
ResourceManager::~ResourceManager() { FreeAllBlocks(); }

int ResourceManager::AddRef() { return ++m_refCount; }

// Returns the stored length including the terminator. RegisterFile joins the directory and path
// without adding a separator, so dir has to end with one.
int ResourceManager::SetBaseDir(const char* dir)
{
    std::string cut = CutPath(dir);
    memcpy(m_baseDir, cut.c_str(), cut.size() + 1);
    return static_cast<int>(cut.size()) + 1;
}

// The key is the title followed by the kind extension, so name "hero" with ".imge" is found by
// FindImageId("hero"). With loadNow the file is loaded during the call, and a failure ends the
// program.
int ResourceManager::RegisterFile(const char* path, const char* name, const char* kindExtension, BOOL loadNow,
    BOOL prefix)
{
    std::string extension = GetFileExt(path);
    std::string title = name ? std::string(name) : GetFileName(path);
    std::string stored = path;
    // Only the value 1 adds the base directory; other non-zero values leave the path as given.
    if (prefix == 1) {
        stored = CutPath(m_baseDir + stored);
        GbkToLower(stored.data());
    }
    std::string key = CutPath(title + kindExtension);
    return RegisterNamed(key.c_str(), stored.c_str(), loadNow ? RESOURCE_LOADED : 0, HashRS(kindExtension),
        HashRS(extension.c_str()), 0, 0);
}

int ResourceManager::RegisterNamed(const char* key, const char* path, DWORD flags, DWORD kindHash,
    DWORD extensionHash, DWORD offset, DWORD length)
{
    std::string cut = CutPath(key);
    return RegisterEntry(HashRS(cut.c_str()), HashJS(cut.c_str()), HashX31(cut.c_str()), path, flags, kindHash,
        extensionHash, offset, length);
}

// For hashes 11, 22, 33 it tries id 11 with checks 22, 33, then 22 with 33, 11, then 33 with 11,
// 22. If 11 is held by another key, the entry gets id 22. Returns 0 when all three are held.
int ResourceManager::ChooseId(int rs, int js, int x31, ResourceEntry& entry) const
{
    for (const IdRotation& r : IdRotations(rs, js, x31)) {
        if (!m_entries.count(r.id)) {
            entry.id = r.id, entry.check1 = r.check1, entry.check2 = r.check2;
            return entry.id;
        }
    }
    return 0;
}

// Tries all three heads even when an earlier one is vacant, so an entry stored under its second
// hash is still found after the holder of the first is removed.
int ResourceManager::FindRotation(int rs, int js, int x31)
{
    for (const IdRotation& r : IdRotations(rs, js, x31)) {
        if (FindExact(r.id, r.check1, r.check2))
            return r.id;
    }
    return 0;
}

// Reached when all three hashes are ids of other entries; it does not return, so callers go on
// with a chosen id.
void ResourceManager::Collision(const char* what, int rs, int js, int x31)
{
    char line[1024];
    snprintf(line, sizeof line, "资源名哈希冲突%s,resID:%d,key1:%d,key2:%d", what, rs, js, x31);
    WriteGameLog("%s", line);
    FatalMissing(line);
}

// A key registered again, under any of its rotations, keeps its id and gets the new place
// and data in place of the old.
int ResourceManager::RegisterEntry(int rs, int js, int x31, const char* path, DWORD flags, DWORD kindHash,
    DWORD extensionHash, DWORD offset, DWORD length)
{
    ResourceEntry fresh;
    fresh.extensionHash = extensionHash;
    fresh.kindHash = kindHash;
    fresh.flags = flags;
    fresh.path = CutPath(path);
    fresh.offset = offset;
    fresh.length = length;

    int existing = FindRotation(rs, js, x31);
    ResourceEntry* entry;
    if (existing) {
        entry = &m_entries[existing];
        // The old data are freed, so data pointers handed out earlier become invalid, while the id
        // and the address of the entry stay the same.
        FreeEntryData(entry);
        fresh.id = entry->id, fresh.check1 = entry->check1, fresh.check2 = entry->check2;
        *entry = std::move(fresh);
    } else {
        if (!ChooseId(rs, js, x31, fresh))
            Collision(fresh.path.c_str(), rs, js, x31);
        // A new entry is loaded while still a local and enters m_entries only after that
        // succeeded.
        if ((fresh.flags & RESOURCE_LOADED) && !Load(&fresh))
            FatalMissing(fresh.path.c_str());
        int id = fresh.id;
        entry = &(m_entries[id] = std::move(fresh));
        return id;
    }
    if ((entry->flags & RESOURCE_LOADED) && !Load(entry))
        FatalMissing(entry->path.c_str());
    return entry->id;
}

// Takes over data, which FreeEntryData later deletes according to kindHash. The name is the
// complete key, kind extension included. Non-null data make a later Load return at once.
int ResourceManager::RegisterGenerated(const char* name, DWORD flags, DWORD kindHash, DWORD extensionHash, void* data)
{
    std::string key = CutPath(name);
    int rs = HashRS(key.c_str()), js = HashJS(key.c_str()), x31 = HashX31(key.c_str());
    ResourceEntry fresh;
    fresh.extensionHash = extensionHash;
    fresh.kindHash = kindHash;
    fresh.flags = flags;
    fresh.data = data;
    if (int existing = FindRotation(rs, js, x31)) {
        ResourceEntry& entry = m_entries[existing];
        // Registering the same pointer again must not free it, since the entry goes on using it.
        if (entry.data != data)
            FreeEntryData(&entry);
        fresh.id = entry.id, fresh.check1 = entry.check1, fresh.check2 = entry.check2;
        entry = std::move(fresh);
        return existing;
    }
    if (!ChooseId(rs, js, x31, fresh))
        Collision((std::string("系统生成") + key).c_str(), rs, js, x31);
    int id = fresh.id;
    m_entries[id] = std::move(fresh);
    return id;
}

int ResourceManager::FindExact(int first, int second, int third)
{
    auto it = m_entries.find(first);
    if (it == m_entries.end() || it->second.check1 != second || it->second.check2 != third)
        return 0;
    return first;
}

int ResourceManager::FindId(const char* key)
{
    std::string cut = CutPath(key);
    return FindRotation(HashRS(cut.c_str()), HashJS(cut.c_str()), HashX31(cut.c_str()));
}

int ResourceManager::FindImageId(const char* name) { return FindId((std::string(name) + ".imge").c_str()); }

BOOL ResourceManager::HasId(int id) { return m_entries.count(id) ? TRUE : FALSE; }

ResourceEntry* ResourceManager::EnsureLoaded(ResourceEntry* entry)
{
    // Load leaves the flag unset, so an entry without it comes here on each lookup; for one that
    // holds data, Load returns immediately.
    if (!(entry->flags & RESOURCE_LOADED) && !Load(entry))
        FatalMissing(entry->path.c_str());
    return entry;
}

ResourceEntry* ResourceManager::FindByName(const char* key)
{
    // Recursive, so a load started under the lock may call FindByName again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_lookupLock);
    int id = FindId(key);
    if (!id)
        return nullptr;
    return EnsureLoaded(&m_entries[id]);
}

// An unknown id gives null, but a known entry that fails to load ends the program.
ResourceEntry* ResourceManager::GetEntry(int id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return nullptr;
    return EnsureLoaded(&it->second);
}

void* ResourceManager::GetEntryData(int id)
{
    ResourceEntry* entry = GetEntry(id);
    return entry ? entry->data : nullptr;
}

void* ResourceManager::GetData(int id) { return GetEntryData(id); }

void* ResourceManager::GetDataByName(const char* key)
{
    ResourceEntry* entry = FindByName(key);
    return entry ? entry->data : nullptr;
}

ImageData* ResourceManager::GetImage(const char* name)
{
    // The cast relies on ".imge" keys being registered with KIND_IMAGE, as RegisterFile does by
    // hashing the same string.
    return static_cast<ImageData*>(GetDataByName((std::string(name) + ".imge").c_str()));
}

BOOL ResourceManager::LoadByName(const char* name, const char* extension)
{
    int id = FindId((std::string(name) + extension).c_str());
    return id ? LoadById(id) : FALSE;
}

// FALSE means only that the id is unknown. Setting the flag stops later lookups from calling Load,
// which matters for scripts and palettes, as they keep no data.
BOOL ResourceManager::LoadById(int id)
{
    ResourceEntry* entry = GetEntry(id);
    if (!entry)
        return FALSE;
    entry->flags |= RESOURCE_LOADED;
    return TRUE;
}

BOOL ResourceManager::TryLoad(int id)
{
    auto it = m_entries.find(id);
    return it != m_entries.end() && Load(&it->second);
}

HANDLE ResourceManager::FindHandle(const char* name)
{
    auto it = m_handles.find(name);
    return it == m_handles.end() ? nullptr : it->second;
}

// Counts up from the last number: 19840323, then 19840324. After ClearIds the count starts over
// and hands out the same numbers again.
int ResourceManager::NewId()
{
    int id = m_ids.empty() ? FIRST_NEW_ID : m_ids.back() + 1;
    m_ids.push_back(id);
    return id;
}

void ResourceManager::ClearIds() { m_ids.clear(); }

void ResourceManager::AddExtensionKind(const char* extension, const char* kind)
{
    // emplace keeps the first kind given for an extension; a later call does not replace it.
    m_extensionKinds.emplace(HashRS(extension), HashRS(kind));
}

DWORD ResourceManager::KindOfExtension(DWORD extensionHash) const
{
    auto it = m_extensionKinds.find(static_cast<int>(extensionHash));
    // An extension without a row serves as its own kind. That is how ".quad" in a pack becomes
    // KIND_PALETTE.
    return it == m_extensionKinds.end() ? extensionHash : static_cast<DWORD>(it->second);
}

// Returns how many entries were registered, so 0 can mean a pack that did not open or one with no
// matching entry.
int ResourceManager::RegisterPack(const char* packPath, DWORD extensionFilter, BOOL loadNow)
{
    DWORD flags = RESOURCE_IN_PACK | (loadNow ? RESOURCE_LOADED : 0);
    PackFile pack(packPath);
    if (!pack.IsOpen()) {
        char text[1024];
        snprintf(text, sizeof text, "%s加载失败!", packPath);
        WriteGameLog("%s", text);
        ShowResourceBox(text);
        return 0;
    }
    std::string path = CutPath(packPath);
    // PackFile supplies only the directory; this second handle stays open for ReadBytes. It is
    // keyed by the same cut path the entries store and must exist before the loop, since loadNow
    // reads through it.
    if (!m_packs.count(path)) {
        FILE* file = PlatformFopen(path.c_str(), "rb");
        if (!file)
            return 0;
        m_packs.emplace(path, FilePtr(file, fclose));
    }
    // Directory order; with a filter only the entries of that extension.
    int count = 0;
    pack.Rewind();
    // The cursor starts at entry 0, so that entry is tested by itself before NextEntry moves on.
    // The bound check keeps an empty pack from being read.
    BOOL more = pack.GetEntryBound() > 0
        && (!extensionFilter || pack.CurrentExtension() == extensionFilter || pack.NextEntry(extensionFilter));
    while (more) {
        PackEntry e;
        pack.CopyCurrentEntry(&e);
        // The pack stores the three hashes ready-made, so no key text is needed, and FindId
        // matches them by hashing the name asked for.
        RegisterEntry(static_cast<int>(e.hashRS), static_cast<int>(e.hashJS), static_cast<int>(e.hashX31),
            path.c_str(), flags, KindOfExtension(e.extensionHash), e.extensionHash, e.offset, e.length);
        ++count;
        more = pack.NextEntry(extensionFilter);
    }
    return count;
}
