// Starts a second program of the test run (a peer that owns a published window), reads the
// window id it prints as its first line, and ends it when the test is done. One test thread
// uses it.
#pragma once

#include "platform/base/Transfer.h"
#include "platform/user/User.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace vinq::user {

class SecondProcess {
public:
    SecondProcess() = default;
    ~SecondProcess();
    SecondProcess(const SecondProcess&) = delete;
    SecondProcess& operator=(const SecondProcess&) = delete;

    // Runs program with args and waits (up to ten seconds) for its first output line. With
    // errorsPath its standard error, and that of every process it starts, is appended to that
    // file instead of going to the test's own.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& errorsPath = {});
    // The first line, and the window id it starts with.
    const std::string& FirstLine() const { return m_line; }
    HWND Window() const;
    // Its process id while it runs (-1 before the start and after the wait).
    pid_t Pid() const { return m_pid; }
    // Waits for the program to end; its exit code, or -1.
    int Wait();

private:
    pid_t m_pid { -1 };
    vinq::base::UniqueFd m_out;
    std::string m_line;
};

} // namespace vinq::user
