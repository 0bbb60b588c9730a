#include "platform/base/ErrorText.h"

#include "platform/base/Format.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    { ERROR_SUCCESS, "操作成功完成。" },
    { ERROR_INVALID_FUNCTION, "函数不正确。" },
    { ERROR_FILE_NOT_FOUND, "系统找不到指定的文件。" },
    { ERROR_PATH_NOT_FOUND, "系统找不到指定的路径。" },
    { ERROR_TOO_MANY_OPEN_FILES, "系统无法打开文件。" },
    { ERROR_ACCESS_DENIED, "拒绝访问。" },
    { ERROR_INVALID_HANDLE, "句柄无效。" },
    { ERROR_NOT_ENOUGH_MEMORY, "存储空间不足，无法处理此命令。" },
    { ERROR_OUTOFMEMORY, "存储空间不足，无法完成此操作。" },
    { ERROR_NO_MORE_FILES, "没有更多文件。" },
    { ERROR_WRITE_FAULT, "系统无法写入指定的设备。" },
    { ERROR_READ_FAULT, "系统无法从指定的设备上读取。" },
    { ERROR_SHARING_VIOLATION, "另一个程序正在使用此文件，进程无法访问。" },
    { ERROR_HANDLE_EOF, "已到文件结尾。" },
    { ERROR_NOT_SUPPORTED, "不支持该请求。" },
    { ERROR_FILE_EXISTS, "文件存在。" },
    { ERROR_INVALID_PARAMETER, "参数错误。" },
    { ERROR_BROKEN_PIPE, "管道已结束。" },
    { ERROR_INSUFFICIENT_BUFFER, "传递给系统调用的数据区域太小。" },
    { ERROR_INVALID_NAME, "文件名、目录名或卷标语法不正确。" },
    { ERROR_MOD_NOT_FOUND, "找不到指定的模块。" },
    { ERROR_PROC_NOT_FOUND, "找不到指定的程序。" },
    { ERROR_ALREADY_EXISTS, "当文件已存在时，无法创建该文件。" },
    { ERROR_MORE_DATA, "有更多数据可用。" },
    { ERROR_NO_MORE_ITEMS, "没有可用的数据了。" },
    { ERROR_INVALID_WINDOW_HANDLE, "无效的窗口句柄。" },
    { ERROR_INVALID_THREAD_ID, "无效线程标识符。" },
    { ERROR_TIMEOUT, "这个操作返回因为超时期限已过。" },
    { ERROR_RESOURCE_DATA_NOT_FOUND, "指定的映像文件不包含资源区域。" },
    { ERROR_RESOURCE_TYPE_NOT_FOUND, "找不到映像文件中指定的资源类型。" },
    { ERROR_RESOURCE_NAME_NOT_FOUND, "找不到映像文件中指定的资源名。" },
};

std::string SystemText(DWORD code)
{
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return std::string(e.text) + "\r\n";
    char text[64];
    PlatformSnprintf(text, sizeof text, "未知错误 (%u)。\r\n", static_cast<unsigned>(code));
    return text;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
    void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    return memory;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text = SystemText(messageId);
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* out = static_cast<char*>(LocalAlloc(LPTR, text.size() + 1));
        std::memcpy(out, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buffer) = out;
        return static_cast<DWORD>(text.size());
    }
    if (text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
