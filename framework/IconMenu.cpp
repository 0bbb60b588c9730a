// CIconMenu's structure: loading, the item records, adding, changing, removing, measuring and
// destruction. The drawing is in IconMenuDraw.cpp.
#include "framework/IconMenu.h"

#include "framework/IconMenuLook.h"
#include "platform/base/Gbk.h"
#include "platform/base/Resources.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CIconMenu, CMenu)

namespace vinq::framework {

MenuFontDC::MenuFontDC()
{
    CWnd* main = AfxGetMainWnd();
    m_hWnd = main ? main->GetSafeHwnd() : nullptr;
    m_hDC = GetDC(m_hWnd);
    if (IsNewShell()) {
        m_hFont = CreateMenuFont(FALSE);
        m_hOldFont = SelectObject(m_hDC, m_hFont);
    }
}

MenuFontDC::~MenuFontDC()
{
    if (m_hFont) {
        SelectObject(m_hDC, m_hOldFont);
        DeleteObject(m_hFont);
    }
    ReleaseDC(m_hWnd, m_hDC);
}

HFONT CreateMenuFont(BOOL bBold)
{
    LOGFONT font {};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    if (bBold)
        font.lfWeight = FW_BOLD;
    return CreateFontIndirect(&font);
}

} // namespace vinq::framework

using vinq::framework::MenuFontDC;

namespace {

LPCWSTR Wide(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// The RT_MENU item records after the header, each read only inside the resource.
class MenuReader {
public:
    MenuReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) { }
    bool Word(WORD* value)
    {
        if (m_at > m_size || m_size - m_at < 2)
            return false;
        *value = static_cast<WORD>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool Text(std::u16string* text)
    {
        WORD unit = 0;
        text->clear();
        while (Word(&unit)) {
            if (!unit)
                return true;
            text->push_back(static_cast<char16_t>(unit));
        }
        return false;
    }
    void Skip(size_t count) { m_at += count; }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at { 0 };
};

} // namespace

CIconMenu::~CIconMenu()
{
    DestroyMenu();
}

BOOL CIconMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CIconMenu::LoadMenu(LPCSTR lpszResourceName)
{
    HINSTANCE instance = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    HRSRC found = FindResource(instance, lpszResourceName, RT_MENU);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes || !CreateMenu())
        return FALSE;
    MenuReader reader(bytes, SizeofResource(instance, found));
    WORD version = 0, offset = 0;
    reader.Word(&version);
    reader.Word(&offset);
    reader.Skip(offset);

    struct Level {
        CIconMenu* menu;
        bool ends;
    };
    std::vector<Level> stack { { this, false } };
    WORD flags = 0, id = 0;
    std::u16string text;
    while (!stack.empty() && reader.Word(&flags)) {
        if (!(flags & MF_POPUP) && !reader.Word(&id))
            break;
        if (!reader.Text(&text))
            break;
        const CString gbk = Utf16ToGbk(text).c_str();
        const UINT passed = flags & ~MF_END;
        if (flags & MF_POPUP) {
            if (flags & MF_END)
                stack.back().ends = true;
            auto popup = std::make_unique<CIconMenu>();
            if (!popup->CreatePopupMenu())
                break;
            CIconMenu* level = popup.release();
            stack.back().menu->AppendMenu(passed, reinterpret_cast<UINT_PTR>(level->GetSafeHmenu()), gbk);
            stack.push_back({ level, false });
            continue;
        }
        stack.back().menu->AppendMenu(passed, id, gbk);
        if (flags & MF_END)
            stack.back().ends = true;
        while (!stack.empty() && stack.back().ends) {
            stack.back().menu->AlignAccelerators();
            stack.pop_back();
        }
    }

    // The root's items show as plain texts; only the popups draw themselves.
    for (size_t pos = 0; pos < m_items.size(); ++pos) {
        IconMenuItem& item = *m_items[pos];
        const CString gbk = Utf16ToGbk(item.strText).c_str();
        const UINT popup = item.nFlags & MF_POPUP;
        item.nFlags = MF_BYPOSITION | popup;
        ::ModifyMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION | popup, item.nCommand, gbk);
    }
    return TRUE;
}

