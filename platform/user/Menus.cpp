// Menu handles and their items, menus from RT_MENU bytes, and the windows' system menus.
#include "platform/base/Gbk.h"
#include "platform/user/MenuTable.h"
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace vinq::user {

namespace {

struct MenuRecord {
    bool popup { false };
    std::vector<MenuItem> items;
};

// Menu ids come from a range of their own, so a stale handle never reaches a new menu.
constexpr uint32_t kFirstMenuId = 0x00100000u;

struct Menus {
    std::unordered_map<uint32_t, std::unique_ptr<MenuRecord>> records;
    std::unordered_map<HWND, HMENU> systemMenus;
    uint32_t lastId { kFirstMenuId };
};

Menus& Table()
{
    static Menus* menus = new Menus;
    return *menus;
}

MenuRecord* FindLocked(HMENU menu)
{
    auto it = Table().records.find(HandleToId(menu));
    return it == Table().records.end() ? nullptr : it->second.get();
}

HMENU AddLocked(bool popup)
{
    Menus& menus = Table();
    auto record = std::make_unique<MenuRecord>();
    record->popup = popup;
    uint32_t id = ++menus.lastId;
    menus.records.emplace(id, std::move(record));
    return IdToHandle<HMENU>(id);
}

void DestroyLocked(HMENU menu)
{
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return;
    std::vector<HMENU> submenus;
    for (const MenuItem& item : record->items) {
        if (item.submenu)
            submenus.push_back(item.submenu);
    }
    Table().records.erase(HandleToId(menu));
    for (HMENU sub : submenus)
        DestroyLocked(sub);
}

// Where an item is: its menu and position, found by position in menu or by command in
// menu and, depth first, its submenus.
struct ItemPlace {
    MenuRecord* record { nullptr };
    HMENU menu { nullptr };
    size_t position { 0 };
    MenuItem* item() const { return &record->items[position]; }
};

bool FindByCommandLocked(HMENU menu, UINT id, ItemPlace* place)
{
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return false;
    for (size_t i = 0; i < record->items.size(); ++i) {
        const MenuItem& item = record->items[i];
        if (!item.submenu && item.id == id) {
            *place = ItemPlace { record, menu, i };
            return true;
        }
        if (item.submenu && FindByCommandLocked(item.submenu, id, place))
            return true;
    }
    // A popup is found by its handle too, as Windows finds it.
    for (size_t i = 0; i < record->items.size(); ++i) {
        if (record->items[i].submenu && HandleToId(record->items[i].submenu) == id) {
            *place = ItemPlace { record, menu, i };
            return true;
        }
    }
    return false;
}

bool FindItemLocked(HMENU menu, UINT position, UINT flags, ItemPlace* place)
{
    if (flags & MF_BYPOSITION) {
        MenuRecord* record = FindLocked(menu);
        if (!record || position >= record->items.size())
            return false;
        *place = ItemPlace { record, menu, position };
        return true;
    }
    return FindByCommandLocked(menu, position, place);
}

// The item an AppendMenu-style call describes.
MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR newItem)
{
    MenuItem item;
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP
                             | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MF_DEFAULT);
    if (flags & MF_POPUP) {
        item.submenu = IdToHandle<HMENU>(static_cast<uint32_t>(id));
        item.id = id;
    } else {
        item.id = id;
    }
    if (flags & MF_OWNERDRAW)
        item.itemData = reinterpret_cast<ULONG_PTR>(newItem);
    else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && newItem)
        item.text = newItem;
    return item;
}

bool ValidSubmenuLocked(const MenuItem& item) { return !item.submenu || FindLocked(item.submenu); }

// The window whose system menu this is, or null.
HWND SystemMenuOwnerLocked(HMENU menu)
{
    for (const auto& entry : Table().systemMenus) {
        if (entry.second == menu)
            return entry.first;
    }
    return nullptr;
}

HMENU MakeSystemMenuLocked()
{
    HMENU menu = AddLocked(true);
    MenuRecord* record = FindLocked(menu);
    const struct {
        UINT id;
        const char* text;
    } items[] = {
        { SC_RESTORE, "还原(&R)" },
        { SC_MOVE, "移动(&M)" },
        { SC_SIZE, "大小(&S)" },
        { SC_MINIMIZE, "最小化(&N)" },
        { SC_MAXIMIZE, "最大化(&X)" },
        { 0, nullptr },
        { SC_CLOSE, "关闭(&C)\tAlt+F4" },
    };
    for (const auto& entry : items)
        record->items.push_back(entry.text ? MakeItem(MF_STRING, entry.id, entry.text) : MakeItem(MF_SEPARATOR, 0, nullptr));
    return menu;
}

