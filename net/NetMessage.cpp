#include "net/NetMessage.h"

#include <cstring>

void FreeNetMessage(NetMessage* message)
{
    if (!message || !message->pData)
        return;
    delete[] message->pData;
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
