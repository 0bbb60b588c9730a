// The table scene's calls into the panes around it: the screenshot's chat line and the
// advert pane's scores.
#include "game/TableScene.h"

#include "framework/GameChatView.h"
#include "game/AdvertView2.h"
#include "game/CardApp.h"
#include "game/MainFrame.h"
#include "game/ScreenJpeg.h"
#include "framework/GameMessages.h"
#include "platform/base/Clock.h"
#include "platform/mfc/WinApp.h"

void TableScene::SaveScreenshot()
{
    CCardApp* app = GetCardApp();
    if (!app)
        return;
    SYSTEMTIME now {};
    GetLocalTime(&now);
    // The set-up makes "temp\"; a missing folder is reported by the writer's box.
    CString path = app->GetExeDir() + "temp\\" + vinq::game::ScreenshotFileName(app->GetAppName(), app->GetUserId(), now);
    if (!SaveScreenJpeg(path, 75))
        return;
    CString line;
    line.Format("<c=255>[系统]：<c=%d>游戏截图已保存到%s\r\n", 0xFF0000, static_cast<LPCSTR>(path));
    AppendChatLine(line);
}

void TableScene::NotifyMainWnd()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CAdvertView2* pane = frame ? frame->GetScoreView() : nullptr;
    if (!pane || !pane->GetSafeHwnd())
        return;
    const StartInfo& info = GetTableBlock()->info;
    pane->SetScores(info.nLastScores, info.nTotalScores);
    pane->PostMessage(WM_PANE_ENTER_GAME);
}

void TableScene::ToggleMemberShop()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->ToggleMemberShop();
}
