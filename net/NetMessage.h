// The records every message travels in: the message itself and the route that goes with a
// delivered one, and the window message by which the socket worker hands them over.
// A record crosses threads only by a posted message; from then on the receiver owns it. The
// functions run on any thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

// The 24 bytes serialised ahead of the data length.
struct NetMessageHeader {
    int32_t nReserved { 0 };
    int32_t nCode { 0 };
    int32_t nParam[4] { 0, 0, 0, 0 };
};
static_assert(sizeof(NetMessageHeader) == 24);

// One message. Data is allocated with new[] and owned by the record's holder.
struct NetMessage {
    NetMessageHeader header;
    int32_t nDataLen { 0 };
    BYTE* pData { nullptr };
};
static_assert(offsetof(NetMessage, nDataLen) == 24);

// Routing of a delivered message.
struct NetRoute {
    int32_t nSocket { 0 };
    int32_t nMessageNo { 0 };
    int32_t bNeedReply { 0 };
    int32_t nConnectionId { 0 };
    int32_t nReserved[2] { 0, 0 };
};
static_assert(sizeof(NetRoute) == 24);

// Codes the socket worker makes itself.
#define NET_EVENT_CLOSED 1
#define NET_EVENT_ERROR 2

// wParam: a new NetRoute; lParam: a new NetMessage with its own data. The last receiver
// calls FreeNetMessage, then deletes both records.
#define WM_GAME_SOCKET_EVENT (0x0400 + 1001)

// Frees the data of a message (not the record) and clears the pointer; null does nothing.
void FreeNetMessage(NetMessage* message);
// Copies every field, with a new copy of the data; the destination's old data is not freed.
// Returns the data length.
int CopyNetMessage(NetMessage* destination, const NetMessage* source);
namespace vinq::net {

// Frees a delivered pair: the message's data, then both records. Either may be null.
void DeleteNetRecords(NetRoute* route, NetMessage* message);
// Frees the delivered pairs still waiting in the calling thread's queue, for the window and
// its children, or for any window and the thread itself when it is null: once their reader is
// gone nobody else frees them. Returns how many it freed.
int FreeQueuedSocketEvents(HWND filter);

} // namespace vinq::net
