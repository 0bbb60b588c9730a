/*
 * Builds the addresses of the sign-in requests and tests the base address they start with.
 * FormatCheckInUrl percent-encodes the user name and the device id, has CheckInKey hash the
 * activity, the user and the time, and fills the layout of the request's type. It inserts the base
 * address and the ip as given; IsCheckInBaseUrl is a separate call.
 */
#include "game/CheckInUrl.h"

#include <cstring>

#include "game/CheckInState.h"
#include "net/Md5.h"
#include "net/NetHelpers.h"

namespace {

constexpr char kCheckInPath[] = "/Checkin/";

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

bool StartsWithIgnoringCase(const CString& text, LPCSTR prefix)
{
    // Only the text is lowered, so the prefix has to be given in lower case.
    CString start = text.Left(static_cast<int>(std::strlen(prefix)));
    start.MakeLower();
    return start == prefix;
}

} // namespace

CString Md5Hex(LPCSTR text)
{
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, reinterpret_cast<const BYTE*>(text), std::strlen(text));
    Md5Final(&context);
    CString hex;
    BytesToHex(context.digest, sizeof context.digest, hex);
    return hex;
}

CString PercentEncode(LPCSTR text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    CString encoded;
    // Bytes are read unsigned so that the shift below gives an index from 0 to 15: 0xC4 becomes
    // "%C4".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsUnreserved(*p)) {
            encoded.AppendChar(static_cast<char>(*p));
            continue;
        }
        encoded.AppendChar('%');
        encoded.AppendChar(kDigits[*p >> 4]);
        encoded.AppendChar(kDigits[*p & 15]);
    }
    return encoded;
}

bool IsCheckInBaseUrl(LPCSTR url)
{
    const CString text(url ? url : "");
    if (!StartsWithIgnoringCase(text, "http://") && !StartsWithIgnoringCase(text, "https://"))
        return false;
    // Unsigned again: as a signed char, a byte from 0x80 up would be negative and be refused as a
    // blank.
    for (const unsigned char c : text.Str())
        if (c <= ' ' || c == 0x7F)
            return false;
    const int pathLength = static_cast<int>(std::strlen(kCheckInPath));
    const int hostStart = text.Find("//") + 2;
    return text.GetLength() > hostStart + pathLength && text.Right(pathLength) == kCheckInPath;
}

CString CheckInKey(int userId, int32_t time)
{
    CString keyText;
    // The zeros are appended as text because the seconds times 1000 would overflow an int. User 7
    // at time 100 gives "89|7|100000".
    keyText.Format("%d|%d|%d000", CHECKIN_ACTIVITY, userId, time);
    return Md5Hex(keyText);
}

CString FormatCheckInUrl(int type, const CheckInUrlValues& values)
{
    const CString name = PercentEncode(values.userName);
    const CString device = PercentEncode(values.deviceId);
    const CString key = CheckInKey(values.userId, values.time);
    CString url;
    // The key covers the user and the time, so both layouts must carry the same values that were
    // hashed.
    if (type == CHECKIN_QUERY)
        url.Format("%sGetCheckInByPeriod?actid=%d&deviceid=%s&ip=%s&Key=%s&IsTrunk=false&time=%d000&UserId=%d&UserName=%s",
            static_cast<LPCSTR>(values.baseUrl), CHECKIN_ACTIVITY, static_cast<LPCSTR>(device),
            static_cast<LPCSTR>(values.ip), static_cast<LPCSTR>(key), values.time, values.userId,
            static_cast<LPCSTR>(name));
    else
        url.Format("%saddcheckin?actid=%d&userid=%d&username=%s&deviceid=%s&ip=%s&time=%d000&key=%s",
            static_cast<LPCSTR>(values.baseUrl), CHECKIN_ACTIVITY, values.userId, static_cast<LPCSTR>(name),
            static_cast<LPCSTR>(device), static_cast<LPCSTR>(values.ip), values.time, static_cast<LPCSTR>(key));
    return url;
}
