// The process-wide daily log: one line per entry, appended to <program dir>\<base><yyyymmdd>.log.
// Any thread may log; each entry is one unit under the log lock and one write to the file.
// Outside text goes in as a "%s" argument, never as the format.
#pragma once

#include "platform/base/WinTypes.h"

// End each line with CR LF.
#define NETLOG_CRLF 0x8
// Write the line to the file.
#define NETLOG_FILE 0x80000

// A non-null name replaces the base name ("VEKLog"), a non-zero flag word the flags (0x80008).
void NetLogInit(LPCSTR baseName, DWORD flags);
void NetLogClose();
void NetLogPrint(LPCSTR format, ...) __attribute__((format(printf, 1, 2)));
// Builds and writes one line; the log lock must be held.
void NetLogWrite(LPCSTR text);
