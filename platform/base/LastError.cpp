#include "platform/base/WinTypes.h"

// Thread-local like Windows' own; WinSock keeps its error apart.
static thread_local DWORD t_lastError = ERROR_SUCCESS;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }
