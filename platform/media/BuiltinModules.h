// LoadLibrary and GetProcAddress over the platform's own table of built-in modules. Nothing
// is ever loaded from a file, so nothing planted in the program directory can run. The
// modules are the sample library "bass.dll" (Bass.h), which a setting switches off and another
// gives one of its two call sets, and the rich-edit library "RICHED20.DLL", which offers no
// calls (its control is the platform's own).
#pragma once

#include "platform/base/WinTypes.h"

HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// Whether LoadLibrary finds the named module at all (all are on by default, except when the
// environment has VINQ_NO_BASS=1 for "bass.dll").
void PlatformEnableModule(LPCSTR name, BOOL enabled);
BOOL PlatformModuleEnabled(LPCSTR name);
// The sample library offers the older call set (with BASS_SamplePlayEx) when set.
void PlatformSetBassOldCallSet(BOOL old);
