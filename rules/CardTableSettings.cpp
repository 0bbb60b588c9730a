// The room's settings from "ViNqSvr.ini" beside the executable, read again at every use,
// and the daily deposit log written beside it.
#include "rules/CardTable.h"

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Handles.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The result has no trailing backslash, so callers add one. A path without a backslash comes back
// whole.
CString ProgramDirectory()
{
    char path[MAX_PATH] = "";
    GetModuleFileName(nullptr, path, sizeof(path));
    CString full(path);
    int cut = full.ReverseFind('\\');
    return cut >= 0 ? full.Left(cut) : full;
}

// Closes the handle on every way out of the scope. Copying is disabled because two owners would
// close the same handle twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

BOOL WriteText(HANDLE file, const char* text)
{
    DWORD written = 0;
    return WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

} // namespace

CString GetServerIniPath()
{
    return ProgramDirectory() + "\\ViNqSvr.ini";
}

// Text beyond 1023 characters is cut. The line buffer holds that plus 13 characters of time and
// two of line end. If the file cannot be opened, the entry is dropped and the caller is not told.
void WriteDepositLog(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    // One file per local day: 5 March 2024 gives a name ending in 20240305.log.
    snprintf(name, sizeof(name), "\\PlayerDespoitData%d%02d%02d.log", now.wYear, now.wMonth, now.wDay);
    CString path = ProgramDirectory() + name;
    char line[1100];
    snprintf(line, sizeof(line), "%02d/%02d/%02d     %s\r\n", now.wHour, now.wMinute, now.wSecond, text);

    FileHandle file(CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return;
    // Size zero means the file is new, so the heading is written once.
    if (GetFileSize(file.Get(), nullptr) == 0)
        WriteText(file.Get(), "时间         房间ID    用户ID    携带银两\r\n");
    // OPEN_ALWAYS keeps the old content but leaves the position at the start; without this move
    // the line would overwrite it.
    SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    WriteText(file.Get(), line);
}

// The setting is the section and the room number the key, so room 12 reads the key 12 under
// [ThrowTime]. A missing key gives the default.
int CCardTable::ReadRoomSetting(const char* section, int defaultValue) const
{
    char key[16];
    snprintf(key, sizeof(key), "%d", m_nRoomId);
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, GetServerIniPath()));
}

// These settings are shared by all rooms, and a missing key reads as 0.
int CCardTable::ReadMemberSetting(const char* key) const
{
    return static_cast<int>(GetPrivateProfileInt("memberfunction", key, 0, GetServerIniPath()));
}

int CCardTable::GetKickOffTimeEnter() const
{
    return ReadRoomSetting("KickOffTimeEnter", 45);
}

int CCardTable::GetKickOffTimeStart() const
{
    return ReadRoomSetting("KickOffTimeStart", 15);
}

int CCardTable::GetFirstThrowTime() const
{
    return m_bPlayed ? GetThrowTime() : ReadRoomSetting("FirstThrowTime", 50);
}

// The default is longer at a table with a deposit base; an entry for the room overrides both
// defaults.
int CCardTable::GetThrowTime() const
{
    return ReadRoomSetting("ThrowTime", m_nDepositBase != 0 ? 25 : 20);
}

int CCardTable::GetTributeTime() const
{
    return ReadRoomSetting("tributeTime", 10);
}

BOOL CCardTable::IsChangshu() const
{
    return ReadRoomSetting("changshu", 0) == 1;
}

BOOL CCardTable::IsHuoshan() const
{
    return ReadRoomSetting("huoshan", 0) == 1;
}

BOOL CCardTable::IsMemberFunctionOpen()
{
    return ReadMemberSetting("openfunction") == 1;
}

// Any non-zero value opens this, while IsMemberFunctionOpen needs exactly 1.
BOOL CCardTable::IsDoubleOpen()
{
    return ReadMemberSetting("Doubleopen");
}

// Used as a percentage: RollMemberBonus compares it with a draw from Below(100).
int CCardTable::GetDoubleChance()
{
    return ReadMemberSetting("Doublechance");
}

BOOL CCardTable::IsReduceOpen()
{
    return ReadMemberSetting("Reduceopen");
}

int CCardTable::GetReduceChance()
{
    return ReadMemberSetting("Reducechance");
}
