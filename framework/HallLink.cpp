#include "framework/HallLink.h"

#include "platform/base/Gbk.h"
#include "platform/base/Process.h"
#include "platform/base/Sync.h"

#include <cstring>
#include <vector>

namespace vinq::framework {

CHallSignRequests::~CHallSignRequests()
{
    for (auto& [token, request] : m_requests)
        CloseHandle(request.hEvent);
}

uint32_t CHallSignRequests::Begin(int nUserId, HANDLE* phEvent)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t token = m_nextToken++;
    if (m_nextToken == 0)
        m_nextToken = 1;
    HallSignRequest& request = m_requests[token];
    request.nUserId = nUserId;
    request.hEvent = event;
    *phEvent = event;
    return token;
}

bool CHallSignRequests::Answer(uint32_t dwToken, int nUserId, const char* pszSign, size_t nSignBytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_requests.find(dwToken);
    if (found == m_requests.end() || found->second.nUserId != nUserId)
        return false;
    HallSignRequest& request = found->second;
    std::string sign(pszSign, strnlen(pszSign, nSignBytes));
    GbkCopyField(request.szSign, sizeof request.szSign, sign.c_str());
    SetEvent(request.hEvent);
    return true;
}

CString CHallSignRequests::Finish(uint32_t dwToken)
{
    HallSignRequest request;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_requests.find(dwToken);
        if (found == m_requests.end())
            return CString();
        request = found->second;
        m_requests.erase(found);
    }
    // Out of the map, no answer can reach the event any more.
    CloseHandle(request.hEvent);
    return request.szSign;
}

namespace {

std::mutex& StarterLock()
{
    static std::mutex lock;
    return lock;
}

ProcessStarter& Starter()
{
    static ProcessStarter* starter = new ProcessStarter;
    return *starter;
}

BOOL CreateProcessStarter(const ProcessStart& start)
{
    std::vector<char> commandLine(start.commandLine.begin(), start.commandLine.end());
    commandLine.push_back('\0');
    STARTUPINFO startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(start.nShowCmd);
    PROCESS_INFORMATION info {};
    if (!CreateProcess(start.application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &info))
        return FALSE;
    CloseHandle(info.hProcess);
    return TRUE;
}

} // namespace

void SetProcessStarter(ProcessStarter starter)
{
    std::lock_guard<std::mutex> lock(StarterLock());
    Starter() = std::move(starter);
}

BOOL StartProcess(const ProcessStart& start)
{
    ProcessStarter starter;
    {
        std::lock_guard<std::mutex> lock(StarterLock());
        starter = Starter();
    }
    return starter ? starter(start) : CreateProcessStarter(start);
}

} // namespace vinq::framework
