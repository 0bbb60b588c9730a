/*
 * Converts, cuts and copies short texts, and answers a few lookups on numbers and addresses. The
 * functions don't call each other and share no changing state, so they can be used in any order.
 * TrimBlanks and SplitFields write into the caller's buffer, which must therefore be writable, and
 * the split fields are pointers into it that live only as long as it does. NewTextCopy instead
 * hands over a buffer the receiver must free with delete[].
 */
#include "framework/GameHelpers.h"

#include "net/SocketHelpers.h"
#include "platform/base/CRuntime.h"
#include "platform/base/Gbk.h"

#include <cstring>

char* TrimBlanks(char* text)
{
    if (!text)
        return text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    size_t lead = std::strspn(text, " ");
    // The regions may overlap, hence memmove; the extra byte carries the terminator. For "  ab "
    // the end cut leaves length 4 and lead is 2, so 3 bytes move. A text of blanks alone is
    // already empty here.
    std::memmove(text, text + lead, length - lead + 1);
    return text;
}

int SplitFields(char* text, char** fields, int maxFields, char** rest)
{
    for (int i = 0; i < maxFields; ++i)
        fields[i] = nullptr;
    *rest = nullptr;
    if (!text)
        return 0;
    int count = 0;
    char* field = text;
    // With maxFields 2, "a|b|c" gives "a", "b" and rest "c", while "a|b" returns inside the loop
    // and leaves rest null. "a|b|" gives an empty rest, not a null one.
    while (count < maxFields) {
        fields[count++] = field;
        char* bar = std::strchr(field, '|');
        if (!bar)
            return count;
        *bar = '\0';
        field = bar + 1;
    }
    *rest = field;
    return count;
}

void GetWealthTitle(int nSilver, CString& title)
{
    // The first title whose lower bound the amount reaches; the bounds are 100 x 2^k.
    static const char* const kTitles[] = { "世界首富", "超级大富豪", "超级富豪", "大富豪", "富豪", "董事长",
        "副董事长", "董事", "总裁", "副总裁", "总经理", "副总经理", "经理", "副经理", "主管", "副主管", "正式工",
        "合同工", "临时工" };
    constexpr int kTitleCount = sizeof kTitles / sizeof kTitles[0];
    if (nSilver < 0) {
        title = "负债";
        return;
    }
    for (int i = 0; i < kTitleCount; ++i) {
        // The bounds fall from 100 << 18 = 26214400 to 100, so the order of the table is the
        // ranking. 250 misses 400 but reaches 200 and gets the last title but one; below 100 no
        // title matches. The shift stays within an int for up to 25 titles.
        if (nSilver >= 100 << (kTitleCount - 1 - i)) {
            title = kTitles[i];
            return;
        }
    }
    title = "待业";
}

COLORREF ParseRgbTriple(LPCSTR text, COLORREF defaultColor)
{
    int channels[3];
    int count = 0;
    for (const char* at = text ? text : ""; *at && count < 3;) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        channels[count++] = PlatformAtoi(at) & 0xFF;
        at += std::strcspn(at, " ");
    }
    if (count == 0)
        return defaultColor;
    // "255 128" becomes 255, 128, 128, and a single number gives a grey: "300" is cut to 44 for
    // all three.
    for (int i = count; i < 3; ++i)
        channels[i] = channels[count - 1];
    return RGB(channels[0], channels[1], channels[2]);
}

CString IntToString(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

char* NewTextCopy(LPCSTR text, size_t nBufferBytes)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    if (nBufferBytes == 0)
        nBufferBytes = length + 1;
    // One byte is kept back for the terminator, so a 260-byte buffer takes at most 259 bytes of
    // text. The new buffer is zeroed, which ends the text and leaves no stray bytes behind it.
    length = GbkCutLength(text, nBufferBytes - 1);
    char* copy = new char[nBufferBytes]();
    std::memcpy(copy, text, length);
    return copy;
}

CString IpToString(DWORD address)
{
    char text[16] = {};
    AddressToString(address, text, sizeof text);
    return text;
}

DWORD GetLocalIp()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return 0;
    DWORD address = 0;
    char name[256] = {};
    if (gethostname(name, sizeof name) == 0) {
        // The host entry belongs to WinSock, so the address is copied out before WSACleanup.
        if (hostent* host = gethostbyname(name); host && host->h_addr_list[0])
            std::memcpy(&address, host->h_addr_list[0], sizeof address);
    }
    WSACleanup();
    return address;
}

void EnsureHttpPrefix(CString& address)
{
    // Eight characters are enough for the longer prefix; the lower-cased copy is only for
    // comparing and the address keeps its case.
    CString start = address.Left(8);
    start.MakeLower();
    if (start.Find("http://") != 0 && start != "https://")
        address.Insert(0, "http://");
}

void WipeSecret(void* data, size_t size)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}
