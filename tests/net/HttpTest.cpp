/*
 * Runs requests against a loopback server that plays back a canned reply, then compares both the
 * text or error the caller gets and the request bytes the server recorded. The first tests go
 * through the one-call post, the later ones through the session and file classes, the raw handle
 * functions and the URL parser. Failures are provoked with a port that refuses connections,
 * unsupported schemes and a session closed while another thread is sending.
 */
#include "net/HttpPost.h"
#include "platform/inet/AfxInet.h"

#include "tests/support/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

TEST(HttpPost, SendsTheRequestAsTheServerExpects)
{
    // The body is 8 + 1 + 6 = 15 bytes, with a bare LF inside and no line end after its last line.
    // The expected text has CR LF after both lines, so the post rebuilds line ends and does not
    // copy the body byte for byte.
    LoopbackHttp server("HTTP/1.1 200 OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\nline one\nline 2");
    CHttpPost post;
    CString reply = post.Post(server.Url("/sign/in.php?user=7&key=ab").c_str());
    EXPECT_EQ(reply, "line one\r\nline 2\r\n");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    // A backward search that starts at position 0 can match only there, so this tests the prefix
    // of the request.
    EXPECT_EQ(request.rfind("POST /sign/in.php?user=7&key=ab HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Type:   application/x-www-form-urlencoded\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAccept:   */*\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
    EXPECT_NE(request.find("\r\nContent-Length: 1\r\n"), std::string::npos) << request;
    // The explicit length 5 keeps the NUL in the expected string; built from the literal alone it
    // would stop after the empty line.
    EXPECT_EQ(request.substr(request.size() - 5), std::string("\r\n\r\n\0", 5)) << "the body is one NUL byte";
}

TEST(HttpPost, RefusedConnectionGivesAnEmptyText)
{
    // A refused connection and an unsupported scheme look the same to the caller: an empty text,
    // with no exception reaching the test.
    CHttpPost post;
    std::string url = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x";
    EXPECT_EQ(post.Post(url.c_str()), "");
    EXPECT_EQ(post.Post("ftp://127.0.0.1/x"), "");
}

TEST(HttpPost, ChunkedReplyIsJoined)
{
    // The chunks carry "ab\nc" (4 bytes) and "d\r\n" (3 bytes). The line "cd" is split between
    // them and must come out whole, and both a bare LF and a CR LF end up as one CR LF.
    LoopbackHttp server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab\nc\r\n3\r\nd\r\n\r\n0\r\n\r\n");
    CHttpPost post;
    EXPECT_EQ(post.Post(server.Url("/").c_str()), "ab\r\ncd\r\n");
}

namespace {

std::string ReadAll(CHttpFile& file, UINT chunk)
{
    std::string body;
    std::vector<char> buffer(chunk);
    // Read returns the number of bytes it delivered and 0 at the end. Appending by that count
    // keeps NUL bytes and short reads intact.
    while (UINT n = file.Read(buffer.data(), chunk))
        body.append(buffer.data(), n);
    return body;
}

} // namespace

TEST(InternetSession, OpenUrlReadsTheBodyInChunks)
{
    std::string body(5000, 'x');
    // A NUL in the middle shows that the body is handled by length and not as a C string.
    body[1234] = '\0';
    LoopbackHttp sized("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body);
    CInternetSession session;
    std::unique_ptr<CHttpFile> file(session.OpenURL(sized.Url("/notice.txt").c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY));
    // 1023 does not divide 5000: four full reads give 4092 bytes and leave 908, so a partly filled
    // last read is covered too.
    EXPECT_EQ(ReadAll(*file, 1023), body);
    file->Close();
    EXPECT_EQ(sized.Requests().at(0).rfind("GET /notice.txt HTTP/1.1\r\n", 0), 0u);

    // Reads of 4 bytes do not line up with the chunks of 5 and 6 bytes, so the reader must carry
    // on across a chunk border.
    LoopbackHttp chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    std::unique_ptr<CHttpFile> second(session.OpenURL(chunked.Url("/").c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY));
    EXPECT_EQ(ReadAll(*second, 4), "hello world");
}

TEST(InternetSession, RefusedConnectionThrowsTheInternetException)
{
    CInternetSession session;
    std::string url = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/";
    DWORD error = 0;
    try {
        std::unique_ptr<CHttpFile> file(session.OpenURL(url.c_str()));
        ADD_FAILURE() << "no exception";
    } catch (CInternetException* exception) {
        // The exception arrives by pointer and the catcher owns it, so the code is copied out
        // before Delete releases the object.
        error = exception->m_dwError;
        exception->Delete();
    }
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
}

// Closing the session from another thread stops a request it carries out at that moment, as
// the system does; the request's own handle is closed as usual afterwards.
TEST(InternetSession, ClosingTheSessionCancelsTheRequestInProgress)
{
    LoopbackHttp server("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx");
    server.StallPath("/held");
    HINTERNET session = InternetOpen("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnect(
        session, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequest(connection, "GET", "/held", nullptr, nullptr, nullptr, 0, 0);
    // This is the last ASSERT before the thread starts. From there to the join only EXPECT is
    // used, because leaving the test with a joinable std::thread would terminate the program.
    ASSERT_NE(request, nullptr);
    BOOL sent = TRUE;
    DWORD error = 0;
    std::thread sender([&] {
        sent = HttpSendRequest(request, nullptr, 0, nullptr, 0);
        // The last error is kept per thread, so it has to be read here, right after the call, and
        // not by the main thread. Both results are read only after the join.
        error = GetLastError();
    });
    // Waits on the real clock, at most 10 s.
    auto waitFor = [](auto done) {
        for (int i = 0; i < 5000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    // The session may be closed only once the server has the request; an earlier close could come
    // before the send and would test a different case.
    EXPECT_TRUE(waitFor([&] { return !server.Requests().empty(); }));
    EXPECT_TRUE(InternetCloseHandle(session));
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    // The server must see the connection drop, which shows that the cancel reached the network and
    // did not just release the waiting caller.
    EXPECT_TRUE(waitFor([&] { return server.HangUps() == 1; }));
    EXPECT_FALSE(HttpSendRequest(request, nullptr, 0, nullptr, 0)) << "nothing is sent through a closed session";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    // The session was closed above, so closing its handle a second time reports failure.
    EXPECT_FALSE(InternetCloseHandle(session));
}

TEST(InternetSession, ParseUrl)
{
    DWORD service;
    CString server, object;
    INTERNET_PORT port;
    ASSERT_TRUE(AfxParseURL("http://web.example:8080/a/b.php?x=1", service, server, object, port));
    EXPECT_EQ(service, static_cast<DWORD>(AFX_INET_SERVICE_HTTP));
    EXPECT_EQ(server, "web.example");
    EXPECT_EQ(object, "/a/b.php?x=1");
    EXPECT_EQ(port, 8080);
    // Without a port or path the parser fills in the default port of the scheme and "/" as the
    // object.
    ASSERT_TRUE(AfxParseURL("https://secure.example", service, server, object, port));
    EXPECT_EQ(service, static_cast<DWORD>(AFX_INET_SERVICE_HTTPS));
    EXPECT_EQ(object, "/");
    EXPECT_EQ(port, 443);
    EXPECT_FALSE(AfxParseURL("ftp://x/y", service, server, object, port));
    // 99999 does not fit the 16 bits of a port number (65535 at most), so the address is refused
    // instead of being cut down.
    EXPECT_FALSE(AfxParseURL("http://x:99999/", service, server, object, port));
}
