// Web addresses as the client signs, checks and opens them: the query a signature joins, the
// host an address names, the advert whitelist and its host check (shared by the signed
// addresses and the web view), and the one opener of pages in the user's browser. Any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Collections.h"

// The address with the parameters joined to its query ("?" when it has none, else "&"),
// before its '#fragment'; with empty parameters the address unchanged.
CString AppendQuery(LPCSTR lpszUrl, LPCSTR lpszParameters);

namespace vinq::framework {

// How an address must name its host.
enum class HostScheme {
    HttpOptional, // the web view's check: "http://" is dropped when it is there
    Web,          // the signature's: "http://" or "https://" first
};
// The host with its port as written, in lower case: the user part up to '@' dropped, ended at
// '/', '?', '#' or '\'. Empty when there is none, or when it holds a byte no host name has (a
// percent escape among them, so an encoded separator never reaches the check).
CString AddressHost(LPCSTR lpszUrl, HostScheme scheme);
// The host is allowed when the list holds it, the part after its first '.', or its last two
// labels.
BOOL IsHostInWhitelist(const CString& host, const CStringList& whitelist);
// The hosts of the whitelist file (64-byte enciphered records, read anew on every call), in
// lower case; the number of entries, 0 when the file cannot be read.
int LoadWhitelist(LPCSTR lpszPath, CStringList& whitelist);
// The web view's host check: an empty or missing whitelist, another scheme than http and a
// javascript: address are refused.
BOOL IsHostAllowed(LPCSTR lpszUrl, LPCSTR lpszWhitelistPath);
// An http or https address whose host the whitelist allows: only these are signed.
BOOL IsSignableAddress(LPCSTR lpszUrl, LPCSTR lpszWhitelistPath);
// Opens the page in the user's browser (ShellExecute's "open"; only web addresses are opened).
BOOL OpenInBrowser(LPCSTR lpszUrl);
// Opens the file manager on the folder of an existing local file (Explorer's "/select,").
BOOL ShowFileInFolder(LPCSTR lpszPath);

} // namespace vinq::framework