BOOL CIconMenu::DestroyMenu()
{
    m_popups.clear();
    m_items.clear();
    return CMenu::DestroyMenu();
}

std::unique_ptr<IconMenuItem> CIconMenu::MakeItem(UINT nFlags, UINT_PTR nCommand, LPCSTR lpszText)
{
    auto item = std::make_unique<IconMenuItem>();
    item->strText = GbkToUtf16(lpszText ? lpszText : "");
    item->nFlags = nFlags;
    item->nCommand = nCommand;
    return item;
}

namespace {

UINT OwnerDrawFlags(UINT nFlags, UINT_PTR nIDNewItem)
{
    if (nIDNewItem == 0)
        return (nFlags & MF_BYPOSITION) ? (MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW) : (MF_SEPARATOR | MF_OWNERDRAW);
    return nFlags | MF_OWNERDRAW;
}

// The level object of a popup item, when it is an icon menu level that passes to its parent.
CIconMenu* PopupLevel(UINT nFlags, UINT_PTR nIDNewItem)
{
    if (!(nFlags & MF_POPUP))
        return nullptr;
    CMenu* level = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(nIDNewItem));
    return level && level->IsKindOf(RUNTIME_CLASS(CIconMenu)) ? static_cast<CIconMenu*>(level) : nullptr;
}

} // namespace

// Every caller appends without a picture; ModifyMenuImage gives one.
BOOL CIconMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem, int /*nImage*/)
{
    nFlags = OwnerDrawFlags(nFlags, nIDNewItem);
    if (CIconMenu* popup = PopupLevel(nFlags, nIDNewItem))
        m_popups.emplace_back(popup);
    m_items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, reinterpret_cast<LPCSTR>(m_items.back().get()));
}

BOOL CIconMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem, int nImage)
{
    if (!(nFlags & MF_BYPOSITION)) {
        int pos = 0;
        CIconMenu* level = FindCommand(nPosition, &pos);
        return level && level->InsertMenu(static_cast<UINT>(pos), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem, nImage);
    }
    const size_t at = std::min<size_t>(nPosition, m_items.size());
    nFlags = OwnerDrawFlags(nFlags, nIDNewItem);
    if (CIconMenu* popup = PopupLevel(nFlags, nIDNewItem))
        m_popups.emplace_back(popup);
    auto inserted = m_items.insert(m_items.begin() + static_cast<long>(at), MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return ::InsertMenu(
        m_hMenu, static_cast<UINT>(at), nFlags, nIDNewItem, reinterpret_cast<LPCSTR>(inserted->get()));
}

CIconMenu* CIconMenu::FindCommand(UINT_PTR nCommand, int* pnPos)
{
    for (size_t pos = 0; pos < m_items.size(); ++pos) {
        const IconMenuItem& item = *m_items[pos];
        if (!(item.nFlags & MF_POPUP) && item.nCommand == nCommand) {
            *pnPos = static_cast<int>(pos);
            return this;
        }
        if (item.nFlags & MF_POPUP) {
            CMenu* popup = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item.nCommand));
            if (popup && popup->IsKindOf(RUNTIME_CLASS(CIconMenu))) {
                if (CIconMenu* found = static_cast<CIconMenu*>(popup)->FindCommand(nCommand, pnPos))
                    return found;
            }
        }
    }
    return nullptr;
}

