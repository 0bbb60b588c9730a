#include "framework/GameSounds.h"

#include "framework/GamePaths.h"
#include "platform/base/Resources.h"
#include "platform/media/SystemSound.h"

BOOL PlayResourceSound(int nResourceId)
{
    return PlayResourceSoundEx(nResourceId, SND_ASYNC | SND_NOSTOP);
}

BOOL PlayResourceSoundEx(int nResourceId, UINT nFlags)
{
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(nResourceId), "sound");
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    LPVOID bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return FALSE;
    return sndPlaySound(static_cast<LPCSTR>(bytes), nFlags | SND_MEMORY | SND_NODEFAULT);
}

BOOL PlayShareSound(LPCSTR lpszFolder, LPCSTR lpszFile, DWORD dwFlags)
{
    CString file;
    file.Format("%sshare\\sound\\%s\\%s", static_cast<LPCSTR>(GetPlatformRoot()), lpszFolder, lpszFile);
    return PlaySound(file, nullptr, dwFlags | SND_FILENAME);
}
