// CGameFrameWnd, the notice half: the room's notice downloaded on a short thread at the
// room's interval, and shown in the chat pane when it came whole and with its tag.
#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/base/Handles.h"
#include "platform/base/Thread.h"
#include "platform/inet/AfxInet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr char kNoticeTag[] = "<notify>";
constexpr size_t kNoticeTagLength = sizeof kNoticeTag - 1;
constexpr UINT kNoticeChunk = 1023;

struct FileCloser {
    void operator()(HANDLE file) const { ::CloseHandle(file); }
};
using UniqueFileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

bool WriteAll(HANDLE file, const char* data, size_t size)
{
    DWORD written = 0;
    return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// The body into the local file, only when it begins with the tag (in any case). True when
// it was written whole.
bool SaveNotice(CHttpFile& body, LPCSTR lpszLocalFile)
{
    UniqueFileHandle file(::CreateFile(lpszLocalFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return false;
    }
    char chunk[kNoticeChunk];
    std::string head;
    // The tag is judged on the body's first bytes, however the reads cut them.
    while (head.size() < kNoticeTagLength) {
        UINT read = body.Read(chunk, kNoticeChunk);
        if (read == 0)
            break;
        head.append(chunk, read);
    }
    if (head.size() < kNoticeTagLength || CString(head.c_str(), kNoticeTagLength).CompareNoCase(kNoticeTag) != 0)
        return false;
    if (!WriteAll(file.get(), head.data(), head.size()))
        return false;
    for (;;) {
        UINT read = body.Read(chunk, kNoticeChunk);
        if (read == 0)
            break;
        if (!WriteAll(file.get(), chunk, read))
            return false;
    }
    return ::SetEndOfFile(file.get()) != FALSE;
}

// The whole local file as a text, which is then deleted; empty when it cannot be read.
CString TakeNoticeText(LPCSTR lpszLocalFile)
{
    CString text;
    UniqueFileHandle file(
        ::CreateFile(lpszLocalFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return text;
    }
    std::string bytes(::GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty() && ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        text = CString(bytes.data(), static_cast<int>(read));
    file.reset();
    ::DeleteFile(lpszLocalFile);
    return text;
}

} // namespace

void ReleaseNoticeJob(NoticeJob* pJob)
{
    if (pJob && pJob->nRefs.fetch_sub(1) == 1)
        delete pJob;
}

void CGameFrameWnd::StartNoticeDownload()
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    auto* job = new NoticeJob;
    job->hFrameWnd = m_hWnd;
    GbkCopyField(job->szBaseUrl, sizeof job->szBaseUrl, app->GetNoticeBaseUrl());
    CString path, file;
    path.Format("/notify/game/%d.txt", app->GetGameId());
    file.Format("%s%d_%d.txt", static_cast<LPCSTR>(app->GetTempDir()), app->GetNoticeFileKey(), app->GetGameId());
    GbkCopyField(job->szPath, sizeof job->szPath, path);
    GbkCopyField(job->szLocalFile, sizeof job->szLocalFile, file);
    m_noticeJobs.push_back(job);
    HANDLE thread = ::CreateThread(nullptr, 0, NoticeDownloadThread, job, 0, nullptr);
    if (!thread) {
        m_noticeJobs.pop_back();
        delete job;
        return;
    }
    ::CloseHandle(thread);
}

DWORD WINAPI CGameFrameWnd::NoticeDownloadThread(LPVOID lpParameter)
{
    auto* job = static_cast<NoticeJob*>(lpParameter);
    CString url;
    url.Format("%s/%s", job->szBaseUrl, job->szPath);
    EnsureHttpPrefix(url);
    try {
        CInternetSession session;
        std::unique_ptr<CHttpFile> body(session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_BINARY));
        if (body && SaveNotice(*body, job->szLocalFile))
            job->bDone = 1;
        if (body)
            body->Close();
        session.Close();
    } catch (CInternetException* e) {
        e->Delete();
    }
    // The frame's reference keeps the job while it can be told; it looks the job up.
    if (::IsWindow(job->hFrameWnd))
        ::PostMessage(job->hFrameWnd, WM_FRAME_NOTICE_READY, reinterpret_cast<WPARAM>(job), 0);
    ReleaseNoticeJob(job);
    return 0;
}

LRESULT CGameFrameWnd::OnNoticeReady(WPARAM wParam, LPARAM)
{
    auto* job = reinterpret_cast<NoticeJob*>(wParam);
    auto found = std::find(m_noticeJobs.begin(), m_noticeJobs.end(), job);
    if (found == m_noticeJobs.end())
        return 0;
    m_noticeJobs.erase(found);
    if (job->bDone && job->nSkip == 0) {
        CString text = TakeNoticeText(job->szLocalFile);
        if (CGameChatView* chat = GetChatView())
            chat->ShowNotice(text);
    }
    ReleaseNoticeJob(job);
    return 0;
}

LRESULT CGameFrameWnd::OnUrlOpened(WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<UrlOpenJob*>(wParam);
    if (CGameApp* app = GetApp())
        app->ShowWaitText(nullptr, FALSE);
    return 0;
}