BOOL CIconMenu::ModifyMenuImage(LPCSTR lpszText, UINT nID, CImageList* pList, int nIndex)
{
    BOOL modified = FALSE;
    for (size_t pos = 0; pos < m_items.size(); ++pos) {
        IconMenuItem& item = *m_items[pos];
        if (item.nFlags & MF_POPUP) {
            CMenu* popup = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item.nCommand));
            if (popup && popup->IsKindOf(RUNTIME_CLASS(CIconMenu)))
                modified |= static_cast<CIconMenu*>(popup)->ModifyMenuImage(lpszText, nID, pList, nIndex);
            continue;
        }
        if (item.nCommand != nID)
            continue;
        if (lpszText)
            item.strText = GbkToUtf16(lpszText);
        if (pList && nIndex >= 0) {
            HICON icon = ImageList_GetIcon(*pList, nIndex, ILD_NORMAL);
            int cx = 0, cy = 0;
            ImageList_GetIconSize(*pList, &cx, &cy);
            item.pImageList = std::make_unique<CImageList>();
            item.pImageList->Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, 1);
            ImageList_ReplaceIcon(*item.pImageList, -1, icon);
            DestroyIcon(icon);
            item.nImagePos = item.nImageSource = 0;
        } else if (!pList) {
            item.pImageList.reset();
            item.nImagePos = item.nImageSource = -1;
        }
        item.nFlags = (item.nFlags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        // Each level holds its own records, so each item is changed where it stands.
        modified |= ::ModifyMenu(m_hMenu, static_cast<UINT>(pos), item.nFlags | MF_BYPOSITION, item.nCommand,
            reinterpret_cast<LPCSTR>(&item));
    }
    return modified;
}

BOOL CIconMenu::SetItemText(UINT nIDOrPos, const CString& strText, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION) {
        if (nIDOrPos >= m_items.size())
            return FALSE;
        m_items[nIDOrPos]->strText = GbkToUtf16(static_cast<LPCSTR>(strText));
        return TRUE;
    }
    int pos = 0;
    CIconMenu* level = FindCommand(nIDOrPos, &pos);
    return level && level->SetItemText(static_cast<UINT>(pos), strText, MF_BYPOSITION);
}

std::unique_ptr<CIconMenu> CIconMenu::TakePopup(HMENU hPopup)
{
    auto found = std::find_if(m_popups.begin(), m_popups.end(),
        [hPopup](const std::unique_ptr<CIconMenu>& popup) { return popup->GetSafeHmenu() == hPopup; });
    if (found == m_popups.end())
        return nullptr;
    std::unique_ptr<CIconMenu> popup = std::move(*found);
    m_popups.erase(found);
    return popup;
}

BOOL CIconMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    if (!(nFlags & MF_BYPOSITION)) {
        int pos = 0;
        CIconMenu* level = FindCommand(nPosition, &pos);
        return level && level->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
    if (nPosition >= m_items.size())
        return FALSE;
    std::unique_ptr<CIconMenu> popup;
    if (m_items[nPosition]->nFlags & MF_POPUP) {
        popup = TakePopup(reinterpret_cast<HMENU>(m_items[nPosition]->nCommand));
        for (int pos = popup ? static_cast<int>(popup->m_items.size()) - 1 : -1; pos >= 0; --pos)
            popup->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
    // The record at the position, never another item's of the same command.
    m_items.erase(m_items.begin() + nPosition);
    return ::RemoveMenu(m_hMenu, nPosition, MF_BYPOSITION);
}

void CIconMenu::AlignAccelerators()
{
    MenuFontDC dc;
    auto widthOf = [&dc](const std::string& text) {
        SIZE size {};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    std::vector<std::string> heads;
    LONG target = 0;
    for (const auto& item : m_items) {
        std::string text = Utf16ToGbk(item->strText);
        heads.push_back(text.substr(0, text.find('\t')));
        target = std::max(target, widthOf(heads.back() + " "));
    }
    for (size_t pos = 0; pos < m_items.size(); ++pos) {
        std::string text = Utf16ToGbk(m_items[pos]->strText);
        const size_t tab = text.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string head = heads[pos];
        while (widthOf(head) < target)
            head += ' ';
        m_items[pos]->strText = GbkToUtf16(head + text.substr(tab));
    }
}

void CIconMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const auto* item = reinterpret_cast<const IconMenuItem*>(lpMeasureItemStruct->itemData);
    if (!item)
        return;
    if (item->nFlags & MF_SEPARATOR) {
        lpMeasureItemStruct->itemWidth = 0;
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2);
        return;
    }
    MenuFontDC dc;
    SIZE size {};
    GetTextExtentPoint32W(dc, Wide(item->strText), static_cast<int>(item->strText.size()), &size);
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(size.cx + 2 * m_nIconWidth + 1);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), m_nIconHeight + 4));
}
