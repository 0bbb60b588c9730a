#include "framework/IconMenu.h"

#include "platform/base/Gbk.h"
#include "platform/base/Resources.h"
#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Probe = IconMenuProbe;

// RT_MENU bytes: the header, then per item its flags, its id unless a popup, its UTF-16 text.
class MenuBytes {
public:
    MenuBytes() { Word(0), Word(0); }
    MenuBytes& Popup(const char* text, WORD flags = 0) { return Item(flags | MF_POPUP, 0, text); }
    MenuBytes& Item(WORD flags, WORD id, const char* text)
    {
        Word(flags);
        if (!(flags & MF_POPUP))
            Word(id);
        for (char16_t unit : GbkToUtf16(text))
            Word(unit);
        Word(0);
        return *this;
    }
    void Register(UINT id) { PlatformRegisterResource(RT_MENU, MAKEINTRESOURCE(id), bytes.data(), bytes.size()); }
    std::vector<BYTE> bytes;

private:
    void Word(WORD value) { bytes.push_back(static_cast<BYTE>(value)), bytes.push_back(static_cast<BYTE>(value >> 8)); }
};

constexpr UINT kTwoPopups = 64101;

// "File" with a nested "Recent" level, then "Edit".
void RegisterTwoPopups()
{
    MenuBytes()
        .Popup("File")
        .Item(0, 101, "Open\tCtrl+O")
        .Item(0, 0, "")
        .Popup("Recent")
        .Item(MF_END, 111, "one.txt")
        .Item(0, 102, "Save as...\tCtrl+Shift+S")
        .Item(MF_END, 103, "A rather long exit item")
        .Popup("Edit", MF_END)
        .Item(0, 201, "Copy")
        .Item(MF_END, 202, "Paste")
        .Register(kTwoPopups);
}

// The interface font on a screen DC, as the menu measures.
class MeasureDC {
public:
    MeasureDC()
    {
        LOGFONT font {};
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        m_font = CreateFontIndirect(&font);
        m_old = SelectObject(m_dc, m_font);
    }
    ~MeasureDC()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        ReleaseDC(nullptr, m_dc);
    }
    LONG Width(const std::string& text)
    {
        SIZE size {};
        GetTextExtentPoint32(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC m_dc { GetDC(nullptr) };
    HFONT m_font;
    HGDIOBJ m_old;
};

} // namespace

TEST(IconMenu, ATopLevelOfTwoPopupsStaysPlainAndItsPopupsDrawThemselves)
{
    RegisterTwoPopups();
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTwoPopups));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    for (int pos = 0; pos < 2; ++pos) {
        EXPECT_TRUE(menu.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_POPUP);
        EXPECT_EQ(Probe::Item(&menu, pos)->nFlags, 0x410u);
    }
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "File") << "a plain string item";
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Edit");
    EXPECT_EQ(Probe::Popups(&menu), 2);

    CMenu* file = menu.GetSubMenu(0);
    ASSERT_TRUE(file && file->IsKindOf(RUNTIME_CLASS(CIconMenu)));
    ASSERT_EQ(Probe::Count(file), 5);
    EXPECT_TRUE(file->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_EQ(Probe::Item(file, 1)->nFlags, static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW));
    CMenu* recent = file->GetSubMenu(2);
    ASSERT_TRUE(recent && recent->IsKindOf(RUNTIME_CLASS(CIconMenu)));
    EXPECT_EQ(Probe::Text(recent, 0), "one.txt");
    EXPECT_EQ(Probe::Text(menu.GetSubMenu(1), 1), "Paste") << "the items after a nested level stay in theirs";

    EXPECT_FALSE(CIconMenu().LoadMenu(64199)) << "no such resource";
}

TEST(IconMenu, AcceleratorsAreAlignedToTheWidestTextOfTheirLevel)
{
    RegisterTwoPopups();
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTwoPopups));
    CMenu* file = menu.GetSubMenu(0);
    MeasureDC dc;
    const LONG target = dc.Width("A rather long exit item ");
    for (int pos : { 0, 3 }) {
        const std::string text = Probe::Text(file, pos);
        const std::string head = text.substr(0, text.find('\t'));
        EXPECT_GE(dc.Width(head), target) << text;
        EXPECT_LT(dc.Width(head.substr(0, head.size() - 1)), target) << "no more blanks than needed: " << text;
    }
    EXPECT_EQ(Probe::Text(file, 0).substr(Probe::Text(file, 0).find('\t')), "\tCtrl+O");
    EXPECT_EQ(Probe::Text(file, 4), "A rather long exit item") << "a text without a tab is left";
}

