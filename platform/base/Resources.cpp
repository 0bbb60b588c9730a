#include "platform/base/Resources.h"

#include "platform/base/CRuntime.h"
#include "platform/base/CString.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Resource ids are 16-bit; a text name or type is kept upper-cased beside id 0xFFFFFFFF.
struct ResourceKey {
    uint32_t id { 0 };
    std::string text;
    bool operator<(const ResourceKey& other) const
    {
        return id != other.id ? id < other.id : text < other.text;
    }
};

ResourceKey KeyOf(LPCSTR value)
{
    ResourceKey key;
    if (IS_INTRESOURCE(value)) {
        key.id = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(value));
    } else if (value[0] == '#') {
        key.id = static_cast<uint32_t>(static_cast<WORD>(PlatformAtoi(value + 1)));
    } else {
        key.id = 0xFFFFFFFFu;
        key.text = CString(value).MakeUpper().Str();
    }
    return key;
}

struct Table {
    std::mutex mutex;
    std::deque<std::vector<BYTE>> entries;
    std::map<std::pair<ResourceKey, ResourceKey>, uint32_t> index;
};

Table& Resources()
{
    static Table table;
    return table;
}

// HRSRC and HGLOBAL are the entry's position + 1, so 0 stays the null handle.
const std::vector<BYTE>* EntryOf(const void* handle)
{
    uint32_t id = HandleToId(handle);
    Table& table = Resources();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (id == 0 || id > table.entries.size())
        return nullptr;
    return &table.entries[id - 1];
}

bool IsOwnModule(HMODULE module) { return !module || module == PlatformModuleHandle(); }

}

HINSTANCE PlatformModuleHandle() { return IdToHandle<HINSTANCE>(0x00400000u); }

HMODULE GetModuleHandle(LPCSTR moduleName)
{
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return PlatformModuleHandle();
}

void PlatformRegisterResource(LPCSTR type, LPCSTR name, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Table& table = Resources();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.emplace_back(bytes, bytes + size);
    table.index[{ KeyOf(type), KeyOf(name) }] = static_cast<uint32_t>(table.entries.size());
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!IsOwnModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Table& table = Resources();
    std::lock_guard<std::mutex> lock(table.mutex);
    ResourceKey typeKey = KeyOf(type);
    auto found = table.index.find({ typeKey, KeyOf(name) });
    if (found != table.index.end())
        return IdToHandle<HRSRC>(found->second);
    auto sameType = table.index.lower_bound({ typeKey, ResourceKey() });
    bool typeKnown = sameType != table.index.end() && !(typeKey < sameType->first.first) && !(sameType->first.first < typeKey);
    SetLastError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    if (!IsOwnModule(module) || !EntryOf(resource)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return IdToHandle<HGLOBAL>(HandleToId(resource));
}

LPVOID LockResource(HGLOBAL resourceData)
{
    const std::vector<BYTE>* entry = EntryOf(resourceData);
    return entry ? const_cast<BYTE*>(entry->data()) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const std::vector<BYTE>* entry = IsOwnModule(module) ? EntryOf(resource) : nullptr;
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(entry->size());
}
