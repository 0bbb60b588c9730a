/*
 * Post takes the URL apart, then opens a session, a connection and a request on it, sends
 * m_strBody and gathers the reply line by line. A failure thrown on the way drops whatever had
 * been gathered.
 */
#include "net/HttpPost.h"

#include "platform/inet/AfxInet.h"

#include <memory>
#include <new>

CString CHttpPost::Post(LPCSTR url)
{
    CString reply;
    try {
        CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT port = 0;
        if (!AfxParseURL(url, service, server, object, port))
            return CString();
        const DWORD secure = service == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0;
        // Declared after the session and before the file, so that an exception destroys them in
        // the reverse order: file, connection, session.
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server, secure, port, nullptr, nullptr));
        std::unique_ptr<CHttpFile> file(connection->OpenRequest(HTTP_VERB_POST, object, nullptr, 1, nullptr,
            "HTTP/1.1", INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | secure));
        file->AddRequestHeaders("Content-Type:   application/x-www-form-urlencoded", HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        file->AddRequestHeaders("Accept:   */*", HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        file->SendRequest(nullptr, 0, const_cast<char*>(m_strBody.GetString()), m_strBody.GetLength() + 1);
        DWORD status = 0;
        file->QueryInfoStatusCode(status);
        CString line;
        // ReadString gives the line without its end, so CR LF is put back here.
        while (file->ReadString(line))
            reply += line + "\r\n";
        file->Close();
        connection->Close();
        session.Close();
    } catch (CInternetException* exception) {
        // MFC exceptions are thrown by pointer, and the handler must free them with Delete.
        exception->Delete();
        return CString();
    } catch (const std::bad_alloc&) {
        return CString();
    }
    return reply;
}
