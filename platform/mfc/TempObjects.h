// The handle a wrapper object holds: attaching and detaching it, and the temporary wrapper
// objects that FromHandle makes for handles no permanent object owns: one set per thread,
// each object found again for the same handle until the thread's next idle time deletes
// them all. Deleting a temporary never touches its handle.
#pragma once

#include "platform/mfc/Object.h"

#include <memory>
#include <typeindex>
#include <utility>

namespace vinq::mfc {

CObject* FindTempObject(std::type_index kind, const void* handle);
// Keeps object for handle; release clears its handle before it is deleted.
CObject* AddTempObject(
    std::type_index kind, const void* handle, std::unique_ptr<CObject> object, void (*release)(CObject*));
// Deletes every temporary of the calling thread (its idle time, and its end).
void DeleteTempObjects();

// The thread's temporary T whose handle member is handle; null for a null handle.
template <typename T, auto Member, typename H>
T* TempObjectFor(H handle)
{
    if (!handle)
        return nullptr;
    if (CObject* found = FindTempObject(typeid(T), handle))
        return static_cast<T*>(found);
    auto object = std::make_unique<T>();
    object.get()->*Member = handle;
    return static_cast<T*>(
        AddTempObject(typeid(T), handle, std::move(object), [](CObject* o) { static_cast<T*>(o)->*Member = nullptr; }));
}

// A wrapper holds one handle at a time: attaching a second, or none, fails.
template <typename H>
BOOL AttachHandle(H& member, H handle)
{
    if (member || !handle)
        return FALSE;
    member = handle;
    return TRUE;
}

template <typename H>
H DetachHandle(H& member)
{
    return std::exchange(member, nullptr);
}

} // namespace vinq::mfc
