// A run as the run command starts it, across processes, for the tests of a client program:
// vinq-server, vinq-web and vinq-hall, which starts one client per seat of table 3 of room
// 7001 (four players unless asked for fewer), headless on a clock twenty times faster unless
// asked otherwise. No process of the run outlives the test, and the test fails
// when one of them reported a fault (a sanitizer's, an assertion's) on its standard error. The
// test program defines
// VINQ_SERVER_PROGRAM, VINQ_WEB_PROGRAM, VINQ_HALL and VINQ_PLATFORM_ASSETS.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/Settings.h"
#include "platform/user/User.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/support/BuiltAssets.h"
#include "tests/support/FaultReports.h"
#include "tests/support/HallClients.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/RunPolling.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

class HallRun : public testing::Test {
protected:
    // UTF-8, as the description files are.
    static constexpr char8_t kDescription[] = u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\n"
                                              u8"title = 掼蛋初级房\noptions = 4\nconfig = 0\nnotice_interval = 600\n"
                                              u8"[table 7001 3]\nseats = 1001 1002 1003 1004\n"
                                              u8"[user 1001]\nname = 东风\n[user 1002]\nname = 南风\n"
                                              u8"[user 1003]\nname = 西风\n[user 1004]\nname = 北风\n";

    // The hall starts the client program for the players' seats, on a clock speed times the
    // real one (1: the real clock). The server takes serverArgs after its own; hallSections
    // follow the hall's settings (its [client <i>] sections).
    void StartRun(const std::string& client, int players = 4, int speed = 20,
        const std::vector<std::string>& serverArgs = {}, const std::string& hallSections = "")
    {
        using vinq::base::Setting;
        m_folder.Write("description.txt", m_description);
        const std::optional<std::string> clock = speed == 1
            ? std::optional<std::string>()
            : "scaled:" + std::to_string(speed) + ":" + std::to_string(PlatformClock::EpochMs());
        // The peers run on the real clock, unless the test asks for one clock for every process.
        std::optional<ScopedSetting> peersClock;
        if (m_peersOnTheRunClock)
            peersClock.emplace(Setting::Clock, clock);
        // The peers' own files (the server's room settings and deposit log) stay in the scratch
        // root; the build's deployment configuration stands beside them.
        LinkBuiltAssets(std::filesystem::path(VINQ_SERVER_PROGRAM).parent_path(), m_program.Path(), { "deploy.ini" });
        ScopedSetting program(Setting::ProgramDir, m_program.Path());
        std::vector<std::string> args { "--port", "0", "--description", m_folder / "description.txt", "--log",
            m_folder / "server.log" };
        args.insert(args.end(), serverArgs.begin(), serverArgs.end());
        m_server = std::make_unique<PeerProgram>(VINQ_SERVER_PROGRAM, args);
        m_serverPort = m_server->Port();
        ASSERT_GT(m_serverPort, 0) << m_server->Errors();
        m_web = std::make_unique<PeerProgram>(VINQ_WEB_PROGRAM,
            std::vector<std::string> { "--port", "0", "--log", m_folder / "web.log" });
        m_webPort = m_web->Port();
        ASSERT_GT(m_webPort, 0);
        LinkClientAssets(client);
        m_folder.Write("hall.ini",
            "[hall]\nclient = " + client + "\nclient_folder = " + m_clients.Path()
                + "\ndescription = " + m_folder / "description.txt"
                + "\nassets = " + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:" + std::to_string(m_serverPort)
                + "\nweb = 127.0.0.1:" + std::to_string(m_webPort) + "\nroom = 7001\ntable = 3\nplayers = "
                + std::to_string(players) + "\nshown = -1\nlog = " + m_folder / "hall.log" + "\n" + hallSections);
        ScopedSetting scaled(Setting::Clock, clock);
        ScopedSetting windows(Setting::PlatformRoot, m_windows.Path());
        ScopedSetting display(Setting::Display, "headless");
        ASSERT_TRUE(m_hall.Start(VINQ_HALL, { m_folder / "hall.ini" }, m_folder / "errors.txt"));
    }
    void TearDown() override
    {
        EndHallRun(m_hall, m_folder);
        if (m_server)
            m_server->Stop();
        if (m_web)
            m_web->Stop();
        // Every process of the run has ended, so its reports at exit are in.
        ExpectNoFaultReport(m_folder.Read("errors.txt"), "the hall or a client");
        if (m_server)
            ExpectNoFaultReport(m_server->Errors(), "the server");
        if (m_web)
            ExpectNoFaultReport(m_web->Errors(), "the web peer");
    }
    // Every player's client has entered the game.
    bool Entered(int players) const { return Count(ServerLog(), "reply 200500") == static_cast<size_t>(players); }
    // The processes the hall started its clients as.
    std::vector<pid_t> ClientPids() const { return HallClientPids(HallLog()); }
    std::string HallLog() const { return m_folder.Read("hall.log"); }
    std::string ServerLog() const { return m_folder.Read("server.log"); }
    // The frame the user's client registered.
    HWND Frame(int user) const
    {
        std::smatch match;
        const std::string log = HallLog();
        const std::regex registered("from frame ([0-9]+) \\(user " + std::to_string(user) + ",");
        if (!std::regex_search(log, match, registered))
            return nullptr;
        return IdToHandle<HWND>(static_cast<uint32_t>(std::stoul(match[1])));
    }

    // The clients' program folder: what the build lays out beside the client program, linked,
    // so that the clients' settings, logs and temporary files stay in the scratch root.
    void LinkClientAssets(const std::string& client)
    {
        LinkBuiltAssets(std::filesystem::path(client).parent_path(), m_clients.Path(),
            { "skins", "sound", "resources", "platform", "deploy.ini" });
    }

    // The server and the web peer on the run's clock too (their turn timers and waits count
    // the clients' seconds), set before StartRun.
    bool m_peersOnTheRunClock { false };
    ScratchFolder m_folder, m_windows, m_program, m_clients;
    std::unique_ptr<PeerProgram> m_server, m_web;
    int m_serverPort { 0 }, m_webPort { 0 };
    vinq::user::SecondProcess m_hall;

    // The room settings the server reads beside its program ("ViNqSvr.ini"), before StartRun.
    void WriteRoomSettings(const std::string& text) const { m_program.Write("ViNqSvr.ini", text); }
    // A program folder of its own for each client in start order (chair order), so that each
    // writes its own log and settings: the [client <i>] sections to give StartRun.
    std::string OwnClientFolders(const std::string& client, int players = 4)
    {
        std::string sections;
        for (int i = 0; i < players && i < 4; ++i) {
            LinkBuiltAssets(std::filesystem::path(client).parent_path(), m_ownClients[i].Path(),
                { "skins", "sound", "resources", "platform", "deploy.ini" });
            sections += "[client " + std::to_string(i) + "]\nprogram_dir = " + m_ownClients[i].Path() + "\n";
        }
        return sections;
    }
    // The logs in the own program folder of client i.
    std::string OwnClientLog(int i) const
    {
        std::string logs;
        for (const auto& entry : std::filesystem::directory_iterator(m_ownClients[i].Path()))
            if (entry.path().extension() == ".log")
                logs += m_ownClients[i].Read(entry.path().filename().string());
        return logs;
    }
    ScratchFolder m_ownClients[4];
    // The description the run starts from (UTF-8); a test may change it before StartRun.
    std::string m_description { reinterpret_cast<const char*>(kDescription) };
};
