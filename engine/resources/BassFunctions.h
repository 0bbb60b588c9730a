// The sample library's functions as the resource manager resolved them from "bass.dll": one
// process-wide table, also called by the engine's sound player. Null while not loaded; only
// the members of the call set in use are set. Filled, cleared and called on the UI thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace vinq::res {

struct BassFunctions {
    // Both sets.
    BOOL (*Start)() { nullptr };
    BOOL (*Stop)() { nullptr };
    BOOL (*Free)() { nullptr };
    BOOL (*SampleFree)(DWORD sample) { nullptr };
    // The older set.
    BOOL (*InitOld)(int device, DWORD freq, DWORD flags, HWND win) { nullptr };
    DWORD (*SampleLoadOld)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags) { nullptr };
    DWORD (*SamplePlayEx)(DWORD sample, DWORD start, int freq, int volume, int pan, BOOL loop) { nullptr };
    // The newer set.
    BOOL (*Init)(int device, DWORD freq, DWORD flags, HWND win, const void* clsid) { nullptr };
    DWORD (*SampleLoad)(BOOL mem, const void* file, uint64_t offset, DWORD length, DWORD max, DWORD flags) { nullptr };
    DWORD (*SampleGetChannel)(DWORD sample, BOOL onlyNew) { nullptr };
    BOOL (*ChannelPlay)(DWORD handle, BOOL restart) { nullptr };
};

BassFunctions& GetBassFunctions();

} // namespace vinq::res
