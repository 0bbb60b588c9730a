// vinq-server: the stand-in game server on 127.0.0.1. Its port goes out as the first line of
// standard output once it listens, so a test that starts it with --port 0 can read it.
#include "peers/server/ServerSelfPlay.h"
#include "peers/server/ServerTables.h"

#include "net/DeploymentConfig.h"
#include "peers/common/PeerMain.h"
#include "platform/base/Clock.h"
#include "platform/base/Transfer.h"
#include "rules/CardTable.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace vinq::peers;

namespace {

const char kUsage[] = "usage: vinq-server [--port N] [--config FILE] [--description FILE] [--behaviour FILE]\n"
                      "                   [--seed N] [--log FILE] [--journal DIR] [--self-play N]\n"
                      "  --port         the port on 127.0.0.1 (31181 by default; 0 takes a free one)\n"
                      "  --config       the deployment configuration (by default the one of VINQ_CONFIG)\n"
                      "  --description  the development description of the rooms, tables and users\n"
                      "  --behaviour    the test behaviour: the version, the leave reply, withheld replies\n"
                      "  --seed         the shuffle and the draws from this seed (a decimal number; before the\n"
                      "                 behaviour file's seed)\n"
                      "  --log          the log file (standard error by default)\n"
                      "  --journal      a file per hand in this folder, a line per event\n"
                      "  --self-play    four robots of the server's own play N hands on the manual clock, then\n"
                      "                 it exits (no port; the description is optional)\n"
                      "The room settings are read from ViNqSvr.ini beside the program.\n";

int Usage() { return PeerUsage(kUsage); }

// Accepts 1 to 1000000 and writes *count only on success. The first character must be 1 to 9,
// which refuses an empty text, a sign, a leading blank and a leading zero, so in main a selfPlay
// of 0 can only mean that the option was not given.
bool ReadCount(const char* text, int* count)
{
    if (*text < '1' || *text > '9')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would be
    // taken for one of this number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 1000000)
        return false;
    *count = static_cast<int>(value);
    return true;
}

// A seed may be 0, unlike a count, and the optional keeps that apart from no seed at all. The
// digit check also matters because strtoull accepts a minus sign and wraps: -1 would become
// 18446744073709551615.
bool ReadSeed(const char* text, std::optional<uint64_t>* seed)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *seed = value;
    return true;
}

int SelfPlay(int hands, std::optional<uint64_t> seed, const std::string& descriptionPath, const std::string& journalPath,
    const std::string& logPath)
{
    SelfPlayOptions options;
    options.hands = hands;
    options.seed = seed;
    options.journal = journalPath;
    std::string error;
    if (!descriptionPath.empty()) {
        DevDescription description;
        if (!ReadDevDescription(descriptionPath, &description, &error)) {
            std::fprintf(stderr, "vinq-server: %s\n", error.c_str());
            return 1;
        }
        options.description = std::move(description);
    }
    // Only the log member is used, as the place where OpenPeerLog puts its function; it stays
    // empty when no path was given.
    ServerCoreOptions logged;
    vinq::base::UniqueFile log;
    if (!logPath.empty() && !OpenPeerLog("vinq-server", logPath, &log, &logged.log))
        return 1;
    // Calling an empty std::function throws, so the run gets one that writes to standard error
    // when there is no log file.
    options.log = logged.log ? logged.log : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!RunSelfPlay(options, &error)) {
        std::fprintf(stderr, "vinq-server: self-play: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PlatformClock::ConfigureFromEnvironment();
    int port = 31181;
    int selfPlay = 0;
    std::string configPath, descriptionPath, behaviourPath, logPath, journalPath;
    std::optional<uint64_t> seed;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Every option takes a value, so a last argument standing alone is an error, even a known
        // one. The next argument is taken whatever it looks like: "--log --seed" names a log file
        // "--seed". A repeated option keeps its last value.
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--port") {
            if (!ReadPeerPort(value, &port))
                return Usage();
        } else if (option == "--config") {
            configPath = value;
        } else if (option == "--description") {
            descriptionPath = value;
        } else if (option == "--behaviour") {
            behaviourPath = value;
        } else if (option == "--seed") {
            if (!ReadSeed(value, &seed))
                return Usage();
        } else if (option == "--log") {
            logPath = value;
        } else if (option == "--journal") {
            journalPath = value;
        } else if (option == "--self-play") {
            if (!ReadCount(value, &selfPlay))
                return Usage();
        } else {
            return Usage();
        }
    }
    // Checked ahead of the self-play branch because both ways of running use the journal. stat
    // follows links, so a link to a folder passes.
    struct stat folder {};
    if (!journalPath.empty() && (::stat(journalPath.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
        std::fprintf(stderr, "vinq-server: the journal folder %s does not exist\n", journalPath.c_str());
        return 1;
    }
    // Leaves before the configuration and the description are required; --port, --config and
    // --behaviour are still parsed, but have no effect here.
    if (selfPlay > 0)
        return SelfPlay(selfPlay, seed, descriptionPath, journalPath, logPath);
    if (configPath.empty())
        configPath = vinq::net::DeploymentConfigPath();
    if (descriptionPath.empty())
        return Usage();
    std::string error;
    vinq::net::DeploymentConfig config;
    if (!vinq::net::ReadDeploymentConfig(configPath, &config, &error)) {
        std::fprintf(stderr, "vinq-server: %s\n", error.c_str());
        return 1;
    }
    DevDescription description;
    if (!ReadDevDescription(descriptionPath, &description, &error)) {
        std::fprintf(stderr, "vinq-server: %s\n", error.c_str());
        return 1;
    }
    ServerBehaviour behaviour;
    if (!behaviourPath.empty() && !ReadServerBehaviour(behaviourPath, &behaviour, &error)) {
        std::fprintf(stderr, "vinq-server: %s\n", error.c_str());
        return 1;
    }
    // Has to follow the reading of the behaviour file, so that the command line wins: a seed of 5
    // in the file and --seed 9 give 9. With neither, the seed stays empty.
    if (seed)
        behaviour.seed = seed;
    // Comes before the log is opened, since this sets the whole structure and OpenPeerLog then
    // replaces its log member.
    ServerCoreOptions options = ServerCoreOptions::FromConfig(config);
    // Declared before the core and so destroyed after it, which keeps the file open for lines
    // logged while the core shuts down.
    vinq::base::UniqueFile log;
    if (!logPath.empty() && !OpenPeerLog("vinq-server", logPath, &log, &options.log))
        return 1;

    // The signals are taken by this thread alone: every thread started below inherits the mask.
    BlockStopSignals();

    ServerCore core(std::move(options));
    // Reads behaviour.seed before the next statement moves the behaviour away.
    core.Log("room settings from " + std::string(GetServerIniPath()) + (behaviour.seed ? ", draws seeded" : ""));
    // Built after the core it refers to, so it is destroyed first.
    ServerTables tables(core, std::move(description), std::move(behaviour));
    tables.WriteJournal(journalPath);
    return ServeUntilStopped("vinq-server", core, port);
}
