// vinq-proxy: the stand-in proxy on 127.0.0.1. Its port goes out as the first line of
// standard output once it listens, so a test that starts it with --port 0 can read it.
#include "peers/proxy/ProxyServer.h"

#include "peers/common/PeerMain.h"
#include "platform/base/Transfer.h"

#include <string>

using vinq::peers::ProxyOptions;
using vinq::peers::ProxyServer;

namespace {

const char kUsage[] = "usage: vinq-proxy [--port N] [--offer socks4,socks4a,socks5,http] [--user NAME --password TEXT]\n"
                      "                  [--log FILE]\n"
                      "  --port      the port on 127.0.0.1 (1080 by default; 0 takes a free one)\n"
                      "  --offer     the kinds offered (all by default)\n"
                      "  --user      with --password: SOCKS5 and HTTP CONNECT ask for these credentials\n"
                      "  --log       the log file (standard error by default)\n";

int Usage() { return vinq::peers::PeerUsage(kUsage); }

} // namespace

int main(int argc, char** argv)
{
    int port = 1080;
    ProxyOptions options;
    bool haveUser = false, havePassword = false;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--port") {
            if (!vinq::peers::ReadPeerPort(value, &port))
                return Usage();
        } else if (option == "--offer") {
            if (!vinq::peers::ParseProxyKinds(value, &options))
                return Usage();
        } else if (option == "--user") {
            options.user = value;
            haveUser = true;
        } else if (option == "--password") {
            options.password = value;
            havePassword = true;
        } else if (option == "--log") {
            logPath = value;
        } else {
            return Usage();
        }
    }
    if (haveUser != havePassword)
        return Usage();
    options.credentials = haveUser;
    vinq::base::UniqueFile log;
    if (!logPath.empty() && !vinq::peers::OpenPeerLog("vinq-proxy", logPath, &log, &options.log))
        return 1;

    // The signals are taken by this thread alone: every thread started below inherits the mask.
    vinq::peers::BlockStopSignals();

    ProxyServer server(options);
    return vinq::peers::ServeUntilStopped("vinq-proxy", server, port);
}
