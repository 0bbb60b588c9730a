/*
 * Frees and copies message records. FreeNetMessage releases only the data, DeleteNetRecords uses
 * it to release a whole pair, and FreeQueuedSocketEvents does that for each pair still queued.
 */
#include "net/NetMessage.h"

#include "platform/user/WinUser.h"

#include <cstring>

void FreeNetMessage(NetMessage* message)
{
    if (!message || !message->pData)
        return;
    delete[] message->pData;
    // Cleared so that a second call finds null and does not free the data twice.
    message->pData = nullptr;
}

int CopyNetMessage(NetMessage* destination, const NetMessage* source)
{
    destination->header = source->header;
    destination->nDataLen = source->nDataLen;
    destination->pData = nullptr;
    if (source->nDataLen > 0 && source->pData) {
        destination->pData = new BYTE[source->nDataLen];
        std::memcpy(destination->pData, source->pData, source->nDataLen);
    }
    return destination->nDataLen;
}

void vinq::net::DeleteNetRecords(NetRoute* route, NetMessage* message)
{
    FreeNetMessage(message);
    delete message;
    delete route;
}

int vinq::net::FreeQueuedSocketEvents(HWND filter)
{
    int freed = 0;
    MSG msg;
    // Other messages stay queued; PM_REMOVE makes sure a pair is met only once.
    while (PeekMessage(&msg, filter, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
        DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), reinterpret_cast<NetMessage*>(msg.lParam));
        ++freed;
    }
    return freed;
}