// Reads one level of MENUITEMTEMPLATE records into menu; false when the bytes end first.
bool ParseLevelLocked(const BYTE* bytes, size_t size, size_t* at, HMENU menu, int depth)
{
    // Deeper than any menu a person could use: the bytes are broken.
    if (depth > 32)
        return false;
    auto word = [&](WORD* out) {
        if (size - *at < 2)
            return false;
        *out = static_cast<WORD>(bytes[*at] | (bytes[*at + 1] << 8));
        *at += 2;
        return true;
    };
    for (;;) {
        WORD flags;
        WORD id = 0;
        if (!word(&flags) || (!(flags & MF_POPUP) && !word(&id)))
            return false;
        std::u16string text;
        for (WORD c;;) {
            if (!word(&c))
                return false;
            if (!c)
                break;
            text += static_cast<char16_t>(c);
        }
        std::string gbk = Utf16ToGbk(text);
        UINT kept = flags & ~(MF_END | MF_POPUP);
        if (flags & MF_POPUP) {
            HMENU sub = AddLocked(true);
            if (!ParseLevelLocked(bytes, size, at, sub, depth + 1)) {
                DestroyLocked(sub);
                return false;
            }
            FindLocked(menu)->items.push_back(
                MakeItem(kept | MF_POPUP, static_cast<UINT_PTR>(HandleToId(sub)), gbk.c_str()));
        } else if (id == 0 && text.empty() && !(kept & MF_OWNERDRAW)) {
            // RC writes a separator as an item without command and text.
            FindLocked(menu)->items.push_back(MakeItem(MF_SEPARATOR | kept, 0, nullptr));
        } else {
            FindLocked(menu)->items.push_back(MakeItem(kept, id, gbk.c_str()));
        }
        if (flags & MF_END)
            return true;
    }
}

} // namespace

HMENU LoadMenuBytes(const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size < 4)
        return nullptr;
    WORD offset = static_cast<WORD>(bytes[2] | (bytes[3] << 8));
    size_t at = 4 + size_t(offset);
    if (at >= size)
        return nullptr;
    std::lock_guard<std::mutex> guard(MenuLock());
    HMENU root = AddLocked(false);
    if (!ParseLevelLocked(bytes, size, &at, root, 0)) {
        DestroyLocked(root);
        return nullptr;
    }
    return root;
}

std::mutex& MenuLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

bool SnapshotMenu(HMENU menu, std::vector<MenuItem>* items)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return false;
    *items = record->items;
    return true;
}

void StoreMeasuredSize(HMENU menu, int position, UINT width, UINT height)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return;
    MenuItem& item = record->items[static_cast<size_t>(position)];
    item.measured = true;
    item.width = width;
    item.height = height;
}

bool SystemMenuAllowsClose(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    auto it = Table().systemMenus.find(hwnd);
    if (it == Table().systemMenus.end())
        return true;
    ItemPlace place;
    return !FindByCommandLocked(it->second, SC_CLOSE, &place) || place.item()->IsEnabled();
}

void ForgetSystemMenu(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    auto it = Table().systemMenus.find(hwnd);
    if (it == Table().systemMenus.end())
        return;
    DestroyLocked(it->second);
    Table().systemMenus.erase(it);
}

} // namespace vinq::user

using vinq::user::FindByCommandLocked;
using vinq::user::FindItemLocked;
using vinq::user::FindLocked;
using vinq::user::ItemPlace;
using vinq::user::MenuItem;
using vinq::user::MenuLock;
using vinq::user::MenuRecord;

HMENU CreateMenu()
{
    std::lock_guard<std::mutex> guard(MenuLock());
    return vinq::user::AddLocked(false);
}

HMENU CreatePopupMenu()
{
    std::lock_guard<std::mutex> guard(MenuLock());
    return vinq::user::AddLocked(true);
}

BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    if (!FindLocked(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    vinq::user::DestroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    return FindLocked(menu) != nullptr;
}

HMENU LoadMenuIndirect(LPCMENUTEMPLATE menuTemplate)
{
    // Only the pointer is known: the template is trusted to end where its last item says.
    return vinq::user::LoadMenuBytes(menuTemplate, SIZE_MAX / 2);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResource(instance, name, RT_MENU);
    const void* bytes = found ? LockResource(LoadResource(instance, found)) : nullptr;
    if (!bytes)
        return nullptr;
    return vinq::user::LoadMenuBytes(bytes, SizeofResource(instance, found));
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    MenuItem item = vinq::user::MakeItem(flags, id, newItem);
    if (!record || !vinq::user::ValidSubmenuLocked(item)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    record->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuItem item = vinq::user::MakeItem(flags, id, newItem);
    if (!vinq::user::ValidSubmenuLocked(item))
        return FALSE;
    if (flags & MF_BYPOSITION) {
        MenuRecord* record = FindLocked(menu);
        if (!record)
            return FALSE;
        size_t at = std::min<size_t>(position, record->items.size());
        record->items.insert(record->items.begin() + static_cast<long>(at), std::move(item));
        return TRUE;
    }
    ItemPlace place;
    if (!FindByCommandLocked(menu, position, &place))
        return FALSE;
    place.record->items.insert(place.record->items.begin() + static_cast<long>(place.position), std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    ItemPlace place;
    MenuItem item = vinq::user::MakeItem(flags, id, newItem);
    if (!FindItemLocked(menu, position, flags, &place) || !vinq::user::ValidSubmenuLocked(item))
        return FALSE;
    // The submenu an item stops opening is destroyed with it.
    HMENU old = place.item()->submenu;
    *place.item() = std::move(item);
    if (old && old != place.item()->submenu)
        vinq::user::DestroyLocked(old);
    return TRUE;
}

namespace {

BOOL TakeItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    ItemPlace place;
    if (!FindItemLocked(menu, position, flags, &place))
        return FALSE;
    HMENU sub = place.item()->submenu;
    place.record->items.erase(place.record->items.begin() + static_cast<long>(place.position));
    if (destroySubmenu && sub)
        vinq::user::DestroyLocked(sub);
    return TRUE;
}

} // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeItem(menu, position, flags, false); }

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeItem(menu, position, flags, true); }

UINT EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable)
{
    HWND repaint = nullptr;
    UINT previous;
    {
        std::lock_guard<std::mutex> guard(MenuLock());
        ItemPlace place;
        if (!FindItemLocked(menu, idEnableItem, enable, &place))
            return 0xFFFFFFFFu;
        MenuItem* item = place.item();
        previous = item->flags & (MF_GRAYED | MF_DISABLED);
        item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
        if (item->id == SC_CLOSE && previous != (item->flags & (MF_GRAYED | MF_DISABLED)))
            repaint = vinq::user::SystemMenuOwnerLocked(place.menu);
    }
    // The caption shows the close box's new state at once.
    if (repaint && GetWindowThreadProcessId(repaint, nullptr) == GetCurrentThreadId())
        SendMessage(repaint, WM_NCPAINT, 1, 0);
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    ItemPlace place;
    if (!FindItemLocked(menu, idCheckItem, check, &place))
        return 0xFFFFFFFFu;
    MenuItem* item = place.item();
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return FALSE;
    int chosen = -1;
    if (item != 0xFFFFFFFFu) {
        for (size_t i = 0; i < record->items.size(); ++i) {
            const MenuItem& candidate = record->items[i];
            if (byPosition ? i == item : (!candidate.submenu && candidate.id == item))
                chosen = static_cast<int>(i);
        }
        if (chosen < 0)
            return FALSE;
    }
    // One default item per menu.
    for (size_t i = 0; i < record->items.size(); ++i) {
        UINT& flags = record->items[i].flags;
        flags = static_cast<int>(i) == chosen ? (flags | MF_DEFAULT) : (flags & ~MF_DEFAULT);
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record)
        return 0xFFFFFFFFu;
    for (size_t i = 0; i < record->items.size(); ++i) {
        if (record->items[i].flags & MF_DEFAULT)
            return byPosition ? static_cast<UINT>(i) : static_cast<UINT>(record->items[i].id);
    }
    return 0xFFFFFFFFu;
}

int GetMenuItemCount(HMENU menu)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& item = record->items[static_cast<size_t>(position)];
    return item.submenu ? 0xFFFFFFFFu : static_cast<UINT>(item.id);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    ItemPlace place;
    if (!FindItemLocked(menu, id, flags, &place))
        return 0xFFFFFFFFu;
    const MenuItem* item = place.item();
    UINT state = item->flags & ~MF_DEFAULT;
    if (item->submenu) {
        MenuRecord* sub = FindLocked(item->submenu);
        state = (state & 0xFF) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return state;
}

int GetMenuString(HMENU menu, UINT idItem, LPSTR text, int maxCount, UINT flags)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    ItemPlace place;
    if (text && maxCount > 0)
        text[0] = 0;
    if (!FindItemLocked(menu, idItem, flags, &place))
        return 0;
    const std::string& item = place.item()->text;
    if (!text || maxCount <= 0)
        return static_cast<int>(item.size());
    size_t n = GbkCutLength(item, static_cast<size_t>(maxCount - 1));
    std::memcpy(text, item.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard<std::mutex> guard(MenuLock());
    MenuRecord* record = FindLocked(menu);
    if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size())
        return nullptr;
    return record->items[static_cast<size_t>(position)].submenu;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    if (!IsWindow(hwnd))
        return nullptr;
    std::lock_guard<std::mutex> guard(MenuLock());
    auto& systemMenus = vinq::user::Table().systemMenus;
    auto it = systemMenus.find(hwnd);
    if (revert) {
        if (it != systemMenus.end()) {
            vinq::user::DestroyLocked(it->second);
            systemMenus.erase(it);
        }
        return nullptr;
    }
    if (it != systemMenus.end())
        return it->second;
    HMENU menu = vinq::user::MakeSystemMenuLocked();
    systemMenus.emplace(hwnd, menu);
    return menu;
}
