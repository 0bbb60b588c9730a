// MD5 message digest. The caller owns the context; any thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

struct Md5Context {
    uint32_t count[2] { 0, 0 };
    uint32_t state[4] { 0, 0, 0, 0 };
    BYTE block[64] {};
    BYTE digest[16] {};
};

// A null initial state starts from the standard values.
Md5Context* Md5Init(Md5Context* context, const uint32_t* initialState = nullptr);
void Md5Update(Md5Context* context, const BYTE* bytes, size_t length);
// Pads, then stores the digest (the state words little-endian) in context->digest.
void Md5Final(Md5Context* context);
