// vinq-hall: the stand-in hall.
//   vinq-hall SETTINGS
// Lays out the platform root, prints its window's id as the first line of its output, starts
// the clients its settings name and serves them until every one has ended. On SIGINT or
// SIGTERM it takes its window away, gives the clients 5 s to end by themselves, ends the rest
// by pid and exits 0. Exit 2 for a bad command line, 1 for a file that is missing or malformed.
#include "net/DeploymentConfig.h"
#include "peers/common/DevDescription.h"
#include "peers/common/PeerMain.h"
#include "peers/hall/HallLayout.h"
#include "peers/hall/StandInHall.h"
#include "platform/base/Clock.h"
#include "platform/base/Process.h"

#include <cstdio>
#include <thread>

using namespace vinq::peers;

namespace {

constexpr DWORD kClientsEndBoundMs = 5000;

int Fail(const std::string& error)
{
    std::fprintf(stderr, "vinq-hall: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs("usage: vinq-hall SETTINGS\n", stderr);
        return 2;
    }
    // Before any thread starts, so that the one below alone takes the stop signals.
    BlockStopSignals();
    PlatformInitCommandLine(argc, argv);
    PlatformClock::ConfigureFromEnvironment();
    std::string error;
    HallSettings settings;
    vinq::net::DeploymentConfig config;
    DevDescription description;
    if (!ReadHallSettings(argv[1], &settings, &error)
        || !vinq::net::ReadDeploymentConfig(vinq::net::DeploymentConfigPath(), &config, &error)
        || !ReadDevDescription(settings.description, &description, &error))
        return Fail(error);
    HallLog log;
    if (!log.Open(settings.log))
        return Fail(settings.log + ": the log cannot be written");
    StandInHall hall(settings, description, log);
    std::string root;
    if (!hall.Prepare(&error) || !LayOutPlatformRoot(settings, description, &root, &error))
        return Fail(error);
    if (!hall.CreateHallWindow())
        return Fail("the hall's window cannot be made or published");
    log.Line("the platform root is %s; window %u", root.c_str(), HandleToId(hall.Hwnd()));
    std::printf("%u\n", HandleToId(hall.Hwnd()));
    std::fflush(stdout);
    std::thread([hwnd = hall.Hwnd()] {
        WaitForStopSignal();
        PostMessage(hwnd, StandInHall::WM_HALL_STOP, 0, 0);
    }).detach();
    if (!hall.StartClients())
        return Fail("no client could be started: " + settings.client);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    if (hall.IsStopping())
        hall.EndClients(kClientsEndBoundMs);
    log.Line("every client has ended");
    return 0;
}
