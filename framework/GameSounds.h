// The framework's sound helpers over the system's sound calls: the program's sound resources
// (type "sound") played from their locked bytes, and the platform's shared sound files.
// UI thread, as their callers.
#pragma once

#include "platform/base/WinTypes.h"

// The resource, asynchronously, without a default sound, and not while another plays.
BOOL PlayResourceSound(int nResourceId);
// The same with the caller's sndPlaySound flags, plus SND_MEMORY and SND_NODEFAULT.
BOOL PlayResourceSoundEx(int nResourceId, UINT nFlags);
// "share\sound\<folder>\<file>" under the platform root, with the caller's PlaySound flags
// plus SND_FILENAME.
BOOL PlayShareSound(LPCSTR lpszFolder, LPCSTR lpszFile, DWORD dwFlags);
