// vinq-web: the stand-in web service on 127.0.0.1. Its port goes out as the first line of
// standard output once it listens, so a test that starts it with --port 0 can read it.
#include "peers/web/WebServer.h"

#include "platform/base/Clock.h"
#include "peers/common/PeerMain.h"
#include "platform/base/Transfer.h"

#include <cstdio>
#include <fcntl.h>
#include <string>

using vinq::peers::WebOptions;
using vinq::peers::WebServer;

namespace {

const char kUsage[] = "usage: vinq-web [--port N] [--behaviour FILE] [--test-control] [--log FILE]\n"
                      "  --port          the port on 127.0.0.1 (80 by default; 0 takes a free one)\n"
                      "  --behaviour     the behaviour file: failure modes, notice variant, chunked replies\n"
                      "  --test-control  a POST of a behaviour file to /control/behaviour replaces it\n"
                      "  --log           the log file (standard error by default)\n";

int Usage() { return vinq::peers::PeerUsage(kUsage); }

} // namespace

int main(int argc, char** argv)
{
    PlatformClock::ConfigureFromEnvironment();
    int port = 80;
    WebOptions options;
    std::string behaviourPath, logPath;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--test-control") {
            options.testControl = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--port") {
            if (!vinq::peers::ReadPeerPort(value, &port))
                return Usage();
        } else if (option == "--behaviour") {
            behaviourPath = value;
        } else if (option == "--log") {
            logPath = value;
        } else {
            return Usage();
        }
    }
    if (!behaviourPath.empty()) {
        vinq::base::UniqueFd file(::open(behaviourPath.c_str(), O_RDONLY | O_CLOEXEC));
        std::string text, error;
        if (!file || !vinq::base::ReadToEnd(file.Get(), &text)) {
            std::fprintf(stderr, "vinq-web: cannot read the behaviour file %s\n", behaviourPath.c_str());
            return 1;
        }
        if (!vinq::peers::ReadWebBehaviour(text, &options.behaviour, &error)) {
            std::fprintf(stderr, "vinq-web: the behaviour file %s: %s\n", behaviourPath.c_str(), error.c_str());
            return 1;
        }
    }
    vinq::base::UniqueFile log;
    if (!logPath.empty() && !vinq::peers::OpenPeerLog("vinq-web", logPath, &log, &options.log))
        return 1;

    // The signals are taken by this thread alone: every thread started below inherits the mask.
    vinq::peers::BlockStopSignals();

    WebServer server(std::move(options));
    return vinq::peers::ServeUntilStopped("vinq-web", server, port);
}
