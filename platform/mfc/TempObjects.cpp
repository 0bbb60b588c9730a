#include "platform/mfc/TempObjects.h"

#include <map>
#include <utility>

namespace vinq::mfc {

namespace {

    struct TempEntry {
        std::unique_ptr<CObject> object;
        void (*release)(CObject*);
    };

    using TempKey = std::pair<std::type_index, const void*>;

    void ReleaseAll(std::map<TempKey, TempEntry>& entries)
    {
        for (auto& [key, entry] : entries)
            entry.release(entry.object.get());
        entries.clear();
    }

    // A destructor that asks for a temporary while the set is deleted gets a fresh set.
    void DeleteEntries(std::map<TempKey, TempEntry>& entries)
    {
        std::map<TempKey, TempEntry> old = std::move(entries);
        entries.clear();
        ReleaseAll(old);
    }

    struct ThreadTemps {
        std::map<TempKey, TempEntry> entries;
        ~ThreadTemps() { DeleteEntries(entries); }
    };

    thread_local ThreadTemps t_temps;

} // namespace

CObject* FindTempObject(std::type_index kind, const void* handle)
{
    auto it = t_temps.entries.find(TempKey(kind, handle));
    return it == t_temps.entries.end() ? nullptr : it->second.object.get();
}

CObject* AddTempObject(
    std::type_index kind, const void* handle, std::unique_ptr<CObject> object, void (*release)(CObject*))
{
    CObject* kept = object.get();
    t_temps.entries[TempKey(kind, handle)] = TempEntry { std::move(object), release };
    return kept;
}

void DeleteTempObjects() { DeleteEntries(t_temps.entries); }

} // namespace vinq::mfc
