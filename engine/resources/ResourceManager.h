// The engine's one process-wide store of resources (images, sounds, scripts, palettes, raw
// bytes), each known by an id derived from the three hashes of its key (name + kind
// extension). Registration records where the bytes are; loading happens on first use; a
// registered resource that cannot be loaded ends the program.
// UI thread only; FindByName alone takes the lookup lock.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/resources/GlobalPalette.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/TextRenderer.h"
#include "platform/base/WinTypes.h"

namespace vinq::res {

class IScriptEngine;

// Entry flags.
constexpr DWORD RESOURCE_IN_PACK = 0x4; // the bytes lie in an open pack
constexpr DWORD RESOURCE_LOADED = 0x10; // loaded, or to be loaded at registration

// HashRS of the kind extensions the loader knows, and of ".pps".
constexpr DWORD KIND_IMAGE = 1397249876;  // ".imge"
constexpr DWORD KIND_SCRIPT = 543995969;  // ".script"
constexpr DWORD KIND_SOUND = 522717461;   // ".sound"
constexpr DWORD KIND_PALETTE = 1833991565; // ".quad"
constexpr DWORD KIND_UNKNOWN = 1766688376; // ".unkown"
constexpr DWORD EXTENSION_PPS = 1612805297; // ".pps"

// The extension table the manager starts with, in its order: file extension to kind
// extension.
struct ExtensionKind {
    const char* extension;
    const char* kind;
};
constexpr int EXTENSION_KIND_COUNT = 35;
extern const ExtensionKind EXTENSION_KINDS[EXTENSION_KIND_COUNT];

// The three rotations of a key's hashes (RS, JS, X31), in the order the id rule tries them:
// the id is the first rotation's head that no entry holds, the other two its checks; a
// lookup matches an entry stored under a head with exactly those checks.
struct IdRotation {
    int id, check1, check2;
};
inline std::array<IdRotation, 3> IdRotations(int rs, int js, int x31)
{
    return { { { rs, js, x31 }, { js, x31, rs }, { x31, rs, js } } };
}

// Manager flags: the sample library is loaded; it offers the older call set.
constexpr DWORD MANAGER_BASS_LOADED = 0x1;
constexpr DWORD MANAGER_BASS_OLD_CALLS = 0x2;

// The first number NewId hands out.
constexpr int FIRST_NEW_ID = 19840323;

} // namespace vinq::res

struct ResourceEntry {
    int id { 0 };     // one of the key's three hashes
    int check1 { 0 }; // the next hash of the rotation
    int check2 { 0 }; // the last hash of the rotation
    DWORD extensionHash { 0 };
    DWORD kindHash { 0 };
    DWORD flags { 0 };
    std::string path; // the file, or the pack; empty for generated resources
    DWORD offset { 0 };
    DWORD length { 0 };
    void* data { nullptr }; // an ImageData for images, a byte buffer (new[]) for raw kinds
};

class ResourceManager {
public:
    static ResourceManager* Instance();

    int AddRef();
    int Release();
    int SetBaseDir(const char* dir);

    int RegisterFile(const char* path, const char* name, const char* kindExtension, BOOL loadNow, BOOL prefix);
    int RegisterNamed(const char* key, const char* path, DWORD flags, DWORD kindHash, DWORD extensionHash,
        DWORD offset, DWORD length);
    int RegisterEntry(int rs, int js, int x31, const char* path, DWORD flags, DWORD kindHash, DWORD extensionHash,
        DWORD offset, DWORD length);
    int RegisterGenerated(const char* name, DWORD flags, DWORD kindHash, DWORD extensionHash, void* data);
    int RegisterPack(const char* packPath, DWORD extensionFilter, BOOL loadNow);