TEST(IconMenu, ItemsMeasureTheirTextAndTwoPictureColumns)
{
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "详细信息\tF1");
    menu.AppendMenu(MF_STRING, 0, nullptr);
    MeasureDC dc;
    MEASUREITEMSTRUCT item {};
    item.itemData = reinterpret_cast<ULONG_PTR>(Probe::Item(&menu, 0));
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, static_cast<UINT>(dc.Width("详细信息\tF1") + 33));
    EXPECT_GE(item.itemHeight, 19u);
    MEASUREITEMSTRUCT separator {};
    separator.itemData = reinterpret_cast<ULONG_PTR>(Probe::Item(&menu, 1));
    menu.MeasureItem(&separator);
    EXPECT_EQ(separator.itemWidth, 0u);
    EXPECT_EQ(separator.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2));
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST(IconMenu, TextsAndInsertionsFindTheirCommandInNestedLevels)
{
    RegisterTwoPopups();
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTwoPopups));
    CMenu* file = menu.GetSubMenu(0);
    CMenu* recent = file->GetSubMenu(2);
    EXPECT_FALSE(menu.SetItemText(5, "x", MF_BYPOSITION)) << "past the root's items";
    EXPECT_FALSE(Probe::Menu(file)->SetItemText(5, "x", MF_BYPOSITION)) << "one past the last item";
    EXPECT_EQ(Probe::Text(file, 4), "A rather long exit item");
    EXPECT_TRUE(menu.SetItemText(111, "两个.txt", MF_BYCOMMAND));
    EXPECT_EQ(Probe::Text(recent, 0), "两个.txt");
    EXPECT_FALSE(menu.SetItemText(999, "x", MF_BYCOMMAND));

    EXPECT_TRUE(menu.InsertMenu(111, MF_STRING, 110, "zero.txt"));
    ASSERT_EQ(Probe::Count(recent), 2);
    EXPECT_EQ(Probe::Text(recent, 0), "zero.txt");
    EXPECT_EQ(recent->GetMenuItemID(0), 110u);
    EXPECT_TRUE(recent->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_FALSE(menu.InsertMenu(999, MF_STRING, 1, "nowhere"));
    EXPECT_TRUE(Probe::Menu(recent)->InsertMenu(static_cast<UINT>(-1), MF_BYPOSITION, 112, "last"));
    EXPECT_EQ(recent->GetMenuItemID(2), 112u);
}

TEST(IconMenu, RemovingFreesTheRecordAtItsPlaceAndAPopupsWholeTree)
{
    RegisterTwoPopups();
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTwoPopups));
    CIconMenu* edit = Probe::Menu(menu.GetSubMenu(1));
    edit->AppendMenu(MF_STRING, 201, "Copy again");
    ASSERT_TRUE(edit->RemoveMenu(2, MF_BYPOSITION));
    ASSERT_EQ(Probe::Count(edit), 2);
    EXPECT_EQ(Probe::Text(edit, 0), "Copy") << "the other item of the same command keeps its record";
    EXPECT_FALSE(edit->RemoveMenu(2, MF_BYPOSITION));

    CMenu* file = menu.GetSubMenu(0);
    HMENU recent = file->GetSubMenu(2)->GetSafeHmenu();
    ASSERT_TRUE(Probe::Menu(file)->RemoveMenu(2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(recent)) << "the level is gone with its object";
    EXPECT_EQ(CMenu::FromHandlePermanent(recent), nullptr);
    EXPECT_EQ(Probe::Count(file), 4);
    EXPECT_EQ(Probe::Popups(file), 0);
    EXPECT_EQ(file->GetMenuItemCount(), 4u);

    ASSERT_TRUE(menu.RemoveMenu(103, MF_BYCOMMAND));
    EXPECT_EQ(Probe::Text(file, 2).substr(0, 7), "Save as");
    EXPECT_EQ(file->GetMenuItemCount(), 3u);
    EXPECT_FALSE(menu.RemoveMenu(103, MF_BYCOMMAND));
}

TEST(IconMenu, APictureIsCopiedFromTheListAndDropped)
{
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1900, "hello");
    CImageList portraits;
    MakeSolidPictureList(&portraits, RGB(200, 0, 0));

    EXPECT_TRUE(menu.ModifyMenuImage("玩家", 1900, &portraits, 0));
    IconMenuItem* item = Probe::Item(&menu, 0);
    EXPECT_EQ(Probe::Text(&menu, 0), "玩家");
    ASSERT_TRUE(item->pImageList);
    EXPECT_EQ(item->pImageList->GetImageCount(), 1);
    EXPECT_EQ(item->nImagePos, 0);
    EXPECT_EQ(item->nImageSource, 0);
    EXPECT_TRUE(item->nFlags & MF_OWNERDRAW);
    EXPECT_TRUE(menu.ModifyMenuImage(nullptr, 1900, nullptr, 0));
    EXPECT_EQ(item->nImageSource, -1);
    EXPECT_EQ(Probe::Text(&menu, 0), "玩家") << "a null text keeps the text";
    EXPECT_FALSE(menu.ModifyMenuImage(nullptr, 1999, &portraits, 0));
}

TEST(IconMenu, LightenColorMovesEachChannelTowardsWhite)
{
    struct Case {
        COLORREF color;
        double f;
        COLORREF expected;
    } cases[] = {
        { RGB(0, 0, 0), 0.7, RGB(178, 178, 178) },
        { RGB(10, 100, 250), 1.0, RGB(255, 255, 255) },
        { RGB(10, 100, 250), 0.0, RGB(10, 100, 250) },
        { RGB(10, 100, 250), 1.5, RGB(10, 100, 250) },
        { RGB(10, 100, 250), -0.5, RGB(10, 100, 250) },
        { RGB(0, 120, 215), 0.85, RGB(216, 234, 249) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightenColor(c.color, c.f), c.expected) << c.f;
}
