#include "tests/e2e/E2eRun.h"

#include "tests/support/ScratchBridge.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

int SecondsOfLine(const std::string& log, size_t offset)
{
    const size_t end = log.rfind('\n', offset);
    const size_t start = end == std::string::npos ? 0 : end + 1;
    int hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(log.c_str() + start, "%*d/%*d/%*d %d:%d:%d", &hours, &minutes, &seconds) != 3)
        return -1;
    return (hours * 60 + minutes) * 60 + seconds;
}

} // namespace

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int SecondsBetween(const std::string& log, size_t from, size_t to)
{
    const int first = SecondsOfLine(log, from), last = SecondsOfLine(log, to);
    return first < 0 || last < 0 ? -1 : (last - first + 86400) % 86400;
}

void e2e::SetUp()
{
    std::filesystem::create_directories(Journal());
    for (int i = 0; i < 4; ++i) {
        LinkBuiltAssets(std::filesystem::path(VINQ_CLIENT).parent_path(), m_clientFolders[i].Path(),
            { "skins", "sound", "resources", "platform", "deploy.ini" });
        std::filesystem::create_directories(Shots(i));
        m_sections += "[client " + std::to_string(i) + "]\nprogram_dir = " + m_clientFolders[i].Path()
            + "\nautoplay_shots = " + Shots(i) + "\n";
    }
}

void e2e::TearDown()
{
    HallRun::TearDown();
    if (HasFailure())
        KeepRunFolder();
}

void e2e::StartClients(int hands, const std::string& behaviour)
{
    using vinq::base::Setting;
    std::vector<std::string> serverArgs { "--journal", Journal(), "--seed", std::to_string(kE2eSeed) };
    if (!behaviour.empty()) {
        m_folder.Write("behaviour.txt", behaviour);
        serverArgs.insert(serverArgs.end(), { "--behaviour", m_folder / "behaviour.txt" });
    }
    // The hall hands its environment on to the clients it starts.
    ScopedSetting autoplay(Setting::AutoPlay, "1");
    ScopedSetting played(Setting::AutoPlayHands, std::to_string(hands));
    StartRun(VINQ_CLIENT, 4, kE2eSpeed, serverArgs, m_sections);
}

std::string e2e::ClientLogs(int i) const
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_clientFolders[i].Path()))
        if (entry.path().extension() == ".log")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string logs;
    for (const auto& file : files)
        logs += ReadWholeFile(file);
    return logs;
}

bool e2e::HallEnded() const
{
    return ::kill(m_hall.Pid(), 0) != 0 || Count(HallLog(), "every client has ended") > 0;
}

void e2e::KeepRunFolder() const
{
    const std::filesystem::path kept = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp"))
        / ("e2e-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
            + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(kept, ignored);
    std::filesystem::copy(m_folder.Path(), kept / "run", std::filesystem::copy_options::recursive, ignored);
    for (int i = 0; i < 4; ++i) {
        std::filesystem::create_directories(kept / ("client" + std::to_string(i)), ignored);
        for (const auto& entry : std::filesystem::directory_iterator(m_clientFolders[i].Path(), ignored))
            if (entry.path().extension() == ".log" || entry.path().extension() == ".ini" || entry.path().filename() == "shots")
                std::filesystem::copy(entry.path(), kept / ("client" + std::to_string(i)) / entry.path().filename(),
                    std::filesystem::copy_options::recursive, ignored);
    }
    std::printf("e2e: the failed run's folder is kept in %s\n", kept.string().c_str());
}
