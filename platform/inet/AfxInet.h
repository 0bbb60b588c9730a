// MFC's WinInet classes over the WinInet subset: a session, an HTTP connection and an HTTP
// file, and the URL splitter. Failures throw a CInternetException* as MFC does; the catcher
// calls Delete(). One thread uses one object.
#pragma once

#include "platform/base/CString.h"
#include "platform/inet/WinInet.h"

#define AFX_INET_SERVICE_HTTP 3
#define AFX_INET_SERVICE_HTTPS 4107

#define HTTP_VERB_POST 0
#define HTTP_VERB_GET 1

class CInternetException {
public:
    explicit CInternetException(DWORD error) : m_dwError(error) { }
    virtual ~CInternetException() = default;
    void Delete() { delete this; }
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const;

    DWORD m_dwError;
    DWORD_PTR m_dwContext { 1 };
};

// Throws a new CInternetException for error (GetLastError() when 0).
[[noreturn]] void AfxThrowInternetException(DWORD_PTR context, DWORD error = 0);

class CHttpFile {
public:
    virtual ~CHttpFile();
    BOOL AddRequestHeaders(LPCSTR headers, DWORD modifiers = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int length = -1);
    BOOL SendRequest(LPCSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
        DWORD optionalLength = 0);
    BOOL QueryInfoStatusCode(DWORD& status) const;
    // One line without its line end; false at the end of the reply.
    BOOL ReadString(CString& line);
    UINT Read(void* buffer, UINT count);
    void Close();

private:
    friend class CHttpConnection;
    friend class CInternetSession;
    CHttpFile(HINTERNET handle, DWORD_PTR context) : m_handle(handle), m_context(context) { }

    HINTERNET m_handle;
    DWORD_PTR m_context;
};

class CHttpConnection {
public:
    virtual ~CHttpConnection();
    CHttpFile* OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referrer = nullptr, DWORD_PTR context = 1,
        LPCSTR* acceptTypes = nullptr, LPCSTR version = nullptr, DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int verb, LPCSTR object, LPCSTR referrer = nullptr, DWORD_PTR context = 1,
        LPCSTR* acceptTypes = nullptr, LPCSTR version = nullptr, DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
    void Close();

private:
    friend class CInternetSession;
    CHttpConnection(HINTERNET handle, DWORD_PTR context) : m_handle(handle), m_context(context) { }

    HINTERNET m_handle;
    DWORD_PTR m_context;
};

class CInternetSession {
public:
    explicit CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1,
        DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, LPCSTR proxyName = nullptr, LPCSTR proxyBypass = nullptr,
        DWORD flags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    CHttpConnection* GetHttpConnection(LPCSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
        LPCSTR user = nullptr, LPCSTR password = nullptr);
    CHttpConnection* GetHttpConnection(LPCSTR server, DWORD flags, INTERNET_PORT port, LPCSTR user = nullptr,
        LPCSTR password = nullptr);
    // A GET of the URL, carried out at once; the caller deletes the file.
    CHttpFile* OpenURL(LPCSTR url, DWORD_PTR context = 1, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
        LPCSTR headers = nullptr, DWORD headersLength = static_cast<DWORD>(-1));
    void Close();

private:
    HINTERNET m_handle { nullptr };
    DWORD_PTR m_context;
};

// Splits an http or https URL; false for any other.
BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);
