/*
 * Formats diagnostic lines and passes them to one process-wide sink, held by shared_ptr behind a
 * mutex. PlatformTrace takes its own reference under the lock and calls the sink after releasing
 * it; PlatformTraceCapture installs a sink that collects lines and restores the earlier one when
 * destroyed. Nested captures must therefore end in reverse order.
 */
#include "platform/base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const PlatformTraceSink>& CurrentSink()
{
    static std::shared_ptr<const PlatformTraceSink> sink;
    return sink;
}

}

PlatformTraceSink SetPlatformTraceSink(PlatformTraceSink sink)
{
    std::shared_ptr<const PlatformTraceSink> next;
    // An empty function is stored as null, so PlatformTrace can return before it formats anything.
    if (sink)
        next = std::make_shared<const PlatformTraceSink>(std::move(sink));
    std::lock_guard<std::mutex> lock(SinkMutex());
    std::shared_ptr<const PlatformTraceSink> previous = std::move(CurrentSink());
    CurrentSink() = std::move(next);
    return previous ? *previous : PlatformTraceSink();
}

void PlatformTrace(const char* format, ...)
{
    std::shared_ptr<const PlatformTraceSink> sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        // This reference keeps the sink alive if another thread replaces it meanwhile, and calling
        // it unlocked lets a sink trace or change the sink itself without a deadlock.
        sink = CurrentSink();
    }
    if (!sink)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Cuts a longer message to 1023 characters plus the terminating null.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    (*sink)(line);
}

PlatformTraceCapture::PlatformTraceCapture()
{
    m_previous = SetPlatformTraceSink([this](const char* line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

PlatformTraceCapture::~PlatformTraceCapture() { SetPlatformTraceSink(std::move(m_previous)); }

std::vector<std::string> PlatformTraceCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool PlatformTraceCapture::Contains(std::string_view text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
