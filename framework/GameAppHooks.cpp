// CGameApp, the hooks half: the money prompts of a table request, the allowance results, and
// opening pages in the browser. UI thread, but for OpenUrlThread.
#include "framework/GameApp.h"

#include "framework/BodyReader.h"
#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/WebAddress.h"
#include "platform/base/Gbk.h"
#include "platform/base/Thread.h"

#include <memory>

using vinq::framework::BodyReader;

namespace {

constexpr int kMoneyPromptSeconds = 10;
constexpr int kOpenUrlWaitSeconds = 15;
// Of the address, the wait box shows no more than its beginning: a signed address's sign
// stays out of sight.
constexpr size_t kOpenUrlShownBytes = 32;

// Asks to move the amount through the safe box; on OK the frame's safe-box pane takes it.
void OfferSafeBoxTransfer(LPCSTR lpszQuestion, int nAmount)
{
    int nCountdown = kMoneyPromptSeconds;
    if (GameMessageBox(lpszQuestion, "确定", "取消", nCountdown, GAME_MSG_STYLE_QUESTION) != IDOK)
        return;
    CGameFrameWnd* frame = GetGameMainFrame();
    if (CSafeBoxPane* pane = frame ? frame->GetSafeBoxPane() : nullptr)
        pane->TransferSafeBoxAmount(nAmount);
}

void AppendAllowanceFailure(LPCSTR lpszError, LPCSTR lpszDefault)
{
    CString line;
    line.Format(" <z=zv系统通知> <c=255>%s\r\n", lpszError && *lpszError ? lpszError : lpszDefault);
    AppendChatLine(line);
}

} // namespace

void CGameApp::OnTooLittleSilver(const BYTE* pReply, int nLength)
{
    BodyReader reply(pReply, nLength);
    const int nCarried = reply.Int(8), nMinimum = reply.Int(12);
    if (!IsSafeBoxTransferAllowed()) {
        GameMessageBoxModeless("客官您的银子不够啦，取点银子再来吧！", "确定", "取消", kMoneyPromptSeconds,
            GAME_MSG_STYLE_INFO);
        return;
    }
    CString question;
    question.Format("本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%d两,是否从保险箱划银？", nMinimum, nCarried,
        nMinimum - nCarried);
    OfferSafeBoxTransfer(question, nMinimum);
}

void CGameApp::OnTooMuchSilver(const BYTE* pReply, int nLength)
{
    BodyReader reply(pReply, nLength);
    const int nCarried = reply.Int(8), nMaximum = reply.Int(12);
    if (!IsSafeBoxTransferAllowed()) {
        GameMessageBoxModeless("客官，您的银子也太多了，快去存起来吧！", "确定", "取消", kMoneyPromptSeconds,
            GAME_MSG_STYLE_INFO);
        return;
    }
    CString question;
    question.Format("本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%d两,是否将银子存入保险箱？", nMaximum, nCarried,
        nCarried - nMaximum);
    OfferSafeBoxTransfer(question, nMaximum);
}

void CGameApp::OnAllowanceConfig(BOOL bResult, LPCSTR lpszError, int, const BYTE*, int)
{
    if (!bResult)
        AppendAllowanceFailure(lpszError, "获取低保活动配置失败!");
}

void CGameApp::OnAllowanceClaimed(BOOL bResult, LPCSTR lpszError, int, int, int nAmount)
{
    if (!bResult) {
        AppendAllowanceFailure(lpszError, "领取银子失败!");
        return;
    }
    CString text;
    text.Format("已赠送银子%d两到%s中!", nAmount, "游戏");
    int nCountdown = kMoneyPromptSeconds;
    GameMessageBox(text, "确定", "取消", nCountdown, GAME_MSG_STYLE_INFO, 0, 0, 1);
}

void CGameApp::OpenUrl(LPCSTR lpszUrl, BOOL bSign)
{
    if (!lpszUrl)
        return;
    CWaitCursor wait;
    CString shown(lpszUrl, static_cast<int>(GbkCutLength(lpszUrl, kOpenUrlShownBytes)));
    CString text;
    text.Format("正在打开%s...", static_cast<LPCSTR>(shown));
    ShowWaitTextFor(text, kOpenUrlWaitSeconds);

    auto job = std::make_unique<UrlOpenJob>();
    job->hMainWnd = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    GbkCopyField(job->szUrl, sizeof job->szUrl, MakeSignedUrl(lpszUrl, bSign));
    HANDLE thread = ::CreateThread(nullptr, 0, OpenUrlThread, job.get(), 0, nullptr);
    if (!thread)
        return;
    job.release();
    ::CloseHandle(thread);
}

DWORD WINAPI CGameApp::OpenUrlThread(LPVOID lpParameter)
{
    std::unique_ptr<UrlOpenJob> job(static_cast<UrlOpenJob*>(lpParameter));
    vinq::framework::OpenInBrowser(job->szUrl);
    if (job->hMainWnd && ::PostMessage(job->hMainWnd, WM_FRAME_URL_OPENED, reinterpret_cast<WPARAM>(job.get()), 0))
        job.release();
    return 0;
}
