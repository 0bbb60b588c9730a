#include "framework/WebAddress.h"

#include "net/HallEnvelope.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/user/WinUser.h"

#include <cstring>
#include <strings.h>

CString AppendQuery(LPCSTR lpszUrl, LPCSTR lpszParameters)
{
    CString address(lpszUrl);
    if (!lpszParameters || !*lpszParameters)
        return address;
    CString fragment;
    int hash = address.Find('#');
    if (hash >= 0) {
        fragment = address.Mid(hash);
        address = address.Left(hash);
    }
    address += address.Find('?') < 0 ? "?" : "&";
    address += lpszParameters;
    return address + fragment;
}

namespace vinq::framework {

namespace {

bool HasPrefix(LPCSTR text, LPCSTR prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsHostByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(".-_:[]", c);
}

} // namespace

CString AddressHost(LPCSTR lpszUrl, HostScheme scheme)
{
    if (!lpszUrl)
        return CString();
    LPCSTR rest = lpszUrl;
    if (HasPrefix(rest, "http://"))
        rest += 7;
    else if (scheme == HostScheme::Web && HasPrefix(rest, "https://"))
        rest += 8;
    else if (scheme == HostScheme::Web)
        return CString();
    CString host(rest, static_cast<int>(std::strcspn(rest, "/?#\\")));
    int at = host.ReverseFind('@');
    if (at >= 0)
        host = host.Mid(at + 1);
    for (int i = 0; i < host.GetLength(); ++i)
        if (!IsHostByte(static_cast<unsigned char>(host[i])))
            return CString();
    return host.MakeLower();
}

BOOL IsHostInWhitelist(const CString& host, const CStringList& whitelist)
{
    if (host.IsEmpty())
        return FALSE;
    CString candidates[3] = { host };
    int count = 1;
    int firstDot = host.Find('.');
    if (firstDot >= 0) {
        candidates[count++] = host.Mid(firstDot + 1);
        int lastDot = host.ReverseFind('.');
        int secondLast = host.Left(lastDot).ReverseFind('.');
        if (secondLast >= 0)
            candidates[count++] = host.Mid(secondLast + 1);
    }
    for (POSITION pos = whitelist.GetHeadPosition(); pos;) {
        const CString& entry = whitelist.GetNext(pos);
        for (int i = 0; i < count; ++i)
            if (entry == candidates[i])
                return TRUE;
    }
    return FALSE;
}

int LoadWhitelist(LPCSTR lpszPath, CStringList& whitelist)
{
    HANDLE file = CreateFile(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    BYTE record[vinq::net::kWhitelistRecordSize];
    DWORD read = 0;
    while (ReadFile(file, record, sizeof record, &read, nullptr) && read == sizeof record) {
        CString host(vinq::net::DecodeWhitelistRecord(record));
        whitelist.AddTail(host.MakeLower());
        ++count;
    }
    CloseHandle(file);
    return count;
}

namespace {

BOOL WhitelistAllows(const CString& host, LPCSTR lpszWhitelistPath)
{
    CStringList whitelist;
    return !host.IsEmpty() && LoadWhitelist(lpszWhitelistPath, whitelist) > 0 && IsHostInWhitelist(host, whitelist);
}

} // namespace

BOOL IsHostAllowed(LPCSTR lpszUrl, LPCSTR lpszWhitelistPath)
{
    // Page code is never run, before the whitelist is read or after.
    if (!lpszUrl || HasPrefix(lpszUrl, "javascript:"))
        return FALSE;
    return WhitelistAllows(AddressHost(lpszUrl, HostScheme::HttpOptional), lpszWhitelistPath);
}

BOOL IsSignableAddress(LPCSTR lpszUrl, LPCSTR lpszWhitelistPath)
{
    return WhitelistAllows(AddressHost(lpszUrl, HostScheme::Web), lpszWhitelistPath);
}

BOOL OpenInBrowser(LPCSTR lpszUrl)
{
    return HandleToId(ShellExecute(nullptr, "open", lpszUrl, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

BOOL ShowFileInFolder(LPCSTR lpszPath)
{
    if (!lpszPath)
        return FALSE;
    CString parameters;
    parameters.Format("/select,\"%s\"", lpszPath);
    return HandleToId(ShellExecute(nullptr, "open", "Explorer.exe", parameters, nullptr, SW_SHOWNORMAL)) > 32;
}

} // namespace vinq::framework
