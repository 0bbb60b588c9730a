#include "UserTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <string>
#include <vector>

using vinq::display::Desktop;
using vinq::user::RecordingWindow;

namespace {

constexpr int kEditId = 1005;

class RichEditTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        edit = CreateWindowEx(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 200, 100,
            parent.Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        ShowWindow(parent.Hwnd(), SW_SHOW);
    }
    void TearDown() override
    {
        DestroyWindow(edit);
        UserTest::TearDown();
    }
    void Append(const char* text)
    {
        SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    }
    void Select(LONG from, LONG to)
    {
        CHARRANGE range { from, to };
        SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    std::string Selected(LONG from, LONG to)
    {
        Select(from, to);
        std::vector<char> buffer(static_cast<size_t>(2 * (to - from) + 1));
        SendMessage(edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
        return buffer.data();
    }
    int Lines() { return static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)); }
    LONG LineStart(int line) { return static_cast<LONG>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0)); }
    POINT PosOf(LONG index)
    {
        POINT at { 0, 0 };
        SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), index);
        return at;
    }
    CHARFORMATA FormatOf(LONG from, LONG to)
    {
        Select(from, to);
        CHARFORMATA cf {};
        cf.cbSize = sizeof cf;
        SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        return cf;
    }
    void Colour(LONG from, LONG to, COLORREF colour, DWORD effects = 0, DWORD mask = CFM_COLOR)
    {
        Select(from, to);
        CHARFORMATA cf {};
        cf.cbSize = sizeof cf;
        cf.dwMask = mask;
        cf.dwEffects = effects;
        cf.crTextColor = colour;
        SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    }
    // A solid bitmap of the colour.
    static HBITMAP Solid(int cx, int cy, COLORREF colour)
    {
        HBITMAP bitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all { 0, 0, cx, cy };
        FillSolidRect(dc, &all, colour);
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }

    RecordingWindow parent { WS_POPUP, nullptr, RECT { 20, 20, 260, 180 } };
    HWND edit { nullptr };
};

TEST_F(RichEditTest, ALongChineseLineWrapsBetweenCharactersAtTheWidth)
{
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "中文";
    Append(line.c_str());
    int lines = Lines();
    ASSERT_GT(lines, 2);
    std::string joined;
    for (int i = 0; i < lines; ++i) {
        LONG from = LineStart(i);
        LONG to = i + 1 < lines ? LineStart(i + 1) : 80;
        std::string part = Selected(from, to);
        EXPECT_EQ(part.size() % 2, 0u) << i;
        EXPECT_EQ(part.size(), static_cast<size_t>(2 * (to - from)));
        // Every line but the last is filled to within one character of the width.
        POINT end = PosOf(to - 1);
        EXPECT_LE(end.x + 12, 200);
        joined += part;
    }
    EXPECT_EQ(joined, line);

    // Wider, the same text needs fewer lines; narrower, more.
    MoveWindow(edit, 0, 0, 400, 100, TRUE);
    EXPECT_LT(Lines(), lines);
    MoveWindow(edit, 0, 0, 100, 100, TRUE);
    EXPECT_GT(Lines(), lines);
}

TEST_F(RichEditTest, LatinTextBreaksAfterABlankAndParagraphsAreLines)
{
    Append("alpha beta gamma delta epsilon zeta eta theta iota kappa\r\nnext");
    int lines = Lines();
    ASSERT_GE(lines, 3);
    for (int i = 1; i + 1 < lines; ++i) {
        std::string before = Selected(LineStart(i) - 1, LineStart(i));
        EXPECT_EQ(before, " ") << "line " << i;
    }
    EXPECT_EQ(Selected(LineStart(lines - 1), LineStart(lines - 1) + 4), "next");
    EXPECT_EQ(Selected(LineStart(lines - 1) - 1, LineStart(lines - 1)), "\r");
    char text[128] = "";
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "alpha beta gamma delta epsilon zeta eta theta iota kappa\r\nnext");
}

