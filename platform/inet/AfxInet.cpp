#include "platform/inet/AfxInet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

BOOL CInternetException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || maxLength == 0)
        return FALSE;
    std::snprintf(text, maxLength, "Internet error %lu", static_cast<unsigned long>(m_dwError));
    return TRUE;
}

void AfxThrowInternetException(DWORD_PTR context, DWORD error)
{
    auto* exception = new CInternetException(error ? error : GetLastError());
    exception->m_dwContext = context;
    throw exception;
}

CHttpFile::~CHttpFile()
{
    Close();
}

BOOL CHttpFile::AddRequestHeaders(LPCSTR headers, DWORD modifiers, int length)
{
    return HttpAddRequestHeaders(m_handle, headers, static_cast<DWORD>(length), modifiers);
}

BOOL CHttpFile::SendRequest(LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    if (!HttpSendRequest(m_handle, headers, headersLength, optional, optionalLength))
        AfxThrowInternetException(m_context);
    return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const
{
    DWORD length = sizeof status;
    return HttpQueryInfo(m_handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr);
}

BOOL CHttpFile::ReadString(CString& line)
{
    line.Empty();
    char c;
    DWORD read = 0;
    bool any = false;
    while (InternetReadFile(m_handle, &c, 1, &read) && read == 1) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r')
        line.Delete(line.GetLength() - 1);
    return any;
}

UINT CHttpFile::Read(void* buffer, UINT count)
{
    DWORD read = 0;
    if (!InternetReadFile(m_handle, buffer, count, &read))
        AfxThrowInternetException(m_context);
    return read;
}

void CHttpFile::Close()
{
    if (m_handle)
        InternetCloseHandle(m_handle);
    m_handle = nullptr;
}

CHttpConnection::~CHttpConnection()
{
    Close();
}

CHttpFile* CHttpConnection::OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referrer, DWORD_PTR context,
    LPCSTR* acceptTypes, LPCSTR version, DWORD flags)
{
    HINTERNET request = HttpOpenRequest(m_handle, verb, object, version, referrer, acceptTypes, flags, context);
    if (!request)
        AfxThrowInternetException(context);
    return new CHttpFile(request, context);
}

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCSTR object, LPCSTR referrer, DWORD_PTR context,
    LPCSTR* acceptTypes, LPCSTR version, DWORD flags)
{
    return OpenRequest(verb == HTTP_VERB_POST ? "POST" : "GET", object, referrer, context, acceptTypes, version, flags);
}

void CHttpConnection::Close()
{
    if (m_handle)
        InternetCloseHandle(m_handle);
    m_handle = nullptr;
}

CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context, DWORD accessType, LPCSTR proxyName,
    LPCSTR proxyBypass, DWORD flags)
    : m_context(context)
{
    m_handle = InternetOpen(agent, accessType, proxyName, proxyBypass, flags);
}

CInternetSession::~CInternetSession()
{
    Close();
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password)
{
    return GetHttpConnection(server, 0, port, user, password);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, DWORD flags, INTERNET_PORT port, LPCSTR user,
    LPCSTR password)
{
    HINTERNET connection = InternetConnect(m_handle, server, port, user, password, INTERNET_SERVICE_HTTP, flags,
        m_context);
    if (!connection)
        AfxThrowInternetException(m_context);
    return new CHttpConnection(connection, m_context);
}

CHttpFile* CInternetSession::OpenURL(LPCSTR url, DWORD_PTR context, DWORD flags, LPCSTR headers, DWORD headersLength)
{
    HINTERNET file = InternetOpenUrl(m_handle, url, headers, headers ? headersLength : 0, flags, context);
    if (!file)
        AfxThrowInternetException(context);
    return new CHttpFile(file, context);
}

void CInternetSession::Close()
{
    if (m_handle)
        InternetCloseHandle(m_handle);
    m_handle = nullptr;
}

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port)
{
    serviceType = 0;
    server.Empty();
    object.Empty();
    port = INTERNET_INVALID_PORT_NUMBER;
    if (!url)
        return FALSE;
    CString text(url);
    text.Trim();
    int schemeEnd = text.Find("://");
    if (schemeEnd <= 0)
        return FALSE;
    CString scheme = text.Left(schemeEnd);
    if (scheme.CompareNoCase("http") == 0) {
        serviceType = AFX_INET_SERVICE_HTTP;
        port = INTERNET_DEFAULT_HTTP_PORT;
    } else if (scheme.CompareNoCase("https") == 0) {
        serviceType = AFX_INET_SERVICE_HTTPS;
        port = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        return FALSE;
    }
    CString rest = text.Mid(schemeEnd + 3);
    int slash = rest.FindOneOf("/?");
    CString authority = slash < 0 ? rest : rest.Left(slash);
    object = slash < 0 ? CString("/") : rest.Mid(slash);
    if (object[0] == '?')
        object = "/" + object;
    int at = authority.ReverseFind('@');
    if (at >= 0)
        authority = authority.Mid(at + 1);
    int colon = authority.ReverseFind(':');
    if (colon >= 0) {
        CString digits = authority.Mid(colon + 1);
        if (digits.IsEmpty() || digits.SpanIncluding("0123456789") != digits)
            return FALSE;
        long value = std::strtol(digits, nullptr, 10);
        if (value <= 0 || value > 65535)
            return FALSE;
        port = static_cast<INTERNET_PORT>(value);
        authority = authority.Left(colon);
    }
    server = authority;
    return !server.IsEmpty();
}
