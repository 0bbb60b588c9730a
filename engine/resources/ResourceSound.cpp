// The resource manager's sound half: the sample library loaded from the platform's built-in
// modules, and sound samples from files, pack entries and the program's resources, cached by
// path until the library is unloaded.
#include <string>

#include "engine/resources/BassFunctions.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Resources.h"
#include "platform/media/BuiltinModules.h"

using namespace vinq::res;

namespace {

constexpr DWORD kMaxPlaybacks = 3;
constexpr DWORD kReplaceLongest = 0x20000;

template <typename F>
void Resolve(HMODULE module, const char* name, F* out)
{
    *out = reinterpret_cast<F>(GetProcAddress(module, name));
}

} // namespace

namespace vinq::res {

BassFunctions& GetBassFunctions()
{
    static BassFunctions functions;
    return functions;
}

} // namespace vinq::res

// The library is ours and built in: "bass.dll" comes from the platform's module table, never
// from a file in the program directory.
HMODULE ResourceManager::LoadBass()
{
    if (m_flags & MANAGER_BASS_LOADED)
        return m_bassModule;
    if (!PlatformModuleEnabled("bass.dll"))
        return nullptr;
    HMODULE module = LoadLibraryA("bass.dll");
    if (!module)
        return nullptr;
    BassFunctions& bass = GetBassFunctions();
    bass = BassFunctions {};
    Resolve(module, "BASS_Start", &bass.Start);
    Resolve(module, "BASS_SampleFree", &bass.SampleFree);
    Resolve(module, "BASS_Stop", &bass.Stop);
    Resolve(module, "BASS_Free", &bass.Free);
    if (GetProcAddress(module, "BASS_SamplePlayEx")) {
        m_flags |= MANAGER_BASS_OLD_CALLS;
        Resolve(module, "BASS_Init", &bass.InitOld);
        Resolve(module, "BASS_SampleLoad", &bass.SampleLoadOld);
        Resolve(module, "BASS_SamplePlayEx", &bass.SamplePlayEx);
        if (bass.InitOld)
            bass.InitOld(-1, 44100, 0, nullptr);
    } else {
        m_flags &= ~MANAGER_BASS_OLD_CALLS;
        Resolve(module, "BASS_Init", &bass.Init);
        Resolve(module, "BASS_SampleLoad", &bass.SampleLoad);
        Resolve(module, "BASS_SampleGetChannel", &bass.SampleGetChannel);
        Resolve(module, "BASS_ChannelPlay", &bass.ChannelPlay);
        if (bass.Init)
            bass.Init(-1, 44100, 0, nullptr, nullptr);
    }
    if (bass.Start)
        bass.Start();
    m_bassModule = module;
    m_flags |= MANAGER_BASS_LOADED;
    return module;
}

void ResourceManager::UnloadBass()
{
    BassFunctions& bass = GetBassFunctions();
    if (bass.Stop)
        bass.Stop();
    if (bass.Free)
        bass.Free();
    if (m_bassModule)
        FreeLibrary(m_bassModule);
    m_bassModule = nullptr;
    bass = BassFunctions {};
    m_samples.clear();
    m_flags &= ~MANAGER_BASS_LOADED;
}

DWORD ResourceManager::FindSample(const char* path)
{
    if (!(m_flags & MANAGER_BASS_LOADED) || !path)
        return 0;
    auto found = m_samples.find(path);
    return found == m_samples.end() ? 0 : found->second;
}

static DWORD LoadSampleFrom(DWORD flags, BOOL mem, const void* file, DWORD length)
{
    if (!(flags & MANAGER_BASS_LOADED))
        return 0;
    BassFunctions& bass = GetBassFunctions();
    if (flags & MANAGER_BASS_OLD_CALLS)
        return bass.SampleLoadOld ? bass.SampleLoadOld(mem, file, 0, length, kMaxPlaybacks, kReplaceLongest) : 0;
    return bass.SampleLoad ? bass.SampleLoad(mem, file, 0, length, kMaxPlaybacks, kReplaceLongest) : 0;
}

DWORD ResourceManager::LoadSample(const char* path)
{
    if (!path)
        return 0;
    std::string ext = GetFileExt(path);
    GbkToLower(ext.data());
    DWORD sample = 0;
    bool packed = ext.empty();
    if (ext == ".wav" || ext == ".mp3" || ext == ".ogg") {
        sample = LoadSampleFrom(m_flags, FALSE, path, 0);
    } else if (ext == ".sound") {
        sample = LoadSampleFrom(m_flags, FALSE, path, 0);
        packed = !sample;
    } else if (!packed) {
        return 0;
    }
    if (packed && (m_flags & MANAGER_BASS_LOADED)) {
        std::string key = GetFileName(path) + ".sound";
        if (ResourceEntry* entry = FindByName(key.c_str())) {
            if (entry->data)
                sample = LoadSampleFrom(m_flags, TRUE, entry->data, entry->length);
            // The library keeps its own copy of the bytes.
            Unload(entry->id);
        }
    }
    if (!sample)
        return 0;
    m_samples.emplace(path, sample);
    return sample;
}

DWORD ResourceManager::LoadSampleResource(int id, const char* key, const char* type)
{
    if (!key)
        return 0;
    HMODULE module = PlatformModuleHandle();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(id), type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return 0;
    DWORD sample = LoadSampleFrom(m_flags, TRUE, bytes, SizeofResource(module, found));
    if (!sample)
        return 0;
    m_samples.emplace(key, sample);
    return sample;
}