    int FindId(const char* key);
    int FindImageId(const char* name);
    int FindExact(int first, int second, int third);
    BOOL HasId(int id);
    ResourceEntry* FindByName(const char* key);
    ResourceEntry* GetEntry(int id);
    void* GetEntryData(int id);
    void* GetData(int id);
    void* GetDataByName(const char* key);
    ImageData* GetImage(const char* name);
    BOOL LoadByName(const char* name, const char* extension);
    BOOL LoadById(int id);
    // Loads the entry now, without the fatal path: FALSE when it cannot be loaded.
    BOOL TryLoad(int id);
    HANDLE FindHandle(const char* name);

    int NewId();
    void ClearIds();
    int GetResourceCount() const { return static_cast<int>(m_entries.size()); }
    int GetPaletteCount() const { return static_cast<int>(m_palettes.size()); }
    int GetBlockBytes() const;

    void SetScriptEngine(vinq::res::IScriptEngine* engine) { m_scriptEngine = engine; }
    vinq::res::IScriptEngine* GetScriptEngine() const { return m_scriptEngine; }
    TextRenderer* GetTextRenderer() { return &m_textRenderer; }
    DWORD GetFlags() const { return m_flags; }

    // Sound samples through the sample library (ResourceSound.cpp).
    HMODULE LoadBass();
    void UnloadBass();
    DWORD FindSample(const char* path);
    int GetSampleCount() const { return static_cast<int>(m_samples.size()); }
    DWORD LoadSampleResource(int id, const char* key, const char* type);
    DWORD LoadSample(const char* path);
    void AddExtensionKind(const char* extension, const char* kind);
    DWORD KindOfExtension(DWORD extensionHash) const;

    BOOL Load(ResourceEntry* entry);
    BOOL LoadImage(ResourceEntry* entry);
    BOOL LoadPalette(ResourceEntry* entry);
    BOOL LoadScript(ResourceEntry* entry);
    // A new buffer of length + 1 bytes ending in 0 (free with FreeBytes), or null. A length
    // of 0 becomes the file's size.
    BYTE* ReadBytes(const char* path, DWORD flags, DWORD offset, DWORD* length);
    int FreeBytes(BYTE* bytes);
    void Unload(int id);
    void Remove(int id);
    static void FreeEntryData(ResourceEntry* entry);
    [[noreturn]] void FatalMissing(const char* text);

    // Decodes .pps bytes (owned, freed here) and binds a named palette.
    int LoadPps(BYTE* bytes, DWORD length, ImageData* image);
    GlobalPalette* FindPalette(const char* name);

    // Owned memory blocks (a null deleter means delete[] of bytes). Nothing registers one,
    // so FreeBlock deletes the new[] byte buffer it is given.
    int FreeBlock(void* data);
    void FreeAllBlocks();

    // The box of the fatal path and of a pack that cannot be opened (the platform's message
    // box by default); tests replace it, null restores the default.
    static void SetMessageBoxHook(void (*hook)(const char* text));

private:
    ResourceManager();
    ~ResourceManager();

    using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;
    struct MemoryBlock {
        void* data { nullptr };
        int size { 0 };
        void (*deleter)(void*) { nullptr };
    };

    int ChooseId(int rs, int js, int x31, ResourceEntry& entry) const;
    int FindRotation(int rs, int js, int x31);
    static void ShowResourceBox(const char* text);
    [[noreturn]] void Collision(const char* what, int rs, int js, int x31);
    ResourceEntry* EnsureLoaded(ResourceEntry* entry);

    std::map<int, ResourceEntry> m_entries;
    std::map<int, int> m_extensionKinds;
    std::map<std::string, FilePtr> m_packs;
    std::vector<MemoryBlock> m_blocks;
    std::map<std::string, GlobalPalette> m_palettes;
    std::map<std::string, HANDLE> m_handles;
    std::vector<int> m_ids;
    TextRenderer m_textRenderer;
    char m_baseDir[MAX_PATH] {};
    vinq::res::IScriptEngine* m_scriptEngine { nullptr };
    int m_refCount { 0 };
    DWORD m_flags { 0 };
    HMODULE m_bassModule { nullptr };
    std::map<std::string, DWORD> m_samples;
    std::recursive_mutex m_lookupLock;
};
