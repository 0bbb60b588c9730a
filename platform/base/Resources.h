// The program's resources: a table (type, name) -> bytes compiled into the program, behind
// the Win32 resource calls. The program's resource files and test programs register their
// entries (at static initialisation with PlatformResourceRegistrar, or at run time); names
// and types are ids (MAKEINTRESOURCE, "#123") or texts compared ignoring case, such as
// "sound". Registration and look-ups may come from any thread; data never moves once
// registered.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// The program's one module handle (AfxGetInstanceHandle's, hInstance).
HINSTANCE PlatformModuleHandle();
// NULL names the program itself; other module names are not known.
HMODULE GetModuleHandle(LPCSTR moduleName);
inline HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }

// Copies the bytes into the table; a later entry of the same type and name replaces the
// earlier one for new look-ups.
void PlatformRegisterResource(LPCSTR type, LPCSTR name, const void* data, size_t size);

struct PlatformResourceRegistrar {
    PlatformResourceRegistrar(LPCSTR type, LPCSTR name, const void* data, size_t size)
    {
        PlatformRegisterResource(type, name, data, size);
    }
};

// module: NULL or PlatformModuleHandle().
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResource(module, name, type); }
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
