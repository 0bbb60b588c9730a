#include "tests/framework/ChatTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

using vinq::user::MessagePump;

namespace {

class ChatDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 200),
            &parent, 1005));
        display.InitFont();
        display.SetFaceDir(faces.Dir().c_str());
        display.SetMaxTextSize(300);
        display.SetLinksEnabled(FALSE);
    }

    FaceFolder faces { 0, 12, 123 };
    ChatParent parent;
    CRichChatCtrl display;
};

ChatRun Text(const char* text, LONG height = 180, COLORREF colour = 0, DWORD effects = 0, const char* face = "宋体")
{
    return ChatRun { text, height, colour, effects, face, false };
}
ChatRun Picture() { return ChatRun { "", 0, 0, 0, "", true }; }

struct MarkupCase {
    const char* name;
    const char* line;
    int maxTextSize;
    BOOL links;
    std::vector<ChatRun> runs;
};

TEST_F(ChatDisplayTest, MarkupGivesTheSegmentsTheirFormats)
{
    const MarkupCase cases[] = {
        { "colour then reset", "<c=255>red<>black", 300, FALSE, { Text("red", 180, 255), Text("black") } },
        { "a '<' without '>' stays", "a<b", 300, FALSE, { Text("a<b") } },
        { "size capped in the pane", "<s=5000>big", 300, FALSE, { Text("big", 300) } },
        { "size capped in the notice", "<s=5000>big", 3000, FALSE, { Text("big", 3000) } },
        { "s= after another letter", "<xs=400>x", 300, FALSE, { Text("x") } },
        { "only the first s= counts", "<fs=1,s=200>y", 300, FALSE, { Text("y") } },
        { "face and colour", "<f=Arial,c=255>a", 300, FALSE, { Text("a", 180, 255, 0, "Arial") } },
        { "effects", "<e=bu>a", 300, FALSE, { Text("a", 180, 0, CFE_BOLD | CFE_UNDERLINE) } },
        { "a link while links are on", "<l=target,e=l>go", 300, TRUE, { Text("go", 180, 0, CFE_LINK) } },
        { "no link while they are off", "<l=target,e=l>go", 300, FALSE, { Text("go") } },
        { "a face before its text", "<z=12>x", 300, FALSE, { Picture(), Text("x") } },
        { "three digits of a face", "<z=1234>x", 300, FALSE, { Picture(), Text("x") } },
        { "no digits: face 0", "<z=zv系统通知> y", 300, FALSE, { Picture(), Text(" y") } },
        { "a missing face is skipped", "<z=77>rest", 300, FALSE, { Text("rest") } },
        { "a colour past 24 bits", "<c=99999999999999999999>a", 300, FALSE, { Text("a", 180, 0xFFFFFF) } },
        { "a size past an int", "<s=99999999999999999999>a", 300, FALSE, { Text("a", 300) } },
        { "no number", "<s=x,c=y>a", 300, FALSE, { Text("a", 0) } },
        { "a tag without attributes resets", "<c=255>r<notify>n", 300, FALSE, { Text("r", 180, 255), Text("n") } },
        // The trail byte of a character never starts a name: the first s= is the second.
        { "a name inside a character", "<e=\x81s=9,s=200>a", 300, FALSE, { Text("a", 200) } },
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessage(display.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        display.SetMaxTextSize(c.maxTextSize);
        display.SetLinksEnabled(c.links);
        display.AppendLine(c.line);
        std::vector<ChatRun> runs = RunsOf(display);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].picture, c.runs[i].picture) << i;
            if (c.runs[i].picture)
                continue;
            EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
            EXPECT_EQ(runs[i].height, c.runs[i].height) << i;
            EXPECT_EQ(runs[i].colour, c.runs[i].colour) << i;
            EXPECT_EQ(runs[i].effects, c.runs[i].effects) << i;
            EXPECT_EQ(runs[i].face, c.runs[i].face) << i;
        }
    }
}

TEST_F(ChatDisplayTest, FacesAreTheirOwnFilesByNumber)
{
    display.AppendLine("a<z=12>b<z=1234>c<z=zv系统通知>d");
    // a, face 12, b, face 123, c, face 0, d: each picture where its tag stood.
    std::vector<ChatRun> runs = RunsOf(display);
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_TRUE(runs[1].picture && runs[3].picture && runs[5].picture);
    parent.UpdateWindow();
    display.UpdateWindow();
    MessagePump().Pump();
    // The pictures are drawn where the control places them, each in its own colour.
    auto shot = vinq::display::Desktop::Get().Snapshot();
    const int numbers[] = { 12, 123, 0 };
    const LONG positions[] = { 1, 3, 5 };
    for (int i = 0; i < 3; ++i) {
        CPoint at = display.GetCharPos(positions[i]);
        display.ClientToScreen(&at);
        COLORREF expected = FaceColour(numbers[i]);
        uint32_t pixel = shot.Row(at.y + 10)[at.x + 10] & 0xFFFFFF;
        EXPECT_EQ(pixel, (static_cast<uint32_t>(GetRValue(expected)) << 16) | (GetGValue(expected) << 8) | GetBValue(expected))
            << numbers[i];
    }
}

TEST_F(ChatDisplayTest, TheLinkMapKeepsTheLaterTargetAndOnlyLinksShownAsLinks)
{
    int bSigned = 7;
    display.AppendLine("<l=plain,e=l>off\r\n");
    EXPECT_TRUE(display.FindLink("off", &bSigned).IsEmpty());
    EXPECT_EQ(bSigned, 7) << "the flag stays for a text that is no link";
    display.SetLinksEnabled(TRUE);
    display.AppendLine("<l=http://one.example/,e=l>same\r\n");
    display.AppendLine("<l=http://two.example/,e=lp>same\r\n");
    EXPECT_STREQ(display.FindLink("same", &bSigned), "http://two.example/");
    EXPECT_EQ(bSigned, 1);
}

TEST_F(ChatDisplayTest, AppendingScrollsToTheBottom)
{
    for (int i = 0; i < 40; ++i)
        display.AppendLine(" <c=255>某人<>说：你好\r\n");
    EXPECT_GT(display.GetFirstVisibleLine(), 0);
    CRect client;
    display.GetClientRect(&client);
    CPoint last = display.GetCharPos(display.LineIndex(display.GetLineCount() - 2));
    EXPECT_GE(last.y, 0);
    EXPECT_LT(last.y, client.bottom);
}

} // namespace
