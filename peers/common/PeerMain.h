// What the main of every stand-in program shares: its port option, its log file and its stop
// signals. Main thread only.
#pragma once

#include "platform/base/Transfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace vinq::peers {

// A decimal port 0..65535 (0: any free one).
bool ReadPeerPort(const char* text, int* port);
// Opens the log file for appending and gives the sink that writes one line to it and flushes;
// false, with a line on standard error naming the program and the file, when it cannot.
bool OpenPeerLog(const char* program, const std::string& path, base::UniqueFile* file,
    std::function<void(const std::string& line)>* sink);
// Takes SIGINT and SIGTERM away from every thread started after it, and ignores SIGPIPE.
void BlockStopSignals();
// Waits for SIGINT or SIGTERM, blocked before.
void WaitForStopSignal();
// Writes the usage text to standard error; the exit code of a bad command line.
int PeerUsage(const char* usage);

// Starts the server on 127.0.0.1:port, prints the port it listens on as the first line of
// standard output (tests start it with port 0 and read it), serves until a stop signal and
// stops it; the program's exit code. Server has Start(int), Port() and Stop().
template <class Server> int ServeUntilStopped(const char* program, Server& server, int port)
{
    if (!server.Start(port)) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d: %s\n", program, port, std::strerror(errno));
        return 1;
    }
    std::printf("%d\n", server.Port());
    std::fflush(stdout);
    WaitForStopSignal();
    server.Stop();
    return 0;
}

} // namespace vinq::peers
