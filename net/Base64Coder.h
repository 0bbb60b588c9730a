// Base64 with the standard alphabet. The encoders write the plain standard form (padding
// only after a partial group, no line breaks), which is what proxies expect of credentials.
// One thread at a time per coder: the decode table is built at its first use.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CBase64Coder {
public:
    CBase64Coder() = default;
    virtual void BuildDecodeTable();
    virtual ~CBase64Coder() = default;
    // True only when a '=' ended the text; the bytes of complete groups are kept either way.
    virtual BOOL DecodeString(LPCSTR text, std::vector<BYTE>& out);
    virtual BOOL DecodeBytes(const std::vector<BYTE>& in, std::vector<BYTE>& out);
    virtual BOOL EncodeToString(const std::vector<BYTE>& in, CString& out);
    virtual BOOL EncodeToBytes(const BYTE* in, int length, std::vector<BYTE>& out);

private:
    BOOL Decode(const BYTE* in, size_t length, std::vector<BYTE>& out);

    BYTE m_decode[256] {};
    bool m_built { false };
};
