// A menu template from bytes of any kind: the read stops at the bytes' end, the menu it makes
// can be walked to its deepest popup, and destroying it frees every level.
#include "platform/user/MenuTable.h"
#include "platform/user/User.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Walk(HMENU menu, std::vector<HMENU>* levels)
{
    levels->push_back(menu);
    std::vector<vinq::user::MenuItem> items;
    Require(vinq::user::SnapshotMenu(menu, &items));
    Require(GetMenuItemCount(menu) == static_cast<int>(items.size()));
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        char text[64];
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (items[static_cast<size_t>(i)].submenu)
            Walk(items[static_cast<size_t>(i)].submenu, levels);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    HMENU menu = vinq::user::LoadMenuBytes(bytes.data(), bytes.size());
    if (!menu)
        return 0;
    std::vector<HMENU> levels;
    Walk(menu, &levels);
    Require(DestroyMenu(menu));
    for (HMENU level : levels)
        Require(!IsMenu(level));
    return 0;
}
