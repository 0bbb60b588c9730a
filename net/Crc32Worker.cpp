#include "net/Crc32.h"

#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include <cstring>

#ifndef PBM_SETPOS
#define PBM_SETPOS (0x0400 + 2)
#endif
#ifndef PBM_SETRANGE32
#define PBM_SETRANGE32 (0x0400 + 6)
#endif

namespace {

const size_t kStep = 102400;

} // namespace

DWORD Crc32WorkerThread(LPVOID parameter)
{
    auto* job = static_cast<Crc32Job*>(parameter);
    uint32_t crc = 0xFFFFFFFFu;
    if (IsWindow(job->progressWindow)) {
        PostMessage(job->progressWindow, PBM_SETPOS, 0, 0);
        PostMessage(job->progressWindow, PBM_SETRANGE32, 0, 100);
    }
    for (size_t offset = 0; offset < job->length; offset += kStep) {
        size_t count = job->length - offset < kStep ? job->length - offset : kStep;
        crc = Crc32Update(job->table, job->data + offset, count, crc);
        if (IsWindow(job->progressWindow))
            PostMessage(job->progressWindow, PBM_SETPOS, static_cast<WPARAM>(uint64_t(offset) * 100 / job->length), 0);
    }
    crc = ~crc;
    if (IsWindow(job->progressWindow))
        PostMessage(GetParent(job->progressWindow), WM_CRC32_DONE, reinterpret_cast<WPARAM>(job->thread),
            static_cast<LPARAM>(crc));
    delete[] job->data;
    delete job;
    return crc;
}

uint32_t Crc32Compute(const uint32_t table[256], const BYTE* bytes, size_t length, HWND progressWindow)
{
    if (!bytes || length == 0)
        return 0;
    if (!progressWindow || !IsWindow(progressWindow))
        return ~Crc32Update(table, bytes, length, 0xFFFFFFFFu);
    auto* job = new Crc32Job {};
    std::memcpy(job->table, table, sizeof job->table);
    job->data = new BYTE[length];
    std::memcpy(job->data, bytes, length);
    job->length = length;
    job->progressWindow = progressWindow;
    HANDLE thread = CreateThread(nullptr, 0, Crc32WorkerThread, job, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        delete[] job->data;
        delete job;
        return 0;
    }
    job->thread = thread;
    ResumeThread(thread);
    return HandleToId(thread);
}
