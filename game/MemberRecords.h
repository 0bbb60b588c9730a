// The server's records of the member features as the notification handler hands them to the
// table scene: the member notice of 220603 (its wire layout) and the QR offer of 211920, read
// within the body and its fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/CString.h"

// Notification 220603.
struct MemberNotice {
    int32_t nFlags;    // bit 0: the chat prints its lines
    int32_t nUserId;   // the member
    int32_t nAmount;   // positive: points doubled; negative: the loss cancelled
    char szName[32];   // NUL-terminated GBK
};
static_assert(sizeof(MemberNotice) == 44);
static_assert(offsetof(MemberNotice, szName) == 12);

// Notification 211920: 0 offered when above 0, 4 the text (256 bytes), 260 a site follows when
// above 0, 292 the site address.
struct QrOffer {
    int offered { 0 };
    CString text;
    int hasSite { 0 };
    CString site;
};

inline constexpr int QR_TEXT_OFFSET = 4;
inline constexpr int QR_TEXT_FIELD = 256;
inline constexpr int QR_SITE_FLAG_OFFSET = 260;
inline constexpr int QR_SITE_OFFSET = 292;
// The scene keeps the site in a 256-byte text.
inline constexpr int QR_SITE_FIELD = 255;
