/*
 * Turns job descriptions into result bytes by running their commands as child processes, with a
 * disk cache in front. CheckTools has to come first, as it gathers the version text that goes into
 * the cache key. Run then shares the jobs out among threads, and RunOne either loads a cached file
 * or runs the commands in a folder of the job's own. The outcome lands in the job itself, as bytes
 * or an error text, so a caller looks through the jobs once Run returns.
 */
#include "tools/assetgen/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace vinq::tools {

namespace fs = std::filesystem;

namespace {

// Runs argv with its output in `log`; the exit status, or -1 when it could not start.
int Spawn(const std::vector<std::string>& argv, const std::string& log)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // With stdin on /dev/null a tool cannot sit waiting for typed input. Descriptor 1 must be
    // opened on the log before it is copied to 2, or error text would miss the log.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A tool killed by a signal has no exit status; it gives -1, which callers treat as a failure
    // because they test for 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, which is how RunOne notices a missing
// output.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t Fnv1a(const std::string& text)
{
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

} // namespace

ToolRunner::ToolRunner(std::string cacheDir, std::string workDir)
    : m_cacheDir(std::move(cacheDir)), m_workDir(std::move(workDir))
{
}

bool ToolRunner::CheckTools(std::string* error)
{
    struct Tool {
        const char* program;
        const char* versionFlag;
        const char* package;
    };
    static const Tool kTools[] = { { "sox", "--version", "sox" }, { "espeak-ng", "--version", "espeak-ng" },
        { "lame", "--version", "lame" } };
    fs::create_directories(m_workDir);
    std::string log = m_workDir + "/tool-check.log";
    m_versions.clear();
    for (const Tool& tool : kTools) {
        if (Spawn({ tool.program, tool.versionFlag }, log) != 0) {
            *error = std::string(tool.program) + " is missing: install the Debian package " + tool.package
                + " (scripts/install-deps)";
            return false;
        }
        std::string version = ReadText(log);
        m_versions += version.substr(0, version.find('\n')) + "\n";
    }
    if (Spawn({ "espeak-ng", "--voices=cmn" }, log) != 0 || ReadText(log).find(" cmn ") == std::string::npos) {
        *error = "espeak-ng has no Mandarin voice: install the Debian package espeak-ng-data";
        return false;
    }
    return true;
}

void ToolRunner::Run(std::vector<ToolJob>& jobs, int threads)
{
    fs::create_directories(m_cacheDir);
    // The atomic counter hands an index to one thread alone, so the jobs need no lock while the
    // vector keeps its size. The calling thread just waits, so threads must be at least 1 for work
    // to be done.
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++)
                RunOne(jobs[i], i);
        });
    for (std::thread& t : pool)
        t.join();
}

void ToolRunner::RunOne(ToolJob& job, size_t index)
{
    std::string key = m_versions;
    // The words go in before {out} and {tmp} are replaced, so the key does not depend on the work
    // folder or job index. The separator keeps "ab", "c" apart from "a", "bc".
    for (const auto& command : job.commands)
        for (const std::string& word : command)
            key += word + '\x1f';
    char name[32];
    snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    std::string cached = m_cacheDir + "/" + name + job.extension;
    if (fs::exists(cached)) {
        std::string bytes = ReadText(cached);
        job.result.assign(bytes.begin(), bytes.end());
        return;
    }
    std::string folder = m_workDir + "/job" + std::to_string(index);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string out = folder + "/out" + job.extension, tmp = folder + "/tmp.wav";
    for (auto command : job.commands) {
        for (std::string& word : command) {
            if (word == "{out}")
                word = out;
            else if (word == "{tmp}")
                word = tmp;
        }
        std::string log = folder + "/log.txt";
        if (Spawn(command, log) != 0) {
            job.error = job.label + ": " + command[0] + " failed: " + ReadText(log);
            return;
        }
    }
    std::string bytes = ReadText(out);
    if (bytes.empty()) {
        job.error = job.label + ": " + job.commands.back()[0] + " wrote nothing";
        return;
    }
    job.result.assign(bytes.begin(), bytes.end());
    // The temporary stream closes at the end of its statement, before the rename. A run
    // interrupted during the write leaves a .part file, which the lookup above ignores.
    std::string partial = cached + ".part";
    std::ofstream(partial, std::ios::binary) << bytes;
    fs::rename(partial, cached);
    fs::remove_all(folder);
}

} // namespace vinq::tools
