// MFC's device-context wrapper, as far as the engine's renderer uses it: the handle, the
// temporary objects of FromHandle, and the drawing calls the renderer makes through it.
// A CDC belongs to the thread that uses it; FromHandle's temporaries live per thread.
#pragma once

#include "platform/base/WinTypes.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The thread's temporary CDC for the handle (the same object for the same handle).
    static CDC* FromHandle(HDC dc);
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    int GetDeviceCaps(int index) const;
    HGDIOBJ SelectObject(HGDIOBJ object);
    int SetBkMode(int mode);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);

    HDC m_hDC { nullptr };

private:
    bool m_owned { false };
};
