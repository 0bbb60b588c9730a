#include "peers/common/PeerMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vinq::peers {

namespace {

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

bool ReadPeerPort(const char* text, int* port)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535)
        return false;
    *port = static_cast<int>(value);
    return true;
}

bool OpenPeerLog(const char* program, const std::string& path, base::UniqueFile* file,
    std::function<void(const std::string& line)>* sink)
{
    file->reset(std::fopen(path.c_str(), "a"));
    if (!*file) {
        std::fprintf(stderr, "%s: cannot open the log file %s\n", program, path.c_str());
        return false;
    }
    FILE* stream = file->get();
    *sink = [stream](const std::string& line) {
        std::fprintf(stream, "%s\n", line.c_str());
        std::fflush(stream);
    };
    return true;
}

void BlockStopSignals()
{
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void WaitForStopSignal()
{
    const sigset_t set = StopSignals();
    int signal = 0;
    sigwait(&set, &signal);
}

int PeerUsage(const char* usage)
{
    std::fputs(usage, stderr);
    return 2;
}

} // namespace vinq::peers
