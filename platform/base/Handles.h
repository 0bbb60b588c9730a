// The handle table: every kernel object (event, thread, file, find, ...) and every object of
// the other platform modules that has no table of its own is known by a 32-bit id. Ids are
// never reused during a run, so a stale handle fails instead of reaching a new object.
// Any thread; one lock guards the table, and OnLastHandleClosed runs with it released.
#pragma once

#include "platform/base/WinTypes.h"

#include <memory>

namespace vinq::base {

class HandleObject {
public:
    virtual ~HandleObject() = default;
    // Called when the last handle to the object is closed (not when copies of the shared
    // pointer still live elsewhere).
    virtual void OnLastHandleClosed() { }
};

class HandleTable {
public:
    static uint32_t Add(std::shared_ptr<HandleObject> object);
    static std::shared_ptr<HandleObject> Find(uint32_t id);
    template <typename T>
    static std::shared_ptr<T> FindAs(uint32_t id) { return std::dynamic_pointer_cast<T>(Find(id)); }
    template <typename T>
    static std::shared_ptr<T> FindAs(const void* handle) { return FindAs<T>(HandleToId(handle)); }
    static bool Remove(uint32_t id);
    static size_t Count();
};

} // namespace vinq::base

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

BOOL CloseHandle(HANDLE handle);
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
    BOOL inherit, DWORD options);
HANDLE GetCurrentProcess();
