// The menu resource in the form the program writes it: a tree of items turned into standard
// RT_MENU bytes (WinMenus.h). The resource compiler writes with it; LoadMenuIndirect reads
// the bytes themselves, as code of the program may.
#pragma once

#include "platform/user/WinMenus.h"

#include <string>
#include <vector>

namespace vinq::user {

struct MenuItemDescription {
    // MF_GRAYED, MF_CHECKED, ...; MF_POPUP and MF_END are the writer's.
    WORD flags { 0 };
    WORD id { 0 };
    std::u16string text;
    // Set for a popup, which holds at least one item.
    bool popup { false };
    std::vector<MenuItemDescription> items;
};

// A separator is written as RC writes it: flags 0, id 0 and no text.
std::vector<BYTE> WriteMenuTemplate(const std::vector<MenuItemDescription>& items);

} // namespace vinq::user
