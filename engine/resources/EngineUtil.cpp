#include "engine/resources/EngineUtil.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Clock.h"
#include "platform/base/ErrorText.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/gdi/Gdi.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinUser.h"

using namespace vinq::res;

namespace vinq::res {

std::string FormatGameLogLine(const SYSTEMTIME& now, const char* text)
{
    char head[64];
    snprintf(head, sizeof head, "%02d/%02d/%02d     %02d:%02d:%02d      ", now.wYear, now.wMonth, now.wDay,
        now.wHour, now.wMinute, now.wSecond);
    return std::string(head) + text + "\r\n";
}

std::string GameLogFileName(const SYSTEMTIME& now)
{
    char name[32];
    snprintf(name, sizeof name, "Game%d%02d%02d.log", now.wYear, now.wMonth, now.wDay);
    return name;
}

} // namespace vinq::res

void WriteGameLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = PlatformFormatV(format, args);
    va_end(args);
    // A line holds at most 1023 bytes of text, cut on a character boundary.
    text.resize(GbkCutLength(text, 1023));

    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string path = ModulePath(GameLogFileName(now).c_str());
    FILE* file = PlatformFopen(path.c_str(), "a+");
    if (!file)
        return;
    std::string line = FormatGameLogLine(now, text.c_str());
    fwrite(line.data(), 1, line.size(), file);
    fclose(file);
}

const char* GetEngineModuleDir()
{
    std::string dir;
    char exe[MAX_PATH] {};
    if (GetModuleFileName(nullptr, exe, MAX_PATH)) {
        char* cut = strrchr(exe, '\\');
        if (cut)
            cut[1] = 0;
        dir.assign(exe, strnlen(exe, MAX_PATH - 1));
    }
    // Asked afresh each time, as the program's directory may be named again (each test names
    // its own); every text handed out stays valid, for callers keep it. The log asks from any
    // thread, at exit too, so the texts are never freed.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* texts = new std::set<std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    return texts->insert(std::move(dir)).first->c_str();
}

std::string ModulePath(const char* fileName)
{
    std::string path = std::string(GetEngineModuleDir()) + fileName;
    if (path.size() > MAX_PATH - 1)
        path.resize(MAX_PATH - 1);
    return path;
}

BOOL FileExistsInModuleDir(const char* fileName)
{
    FILE* file = PlatformFopen(ModulePath(fileName).c_str(), "rb");
    if (!file)
        return FALSE;
    fclose(file);
    return TRUE;
}

BYTE* ReadWholeFile(char* path, DWORD* length)
{
    for (char* p = path; *p; ++p) {
        if (*p == '/')
            *p = '\\';
    }
    if (!path[0])
        return nullptr;
    FILE* file = PlatformFopen(path, "rb");
    if (!file) {
        WriteGameLog("文件%s 打开失败!", path);
        return nullptr;
    }
    fseeko(file, 0, SEEK_END);
    off_t size = ftello(file);
    fseeko(file, 0, SEEK_SET);
    if (size < 0 || size > static_cast<off_t>(UINT32_MAX - 1)) {
        fclose(file);
        return nullptr;
    }
    BYTE* bytes = new BYTE[size + 1];
    size_t got = fread(bytes, 1, static_cast<size_t>(size), file);
    fclose(file);
    bytes[got] = 0;
    *length = static_cast<DWORD>(got);
    return bytes;
}

void GbkToLower(char* text)
{
    for (char* p = text; *p; ++p) {
        if (IsEngineLeadByte(static_cast<unsigned char>(*p))) {
            if (!p[1])
                break;
            ++p;
        } else {
            *p = AsciiToLower(*p);
        }
    }
}

namespace {

// Index just past the last directory separator; GBK trail bytes are never taken for one.
size_t NameStart(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsEngineLeadByte(c)) {
            if (!path[i + 1])
                break;
            ++i;
        } else if (c == '\\' || c == '/' || c == ':') {
            start = i + 1;
        }
    }
    return start;
}

// Index of the last dot of the file name, or npos.
size_t LastDot(const char* name)
{
    size_t dot = std::string::npos;
    for (size_t i = 0; name[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsEngineLeadByte(c)) {
            if (!name[i + 1])
                break;
            ++i;
        } else if (c == '.') {
            dot = i;
        }
    }
    return dot;
}

} // namespace

std::string GetFileExt(const char* path)
{
    const char* name = path + NameStart(path);
    size_t dot = LastDot(name);
    if (dot == std::string::npos)
        return {};
    std::string ext(name + dot);
    GbkToLower(ext.data());
    return ext;
}

std::string GetFileName(const char* path)
{
    const char* name = path + NameStart(path);
    size_t dot = LastDot(name);
    return dot == std::string::npos ? std::string(name) : std::string(name, dot);
}

std::string ExtractQuoted(const std::string& text)
{
    size_t first = text.find('"');
    size_t last = text.rfind('"');
    if (first == std::string::npos || first == last)
        return text;
    return text.substr(first + 1, last - first - 1);
}

int SplitComma(const char* text, std::vector<std::string>& pieces)
{
    if (!*text)
        return 0;
    const char* start = text;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') {
            pieces.emplace_back(start, p);
            start = p + 1;
        }
    }
    if (*start)
        pieces.emplace_back(start);
    return static_cast<int>(pieces.size());
}

int ParseInt(const char* text)
{
    long long value = strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void* GrowArray(void* array, size_t elementSize, int* capacity, int extra)
{
    int grown = extra ? *capacity + extra : *capacity * 2;
    BYTE* bigger = new BYTE[static_cast<size_t>(grown) * elementSize]();
    if (array)
        memcpy(bigger, array, static_cast<size_t>(*capacity) * elementSize);
    delete[] static_cast<BYTE*>(array);
    *capacity = grown;
    return bigger;
}

// Bytes count as signed (-128..127): the ids stored in packs were hashed that way, so the
// bytes of two-byte characters count as negative.
int HashRS(const char* text)
{
    uint32_t a = 0, b = 63689;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p; ++p) {
        a = a * b + static_cast<uint32_t>(static_cast<int32_t>(*p));
        b *= 378551;
    }
    return static_cast<int>(a & 0x7FFFFFFF);
}

int HashJS(const char* text)
{
    uint32_t h = 1315423911;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p; ++p)
        h ^= (h << 5) + static_cast<uint32_t>(static_cast<int32_t>(*p)) + (h >> 2);
    return static_cast<int>(h & 0x7FFFFFFF);
}

int HashX31(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        h = h * 31 + *p;
    return static_cast<int>(h);
}

BOOL IsMainWindowVisible()
{
    CWnd* main = AfxGetMainWnd();
    return main && ::IsWindowVisible(main->m_hWnd) && !::IsIconic(main->m_hWnd);
}

void ShowLastErrorBox(const char* what)
{
    DWORD error = GetLastError();
    char system[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), system, sizeof system, nullptr);
    CString text;
    text.Format("%s 由于以下错误而失败: %s", what ? what : "", system);
    MessageBox(nullptr, text, "错误", MB_OK | MB_ICONERROR);
}

HBITMAP CreateCanvasBitmap(HDC dc, int width, int height, uint32_t** bits)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<uint32_t*>(pixels);
    if (bitmap && !*bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}
