#include "platform/media/BuiltinModules.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/CString.h"
#include "platform/base/Settings.h"
#include "platform/media/Bass.h"

namespace {

struct Export {
    const char* name;
    FARPROC proc;
};

template <typename F>
FARPROC Proc(F f) { return reinterpret_cast<FARPROC>(f); }

const Export kBassNew[] = { { "BASS_Init", Proc(&BASS_Init) }, { "BASS_Start", Proc(&BASS_Start) },
    { "BASS_SampleLoad", Proc(&BASS_SampleLoad) }, { "BASS_SampleGetChannel", Proc(&BASS_SampleGetChannel) },
    { "BASS_ChannelPlay", Proc(&BASS_ChannelPlay) }, { "BASS_SampleFree", Proc(&BASS_SampleFree) },
    { "BASS_Stop", Proc(&BASS_Stop) }, { "BASS_Free", Proc(&BASS_Free) }, { nullptr, nullptr } };
const Export kBassOld[] = { { "BASS_Init", Proc(&BASS_InitOld) }, { "BASS_Start", Proc(&BASS_Start) },
    { "BASS_SampleLoad", Proc(&BASS_SampleLoadOld) }, { "BASS_SamplePlayEx", Proc(&BASS_SamplePlayEx) },
    { "BASS_SampleFree", Proc(&BASS_SampleFree) }, { "BASS_Stop", Proc(&BASS_Stop) },
    { "BASS_Free", Proc(&BASS_Free) }, { nullptr, nullptr } };

constexpr uint32_t kBassModuleId = 0x7B000001;
// The rich-edit library: the control is the platform's own, so the module offers no calls.
constexpr uint32_t kRichEditModuleId = 0x7B000002;

struct ModuleTable {
    std::mutex lock;
    bool bassEnabled { true };
    bool bassOld { false };
    bool richEditEnabled { true };
    ModuleTable()
    {
        bassEnabled = vinq::base::ReadSetting(vinq::base::Setting::NoBass) != "1";
    }
};

ModuleTable& Table()
{
    static ModuleTable table;
    return table;
}

bool IsBass(LPCSTR name) { return name && GbkCompareNoCase(name, "bass.dll") == 0; }
bool IsRichEdit(LPCSTR name) { return name && GbkCompareNoCase(name, "RICHED20.DLL") == 0; }

} // namespace

void PlatformEnableModule(LPCSTR name, BOOL enabled)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    if (IsBass(name))
        Table().bassEnabled = enabled != FALSE;
    else if (IsRichEdit(name))
        Table().richEditEnabled = enabled != FALSE;
}

BOOL PlatformModuleEnabled(LPCSTR name)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    return (IsBass(name) && Table().bassEnabled) || (IsRichEdit(name) && Table().richEditEnabled);
}

void PlatformSetBassOldCallSet(BOOL old)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    Table().bassOld = old != FALSE;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!PlatformModuleEnabled(name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return IdToHandle<HMODULE>(IsBass(name) ? kBassModuleId : kRichEditModuleId);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (HandleToId(module) != kBassModuleId || !name) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    bool old;
    {
        std::lock_guard<std::mutex> guard(Table().lock);
        old = Table().bassOld;
    }
    for (const Export* e = old ? kBassOld : kBassNew; e->name; ++e)
        if (std::strcmp(e->name, name) == 0)
            return e->proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    return HandleToId(module) == kBassModuleId || HandleToId(module) == kRichEditModuleId;
}
