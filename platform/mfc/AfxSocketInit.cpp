/*
 * Starts Winsock, asking for version 2.0, and hands its details back.
 */
#include "platform/mfc/AsyncSocket.h"

BOOL AfxSocketInit(WSADATA* lpwsaData)
{
    WSADATA data {};
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return FALSE;
    if (lpwsaData)
        *lpwsaData = data;
    return TRUE;
}
