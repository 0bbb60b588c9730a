// The layer's own diagnostics (failed posts, refused targets, stubbed calls): one sink for
// the whole process, quiet unless a program or a test sets one. Any thread may trace.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using PlatformTraceSink = std::function<void(const char* line)>;

// Installs the sink (an empty one silences the trace) and returns the one it replaces.
PlatformTraceSink SetPlatformTraceSink(PlatformTraceSink sink);
void PlatformTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects every trace line while it lives (tests), then puts the previous sink back.
class PlatformTraceCapture {
public:
    PlatformTraceCapture();
    ~PlatformTraceCapture();
    PlatformTraceCapture(const PlatformTraceCapture&) = delete;
    PlatformTraceCapture& operator=(const PlatformTraceCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    PlatformTraceSink m_previous;
};
