// What the chat tests share: a face folder in a scratch platform root, the runs of text and
// pictures a rich edit holds, and a parent window for a display.
#pragma once

#include "framework/RichChatCtrl.h"
#include "platform/mfc/WinApp.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/support/BmpFile.h"

#include <string>
#include <vector>

// One run of a rich edit: characters of one format, or one picture.
struct ChatRun {
    std::string text;
    LONG height { 0 };
    COLORREF colour { 0 };
    DWORD effects { 0 };
    std::string face;
    bool picture { false };
};

inline constexpr DWORD kShownEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK;

inline std::vector<ChatRun> RunsOf(CRichEditCtrl& edit)
{
    edit.SetSel(0, -1);
    CHARRANGE all { 0, 0 };
    edit.GetSel(all);
    std::vector<ChatRun> runs;
    for (LONG i = 0; i < all.cpMax; ++i) {
        edit.SetSel(i, i + 1);
        CHARFORMAT cf {};
        edit.GetSelectionCharFormat(cf);
        CString text = edit.GetSelText();
        ChatRun run { std::string(text), cf.yHeight, (cf.dwEffects & CFE_AUTOCOLOR) ? 0 : cf.crTextColor,
            cf.dwEffects & kShownEffects, cf.szFaceName, text.IsEmpty() != FALSE };
        if (!runs.empty() && !run.picture && !runs.back().picture && runs.back().height == run.height
            && runs.back().colour == run.colour && runs.back().effects == run.effects && runs.back().face == run.face)
            runs.back().text += run.text;
        else
            runs.push_back(run);
    }
    return runs;
}

// A solid 20 x 20 face with a colour of its number, so that a test can tell faces apart.
inline COLORREF FaceColour(int number) { return RGB(number % 256, 40, 200); }

// A platform root with the face folder holding the numbered faces given.
class FaceFolder {
public:
    explicit FaceFolder(std::initializer_list<int> numbers, int width = 20)
    {
        for (int n : numbers)
            Write(n, width);
    }
    void Write(int number, int width = 20) const
    {
        COLORREF colour = FaceColour(number);
        install.Platform().Write("Share/Image/face/" + std::to_string(number) + ".bmp",
            Bmp24(width, 20, [colour](int, int) { return colour; }));
    }
    // The folder as the system names it, ending in a backslash.
    std::string Dir() const { return install.PlatformRoot() + "Share\\Image\\face\\"; }
    std::string DiskPath(const std::string& name) const { return install.Platform() / ("Share/Image/face/" + name); }

    ScratchInstall install;
};

// A visible top-level parent for a control of the test.
class ChatParent : public CWnd {
public:
    ChatParent() { CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 10, 10, 420, 320, nullptr, nullptr); }
    ~ChatParent() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};
