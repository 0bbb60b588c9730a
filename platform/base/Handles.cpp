/*
 * Maps 32-bit ids to shared objects, with one mutex over all its state. Find hands out a shared
 * pointer, so an object in use stays alive even when another thread closes its id meanwhile. An
 * object may have several ids, as DuplicateHandle gives it one more, and a count per object tells
 * when the last one goes.
 */
#include "platform/base/Handles.h"

#include <mutex>
#include <unordered_map>

using vinq::base::HandleObject;
using vinq::base::HandleTable;

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<HandleObject>> objects;
    // Open ids per object. An entry goes before its object can be freed, so a new object at the
    // same address starts from 0.
    std::unordered_map<HandleObject*, int> openCounts;
    uint32_t next { 0x1000 };
};

Table& TheTable()
{
    static Table* table = new Table; // lives to the end of the process: handles are closed late
    return *table;
}

// The pseudo-handle of the current process, never in the table.
constexpr uint32_t kCurrentProcess = 0xFFFFFFFFu;

} // namespace

uint32_t HandleTable::Add(std::shared_ptr<HandleObject> object)
{
    if (!object)
        return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    uint32_t id = t.next;
    t.next += 4;
    // Counted before the move below empties the pointer. Adding one object twice gives, say,
    // 0x1000 and 0x1004 and a count of 2.
    ++t.openCounts[object.get()];
    t.objects.emplace(id, std::move(object));
    return id;
}

std::shared_ptr<HandleObject> HandleTable::Find(uint32_t id)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(id);
    return it == t.objects.end() ? nullptr : it->second;
}

bool HandleTable::Remove(uint32_t id)
{
    // Declared outside the locked block, so that a last reference is dropped after the lock is
    // released.
    std::shared_ptr<HandleObject> object;
    bool last = false;
    {
        Table& t = TheTable();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(id);
        if (it == t.objects.end())
            return false;
        object = std::move(it->second);
        t.objects.erase(it);
        auto count = t.openCounts.find(object.get());
        if (count != t.openCounts.end() && --count->second == 0) {
            t.openCounts.erase(count);
            last = true;
        }
    }
    if (last)
        object->OnLastHandleClosed();
    return true;
}

size_t HandleTable::Count()
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.objects.size();
}

BOOL CloseHandle(HANDLE handle)
{
    if (!HandleTable::Remove(HandleToId(handle))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess() { return IdToHandle(kCurrentProcess); }

BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, HANDLE* target, DWORD, BOOL, DWORD options)
{
    auto object = HandleTable::Find(HandleToId(source));
    if (!object || !target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = IdToHandle(HandleTable::Add(object));
    // The new id is counted already, so this close alone does not bring the count to 0.
    if (options & DUPLICATE_CLOSE_SOURCE)
        CloseHandle(source);
    return TRUE;
}
