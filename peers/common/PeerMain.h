// What the main of every stand-in program shares: its port option, its log file and its stop
// signals. Main thread only.
#pragma once

#include "platform/base/Transfer.h"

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

} // namespace vinq::peers
