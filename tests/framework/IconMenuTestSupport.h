// What the icon menu's tests share: a look at a level's records, system colours set for a
// test, and a picture list.
#pragma once

#include "framework/IconMenu.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/SysColors.h"
#include "tests/framework/Surface32.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The records of a menu level, for the tests.
struct IconMenuProbe {
    static int Count(CMenu* level) { return static_cast<int>(Menu(level)->m_items.size()); }
    static IconMenuItem* Item(CMenu* level, int pos) { return Menu(level)->m_items[static_cast<size_t>(pos)].get(); }
    static std::string Text(CMenu* level, int pos) { return Utf16ToGbk(Item(level, pos)->strText); }
    static int Popups(CMenu* level) { return static_cast<int>(Menu(level)->m_popups.size()); }
    static CIconMenu* Menu(CMenu* level) { return static_cast<CIconMenu*>(level); }
};

// System colours set while it lives, the system's put back afterwards.
class ScopedSysColors {
public:
    ScopedSysColors(std::initializer_list<std::pair<int, COLORREF>> colors)
    {
        for (const auto& [index, color] : colors) {
            m_indices.push_back(index);
            m_colors.push_back(color);
            m_saved.push_back(GetSysColor(index));
        }
        SetSysColors(static_cast<int>(m_indices.size()), m_indices.data(), m_colors.data());
    }
    ~ScopedSysColors() { SetSysColors(static_cast<int>(m_indices.size()), m_indices.data(), m_saved.data()); }
    ScopedSysColors(const ScopedSysColors&) = delete;
    ScopedSysColors& operator=(const ScopedSysColors&) = delete;

private:
    std::vector<int> m_indices;
    std::vector<COLORREF> m_colors, m_saved;
};

// The colours the menu's looks read, with the menu colour that picks the look: kFace gives
// the classic one, any other the flat one.
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kFlatMenu = RGB(249, 248, 247);
constexpr COLORREF kHighlight = RGB(10, 36, 106);
constexpr COLORREF kMenuText = RGB(0, 0, 0);

class MenuLookColors : public ScopedSysColors {
public:
    explicit MenuLookColors(COLORREF menu)
        : ScopedSysColors({ { COLOR_MENU, menu }, { COLOR_BTNFACE, kFace }, { COLOR_HIGHLIGHT, kHighlight },
            { COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255) }, { COLOR_MENUTEXT, kMenuText },
            { COLOR_BTNHIGHLIGHT, RGB(255, 255, 255) }, { COLOR_BTNSHADOW, RGB(128, 128, 128) },
            { COLOR_3DLIGHT, RGB(223, 223, 223) } })
    {
    }
};

// A list of one 16 x 16 picture in a single colour.
inline void MakeSolidPictureList(CImageList* list, COLORREF color)
{
    list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    Surface32 picture(16, 16, color);
    HBITMAP bitmap = picture.Release();
    ImageList_AddMasked(*list, bitmap, RGB(0, 255, 0));
    DeleteObject(bitmap);
}
