// The end of a stand-in hall's run in a test: the hall is stopped, then the clients it started
// (its log names their processes) are waited for, so that whatever they write to their
// standard error at exit is in when the test reads it.
#pragma once

#include "platform/user/testing/SecondProcess.h"
#include "tests/support/RunPolling.h"
#include "tests/support/ScratchFolder.h"

#include <regex>
#include <signal.h>
#include <string>
#include <vector>

// The processes a hall's log says it started its clients as, in start order.
inline std::vector<pid_t> HallClientPids(const std::string& hallLog)
{
    std::vector<pid_t> pids;
    const std::regex started("started the client of user [0-9]+ on chair [0-9]+.* as process ([0-9]+)");
    for (auto it = std::sregex_iterator(hallLog.begin(), hallLog.end(), started); it != std::sregex_iterator(); ++it)
        pids.push_back(static_cast<pid_t>(std::stol((*it)[1])));
    return pids;
}

// Kills the hall if it still runs; its clients end within a second without it, and one still
// running after ten seconds is killed. The hall's log is "hall.log" in folder.
inline void EndHallRun(vinq::user::SecondProcess& hall, const ScratchFolder& folder)
{
    if (hall.Pid() > 0) {
        ::kill(hall.Pid(), SIGKILL);
        hall.Wait();
    }
    for (pid_t client : HallClientPids(folder.Read("hall.log")))
        if (!WaitUntil([client] { return ::kill(client, 0) != 0; }, 10))
            ::kill(client, SIGKILL);
}
