// The sign-in service's request addresses: the values in the order the service expects, the
// MD5 key over the activity, the user and the time, and the checks on the base address.
// Pure functions; any thread.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"

// The INI section and key of the service's base address.
inline constexpr char CHECKIN_SECTION[] = "CHECKIN";
inline constexpr char CHECKIN_BASE_KEY[] = "BaseUrl";

struct CheckInUrlValues {
    CString baseUrl;
    int userId { 0 };
    // GBK bytes, encoded here.
    CString userName;
    CString deviceId;
    CString ip;
    // Seconds since 1970; the address carries them with "000" appended.
    int32_t time { 0 };
};

// 32 lower-case hexadecimal digits of the text's MD5.
CString Md5Hex(LPCSTR text);
// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
CString PercentEncode(LPCSTR text);
// An http or https address whose path ends in "/Checkin/", with no blank or control byte.
bool IsCheckInBaseUrl(LPCSTR url);
// The key of a request: Md5Hex of "89|<user id>|<time>000".
CString CheckInKey(int userId, int32_t time);
// The query's (CHECKIN_QUERY) or the sign-in's (CHECKIN_SIGN) address.
CString FormatCheckInUrl(int type, const CheckInUrlValues& values);