TEST_F(RichEditTest, APictureIsOneCharacterAtItsOwnSize)
{
    Append("ab");
    HBITMAP face = Solid(20, 30, RGB(255, 0, 0));
    SendMessage(edit, EM_INSERTPICTURE, 0, reinterpret_cast<LPARAM>(face));
    DeleteObject(face); // the control holds its own copy
    Append("cd");
    Select(0, -1);
    CHARRANGE all { 0, 0 };
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all.cpMax, 5);
    EXPECT_EQ(Selected(0, 5), "abcd");
    POINT picture = PosOf(2);
    POINT after = PosOf(3);
    EXPECT_GT(picture.x, PosOf(0).x);
    EXPECT_EQ(after.x - picture.x, 20);

    // The line is as high as the picture: the next one starts below it.
    Append("\r\nx");
    EXPECT_GE(PosOf(6).y - PosOf(0).y, 30);

    Select(0, 0);
    UpdateWindow(parent.Hwnd());
    pump.Pump();
    POINT screen = picture;
    ClientToScreen(edit, &screen);
    auto shot = Desktop::Get().Snapshot();
    EXPECT_EQ(shot.Row(screen.y + 10)[screen.x + 10] & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(RichEditTest, SelectionFormatChangesOnlyTheRangeAndReportsWhatItShares)
{
    Append("redblack");
    Colour(0, 3, RGB(255, 0, 0));
    CHARFORMATA red = FormatOf(0, 3);
    EXPECT_TRUE(red.dwMask & CFM_COLOR);
    EXPECT_EQ(red.crTextColor, RGB(255, 0, 0));
    EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
    CHARFORMATA black = FormatOf(3, 8);
    EXPECT_TRUE(black.dwEffects & CFE_AUTOCOLOR);
    CHARFORMATA mixed = FormatOf(0, 8);
    EXPECT_FALSE(mixed.dwMask & CFM_COLOR);
    EXPECT_TRUE(mixed.dwMask & CFM_SIZE);

    // Text put in takes the format of the character before it, unless a format was set for
    // the empty selection it goes into.
    Select(3, 3);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(FormatOf(3, 4).crTextColor, RGB(255, 0, 0));
    Colour(9, 9, RGB(0, 0, 255), CFE_BOLD, CFM_COLOR | CFM_BOLD);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("blue"));
    CHARFORMATA blue = FormatOf(9, 13);
    EXPECT_EQ(blue.crTextColor, RGB(0, 0, 255));
    EXPECT_TRUE(blue.dwEffects & CFE_BOLD);
}

TEST_F(RichEditTest, APressOnALinkTellsTheParentWithItsRange)
{
    std::vector<ENLINK> links;
    parent.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == EN_LINK) {
            links.push_back(*reinterpret_cast<ENLINK*>(lParam));
            *handled = true;
            return 1;
        }
        return 0;
    });
    Append("see here now");
    Colour(4, 8, 0, CFE_LINK, CFM_LINK);
    POINT onLink = PosOf(5);
    POINT offLink = PosOf(1);
    LPARAM on = MAKELPARAM(onLink.x + 2, onLink.y + 4);
    LPARAM off = MAKELPARAM(offLink.x + 2, offLink.y + 4);

    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, on);
    EXPECT_TRUE(links.empty()) << "no event mask, no notice";

    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_LINK);
    EXPECT_EQ(SendMessage(edit, EM_GETEVENTMASK, 0, 0), ENM_LINK);
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, on);
    SendMessage(edit, WM_LBUTTONUP, 0, on);
    SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, off);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(links[1].msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(links[0].nmhdr.idFrom, static_cast<UINT_PTR>(kEditId));
    EXPECT_EQ(links[0].chrg.cpMin, 4);
    EXPECT_EQ(links[0].chrg.cpMax, 8);
}

TEST_F(RichEditTest, AddressesBecomeLinksOnlyWhileDetectionIsOn)
{
    Append("go http://a.example/x now ");
    SendMessage(edit, EM_AUTOURLDETECT, TRUE, 0);
    Append("or www.b.example then");
    SendMessage(edit, EM_AUTOURLDETECT, FALSE, 0);
    Append(" https://c.example");
    EXPECT_FALSE(FormatOf(3, 21).dwEffects & CFE_LINK);
    CHARFORMATA www = FormatOf(29, 42);
    EXPECT_TRUE((www.dwMask & CFM_LINK) && (www.dwEffects & CFE_LINK));
    EXPECT_FALSE(FormatOf(42, 47).dwEffects & CFE_LINK);
    EXPECT_FALSE(FormatOf(48, 65).dwEffects & CFE_LINK);

    // A format set over a detected address while detection is on keeps it a link.
    SendMessage(edit, EM_AUTOURLDETECT, TRUE, 0);
    Colour(29, 42, RGB(0, 128, 0), 0, CFM_COLOR | CFM_LINK);
    EXPECT_TRUE(FormatOf(29, 42).dwEffects & CFE_LINK);
}

TEST_F(RichEditTest, ScrollsByLinesAndToTheBottomAndClearsUnlessReadOnly)
{
    for (int i = 0; i < 30; ++i)
        Append("line\r\n");
    EXPECT_EQ(Lines(), 31);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(edit, EM_LINESCROLL, 0, 3);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
    int first = static_cast<int>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(first, 3);
    RECT client;
    GetClientRect(edit, &client);
    POINT last = PosOf(LineStart(30));
    EXPECT_GE(last.y, 0);
    EXPECT_LT(last.y, client.bottom);
    SCROLLINFO info { sizeof info, SIF_ALL, 0, 0, 0, 0, 0 };
    GetScrollInfo(edit, SB_VERT, &info);
    EXPECT_EQ(info.nPos, first);
    EXPECT_EQ(info.nMax, 30);

    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    Select(0, -1);
    SendMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Lines(), 31);
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    SendMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(GetWindowTextLength(edit), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

} // namespace
