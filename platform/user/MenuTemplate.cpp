#include "platform/user/MenuTemplate.h"

namespace vinq::user {

namespace {

void AppendWord(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void AppendLevel(std::vector<BYTE>& out, const std::vector<MenuItemDescription>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemDescription& item = items[i];
        WORD flags = static_cast<WORD>(item.flags & ~(MF_POPUP | MF_END));
        if (item.popup)
            flags |= MF_POPUP;
        if (i + 1 == items.size())
            flags |= MF_END;
        AppendWord(out, flags);
        if (!item.popup)
            AppendWord(out, item.id);
        for (char16_t c : item.text)
            AppendWord(out, static_cast<WORD>(c));
        AppendWord(out, 0);
        if (item.popup)
            AppendLevel(out, item.items);
    }
}

} // namespace

std::vector<BYTE> WriteMenuTemplate(const std::vector<MenuItemDescription>& items)
{
    std::vector<BYTE> out;
    AppendWord(out, 0);
    AppendWord(out, 0);
    AppendLevel(out, items);
    return out;
}

} // namespace vinq::user
