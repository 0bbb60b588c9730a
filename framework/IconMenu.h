// CIconMenu: an owner-drawn popup menu loaded from a menu resource, in the interface's font,
// with an optional small picture per item, one bold item and right-aligned accelerator
// texts. Each level keeps one record per item in position order and owns the popup levels it
// made; the popups are permanent menu objects, so the owner window's WM_MEASUREITEM and
// WM_DRAWITEM reach the level that holds the item. Texts are GBK at the interface and kept
// as UTF-16. Built on the stack, loaded, tracked and destroyed on the UI thread.
#pragma once

#include "platform/mfc/CImageList.h"
#include "platform/mfc/Menu.h"

#include <memory>
#include <string>
#include <vector>

struct IconMenuItem {
    std::u16string strText;
    // Inside the item's own image list; -1 without a picture.
    int nImagePos { -1 };
    int nImageSource { -1 };
    UINT nFlags { 0 };
    // The command, or the popup's menu handle.
    UINT_PTR nCommand { 0 };
    std::unique_ptr<CImageList> pImageList;
};

class CIconMenu : public CMenu {
    DECLARE_DYNAMIC(CIconMenu)
public:
    CIconMenu() = default;
    ~CIconMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    virtual BOOL LoadMenu(UINT nIDResource);
    // The whole tree of an RT_MENU resource; the root's items stay plain, its popups are
    // owner-drawn levels. FALSE when the resource is missing or the root cannot be made.
    virtual BOOL LoadMenu(LPCSTR lpszResourceName);
    virtual BOOL DestroyMenu();

    // nImage -1: no picture. An id of 0 is a separator. A popup item's level (a new'd
    // CIconMenu) passes to this level.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem, int nImage = -1);
    // MF_BYPOSITION: at that position of this level (-1 the end); otherwise before the item
    // of that command in whichever level holds it.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem, int nImage = -1);
    // Every item of the command anywhere in the tree: a new text unless null, and a copy of
    // image nIndex of pList as its picture, or no picture with a null list.
    BOOL ModifyMenuImage(LPCSTR lpszText, UINT nID, CImageList* pList, int nIndex);
    BOOL SetItemText(UINT nIDOrPos, const CString& strText, UINT nFlags);
    void SetBoldItem(UINT nID) { m_nBoldItem = nID; }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);

protected:
    // Tests read the records.
    friend struct IconMenuProbe;

    // The level and position of the command's item, depth first; null when none holds it.
    CIconMenu* FindCommand(UINT_PTR nCommand, int* pnPos);
    // Pads the text before each tab to the widest text before a tab of this level.
    void AlignAccelerators();
    std::unique_ptr<IconMenuItem> MakeItem(UINT nFlags, UINT_PTR nCommand, LPCSTR lpszText);
    // Takes the popup level's object out of this level's list.
    std::unique_ptr<CIconMenu> TakePopup(HMENU hPopup);
    void DrawClassic(LPDRAWITEMSTRUCT lpDrawItemStruct, IconMenuItem* pItem);
    void DrawFlat(LPDRAWITEMSTRUCT lpDrawItemStruct, IconMenuItem* pItem);
    void DrawItemText(HDC hDC, const RECT& rcItem, UINT nItemId, const IconMenuItem& item, COLORREF color, int nOffset);

    std::vector<std::unique_ptr<IconMenuItem>> m_items;
    std::vector<std::unique_ptr<CIconMenu>> m_popups;
    int m_nIconWidth { 16 };
    int m_nIconHeight { 15 };
    UINT m_nBoldItem { 0 };
    COLORREF m_crDisabledText { 0x808080 };
};

// Each channel moved by f (0 < f <= 1) of its way to 255; any other f leaves c as it is.
COLORREF LightenColor(COLORREF c, double f);
