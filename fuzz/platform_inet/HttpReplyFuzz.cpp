// The reading of an HTTP reply: the bytes a web server answers, as libcurl takes them in and
// our calls read them out: the status as a number and as text, the pieces of
// InternetReadFile, and the lines of CHttpFile::ReadString. Every read stays inside the reply.
#include "platform/inet/AfxInet.h"
#include "platform/inet/WinInet.h"
#include "tests/support/LoopbackHttp.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Status and body through the WinInet calls, the body in pieces of an odd size.
void ReadThroughWinInet(int port, size_t replySize)
{
    HINTERNET session = InternetOpen("fuzz", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnect(session, "127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
        INTERNET_SERVICE_HTTP, 0, 1);
    HINTERNET request = HttpOpenRequest(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 1);
    if (HttpSendRequest(request, nullptr, 0, nullptr, 0)) {
        DWORD status = 0;
        DWORD length = sizeof status;
        Require(HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
        char text[4];
        length = sizeof text;
        if (HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr))
            Require(length < sizeof text && text[length] == '\0');
        size_t total = 0;
        char piece[7];
        DWORD read = 0;
        while (InternetReadFile(request, piece, sizeof piece, &read) && read) {
            Require(read <= sizeof piece);
            total += read;
        }
        Require(total <= replySize);
    }
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

// The lines of the body through the MFC classes.
void ReadThroughAfxInet(const std::string& url, size_t replySize)
{
    CInternetSession session("fuzz");
    try {
        std::unique_ptr<CHttpFile> file(session.OpenURL(url.c_str()));
        DWORD status = 0;
        Require(file->QueryInfoStatusCode(status));
        size_t total = 0;
        CString line;
        while (file->ReadString(line))
            total += static_cast<size_t>(line.GetLength()) + 1;
        Require(total <= replySize + 1);
    } catch (CInternetException* error) {
        error->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LoopbackHttp* server = new LoopbackHttp("");
    server->SetReply(std::string(reinterpret_cast<const char*>(data), size));
    ReadThroughWinInet(server->Port(), size);
    ReadThroughAfxInet(server->Url("/"), size);
    return 0;
}
