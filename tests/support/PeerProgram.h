// A stand-in peer program started by a test: its standard output's first line (the port it
// listens on) is read, its standard error goes to a file below a scratch folder, and it is
// ended with SIGTERM when the test is done with it.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class PeerProgram {
public:
    PeerProgram(const std::string& program, const std::vector<std::string>& arguments)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) < 0)
            return;
        std::vector<std::string> all { program };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string errors = m_folder / "stderr.txt";
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~PeerProgram()
    {
        Stop();
        if (m_out >= 0)
            ::close(m_out);
    }
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // The first line of its standard output, within ms of real time; empty when none came.
    std::string FirstLine(int ms = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string line;
        while (m_out >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p { m_out, POLLIN, 0 };
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char c;
            if (::read(m_out, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line.push_back(c);
        }
        return {};
    }
    // The port of the first line, or 0.
    int Port(int ms = 10000) { return std::atoi(FirstLine(ms).c_str()); }
    // Ends it and returns its exit status (-1 when it was not running).
    int Stop()
    {
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGTERM);
        return Wait();
    }
    // Waits until it ends by itself; its exit status (-1 when it was not running).
    int Wait()
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status;
    }
    // What it wrote to standard error so far.
    std::string Errors() const { return m_folder.Read("stderr.txt"); }
    // Its standard error once done(text) holds, or as it stands after ms: the program logs
    // a push or a closed connection after the reply the test has already read.
    template <typename Done>
    std::string ErrorsOnce(Done done, int ms = 5000) const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string text = Errors();
        while (!done(text) && std::chrono::steady_clock::now() < deadline) {
            ::usleep(2000);
            text = Errors();
        }
        return text;
    }
    std::string ErrorsOnceContaining(const std::string& line, int ms = 5000) const
    {
        return ErrorsOnce([&](const std::string& text) { return text.find(line) != std::string::npos; }, ms);
    }

private:
    ScratchFolder m_folder;
    pid_t m_pid { -1 };
    int m_out { -1 };
    int m_status { -1 };
};
