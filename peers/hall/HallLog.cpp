#include "peers/hall/HallLog.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"

#include <cstdarg>
#include <strings.h>

namespace vinq::peers {

HallLog::~HallLog()
{
    if (m_owned)
        std::fclose(m_file);
}

bool HallLog::Open(const std::string& diskPath)
{
    if (diskPath.empty()) {
        m_file = stderr;
        return true;
    }
    m_file = std::fopen(diskPath.c_str(), "a");
    m_owned = m_file != nullptr;
    return m_owned;
}

void HallLog::Line(const char* format, ...)
{
    if (!m_file)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(m_file, "%llu hall: %s\n", static_cast<unsigned long long>(PlatformClock::NowMs()), text);
    std::fflush(m_file);
}

std::string LoggableUrl(const std::string& gbkUrl)
{
    std::string shown;
    for (size_t i = 0; i < gbkUrl.size();) {
        bool sign = strncasecmp(gbkUrl.c_str() + i, "sign=", 5) == 0 && (i == 0 || gbkUrl[i - 1] == '?' || gbkUrl[i - 1] == '&');
        if (!sign) {
            size_t length = GbkCharLength(gbkUrl, i);
            shown.append(gbkUrl, i, length);
            i += length;
            continue;
        }
        shown.append(gbkUrl, i, 5);
        shown += "***";
        i += 5;
        while (i < gbkUrl.size() && gbkUrl[i] != '&' && gbkUrl[i] != '#')
            ++i;
    }
    return GbkToUtf8(shown);
}

} // namespace vinq::peers
