// Appending typical chat lines (a name, a coloured text, a face) to a display that already
// holds 1 000 or 10 000 of them, with the scroll to the bottom each append makes: the display
// keeps every line, so an append must cost about the same however long the chat has grown.
#include "framework/RichChatCtrl.h"
#include "platform/base/Paths.h"
#include "platform/mfc/WinApp.h"
#include "tests/support/BmpFile.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ChatDisplay {
public:
    ChatDisplay()
    {
        m_faces.Write("3.bmp", Bmp24(20, 20, [](int x, int y) { return RGB(x * 12, y * 12, 200); }));
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr);
        m_display.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 200), &m_parent, 1005);
        m_display.InitFont();
        m_display.SetMaxTextSize(300);
        m_display.SetLinksEnabled(FALSE);
        m_display.SetFaceDir((PlatformWindowsPath(m_faces.Path()) + "\\").c_str());
    }
    ~ChatDisplay() { m_parent.DestroyWindow(); }
    CRichChatCtrl& Display() { return m_display; }

private:
    ScratchFolder m_faces;
    CWnd m_parent;
    CRichChatCtrl m_display;
};

const char* const kLines[] = {
    " 对手说：<c=8421440>大家好，今天手气不错<z=3>\r\n",
    " <c=255>张三<>进入第5桌 \r\n",
    "【保险箱】<c=255>李四<>存入<c=255>500<>两银子到保险箱, 现有<c=255>1500<>两银子 \r\n",
};

void AppendToAChatOf(benchmark::State& state)
{
    ChatDisplay chat;
    const auto held = static_cast<int>(state.range(0));
    for (int i = 0; i < held; ++i)
        chat.Display().AppendLine(kLines[i % 3]);
    int next = 0;
    for (auto _ : state)
        chat.Display().AppendLine(kLines[next++ % 3]);
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = static_cast<double>(chat.Display().GetLineCount());
}
BENCHMARK(AppendToAChatOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
