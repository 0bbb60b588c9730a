/*
 * NetLogPrint takes the lock, formats the entry and passes it to NetLogWrite, which stamps it with
 * the local time, cuts it to size and appends it to the file. The base name, flags and closed
 * state are shared by all threads under g_logLock. The file is opened anew for each entry, so the
 * first entry after midnight starts the next day's file.
 */
#include "net/NetLog.h"

#include "net/NetHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

const size_t kBufferSize = 4096;

std::mutex g_logLock;
char g_baseName[MAX_PATH] = "VEKLog";
DWORD g_flags = NETLOG_CRLF | NETLOG_FILE;
bool g_closed = false;

} // namespace

void NetLogInit(LPCSTR baseName, DWORD flags)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    if (baseName)
        GbkCopyField(g_baseName, sizeof g_baseName, baseName);
    if (flags)
        g_flags = flags;
    // A log shut by NetLogClose is opened again by this call.
    g_closed = false;
}

void NetLogClose()
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_closed = true;
}

void NetLogPrint(LPCSTR format, ...)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    if (g_closed)
        return;
    // Formatted whole, so that the line's cut sees the character a full buffer would split.
    va_list args;
    va_start(args, format);
    std::string entry = PlatformFormatV(format, args);
    va_end(args);
    NetLogWrite(entry.c_str());
}

void NetLogWrite(LPCSTR text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[kBufferSize];
    int head = std::snprintf(line, sizeof line, "%04d/%02d/%02d  %02d:%02d:%02d  ", now.wYear, now.wMonth, now.wDay,
        now.wHour, now.wMinute, now.wSecond);
    // A long entry is cut on a character boundary so that the line end always fits.
    size_t room = sizeof line - head - 3;
    // With a four-digit year head is 22, so room is 4096 - 22 - 3 = 4071; the 3 are for CR, LF and
    // NUL.
    size_t length = GbkCutLength(text, std::min(std::strlen(text), room));
    std::memcpy(line + head, text, length);
    length += head;
    if (g_flags & NETLOG_CRLF) {
        line[length++] = '\r';
        line[length++] = '\n';
    }
    line[length] = '\0';
    if (!(g_flags & NETLOG_FILE))
        return;
    char directory[MAX_PATH];
    GetModuleDir(directory);
    CString name;
    name.Format("%s\\%s%04d%02d%02d.log", directory, g_baseName, now.wYear, now.wMonth, now.wDay);
    std::string diskPath;
    if (!PlatformMapPath(name, &diskPath))
        return;
    // O_APPEND puts each write at the file's current end, also when another process logs to it.
    int file = open(diskPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    ssize_t written = write(file, line, length);
    (void)written;
    close(file);
}
