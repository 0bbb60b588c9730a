#include "net/Base64Coder.h"

#include <cstring>

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static const BYTE kInvalid = 0xFF;
static const BYTE kSkip = 0xFE;

void CBase64Coder::BuildDecodeTable()
{
    std::memset(m_decode, kInvalid, sizeof m_decode);
    for (int i = 0; i < 64; ++i)
        m_decode[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
    for (BYTE c : { '\t', '\n', '\r', ' ' })
        m_decode[c] = kSkip;
    m_built = true;
}

BOOL CBase64Coder::EncodeToBytes(const BYTE* in, int length, std::vector<BYTE>& out)
{
    out.clear();
    for (int i = 0; i < length; i += 3) {
        int left = length - i;
        uint32_t group = uint32_t(in[i]) << 16 | (left > 1 ? uint32_t(in[i + 1]) << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return TRUE;
}

BOOL CBase64Coder::EncodeToString(const std::vector<BYTE>& in, CString& out)
{
    std::vector<BYTE> text;
    EncodeToBytes(in.data(), static_cast<int>(in.size()), text);
    out = CString(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()));
    return TRUE;
}

BOOL CBase64Coder::Decode(const BYTE* in, size_t length, std::vector<BYTE>& out)
{
    if (!m_built)
        BuildDecodeTable();
    out.clear();
    BYTE group[4];
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        BYTE c = in[i];
        if (c == '=') {
            // '=' ends the data; a group of 2 or 3 characters still gives its bytes.
            if (count >= 2)
                out.push_back(static_cast<BYTE>(group[0] << 2 | group[1] >> 4));
            if (count == 3)
                out.push_back(static_cast<BYTE>(group[1] << 4 | group[2] >> 2));
            return TRUE;
        }
        BYTE value = m_decode[c];
        if (value == kSkip)
            continue;
        if (value == kInvalid) {
            out.clear();
            return FALSE;
        }
        group[count++] = value;
        if (count == 4) {
            out.push_back(static_cast<BYTE>(group[0] << 2 | group[1] >> 4));
            out.push_back(static_cast<BYTE>(group[1] << 4 | group[2] >> 2));
            out.push_back(static_cast<BYTE>(group[2] << 6 | group[3]));
            count = 0;
        }
    }
    if (count != 0)
        out.clear();
    return FALSE;
}

BOOL CBase64Coder::DecodeString(LPCSTR text, std::vector<BYTE>& out)
{
    return Decode(reinterpret_cast<const BYTE*>(text ? text : ""), text ? std::strlen(text) : 0, out);
}

BOOL CBase64Coder::DecodeBytes(const std::vector<BYTE>& in, std::vector<BYTE>& out)
{
    return Decode(in.data(), in.size(), out);
}
