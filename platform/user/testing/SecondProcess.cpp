/*
 * Forks and executes a child whose standard output feeds a pipe, then reads that pipe one byte at
 * a time up to the first newline. The text gathered is what Window later parses as a decimal id.
 * Start comes first; Wait reaps the child and forgets its process id, and the destructor kills a
 * child that is still held.
 */
#include "platform/user/testing/SecondProcess.h"

#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vinq::user {

SecondProcess::~SecondProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Wait();
    }
}

bool SecondProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& errorsPath)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (!errorsPath.empty()) {
            // Appending, as several processes write to it at once.
            const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (errors < 0 || dup2(errors, STDERR_FILENO) < 0)
                _exit(127);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the read below would never see end of file
    // when the child exits without printing a newline.
    close(fds[1]);
    m_out.Reset(fds[0]);
    if (m_pid < 0)
        return false;
    for (int waited = 0; waited < 10000;) {
        pollfd p { m_out.Get(), POLLIN, 0 };
        if (poll(&p, 1, 100) <= 0) {
            waited += 100;
            continue;
        }
        char c;
        if (read(m_out.Get(), &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        m_line.push_back(c);
    }
    return false;
}

HWND SecondProcess::Window() const { return IdToHandle<HWND>(static_cast<uint32_t>(std::strtoul(m_line.c_str(), nullptr, 10))); }

int SecondProcess::Wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    pid_t pid = m_pid;
    // Forgotten before the wait, so a second Wait or the destructor cannot act on a process id
    // that has already been reaped.
    m_pid = -1;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vinq::user
