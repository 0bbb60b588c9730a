// The stand-in hall's log: one line per message in each direction ("in" what reached the
// hall, "out" what it sent), with codes, lengths and window ids; never a key byte, never a
// sign. Texts are written as UTF-8. One thread at a time (the hall's).
#pragma once

#include <cstdio>
#include <string>

namespace vinq::peers {

class HallLog {
public:
    HallLog() = default;
    ~HallLog();
    HallLog(const HallLog&) = delete;
    HallLog& operator=(const HallLog&) = delete;

    // Appends to the file; standard error when the path is empty.
    bool Open(const std::string& diskPath);
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::FILE* m_file { nullptr };
    bool m_owned { false };
};

// An address as the log may show it: every "sign=" value hidden, GBK turned to UTF-8.
std::string LoggableUrl(const std::string& gbkUrl);

} // namespace vinq::peers
