// The standard CRC-32 (ISO-HDLC, the one zlib and PNG use) that stamps and checks frames.
// Any thread; the worker owns its job and only posts to the progress bar, never sends.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

void Crc32BuildTable(uint32_t table[256]);
// The low bitCount bits of value in reverse order.
uint32_t ReflectBits(uint32_t value, int bitCount);
// One step over bytes; start with 0xFFFFFFFF and invert the end value.
uint32_t Crc32Update(const uint32_t table[256], const BYTE* bytes, size_t length, uint32_t running);

// The worker's parameter: its own copy of the data.
struct Crc32Job {
    uint32_t table[256];
    char fileName[260];
    BYTE* data;
    size_t length;
    HWND progressWindow;
    HANDLE thread;
};

// WM_APP + 11697, posted to the progress bar's parent: wParam the worker's thread handle,
// lParam the CRC.
#define WM_CRC32_DONE (0x8000 + 11697)

// 0 for null bytes or a length of 0. Without a window (or with a handle that is not one) the
// CRC at once; with a progress bar the id of a worker's thread handle that reports progress
// to the bar and the result to its parent, or 0 when no thread could be made.
uint32_t Crc32Compute(const uint32_t table[256], const BYTE* bytes, size_t length, HWND progressWindow);
// The worker: owns and frees the job.
DWORD Crc32WorkerThread(LPVOID job);

namespace vinq::net {

// The CRC-32 of bytes, or of the bytes whose CRC-32 is previous followed by these; null bytes
// or a length of 0 give previous back (0 to start).
uint32_t Crc32Of(const BYTE* bytes, size_t length, uint32_t previous = 0);

} // namespace vinq::net
