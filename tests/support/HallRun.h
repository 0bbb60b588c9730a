// A run as the run command starts it, across processes, for the tests of a client program:
// vinq-server, vinq-web and vinq-hall, which starts one client per seat of table 3 of room
// 7001 (four players), headless on a clock twenty times faster. The test program defines
// VINQ_SERVER_PROGRAM, VINQ_WEB_PROGRAM, VINQ_HALL and VINQ_PLATFORM_ASSETS.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/Settings.h"
#include "platform/user/User.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/RunPolling.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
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

    // The hall starts the client program for every seat.
    void StartRun(const std::string& client)
    {
        using vinq::base::Setting;
        m_folder.Write("description.txt", reinterpret_cast<const char*>(kDescription));
        m_server = std::make_unique<PeerProgram>(VINQ_SERVER_PROGRAM,
            std::vector<std::string> { "--port", "0", "--description", m_folder / "description.txt", "--log",
                m_folder / "server.log" });
        const int serverPort = m_server->Port();
        ASSERT_GT(serverPort, 0) << m_server->Errors();
        m_web = std::make_unique<PeerProgram>(VINQ_WEB_PROGRAM,
            std::vector<std::string> { "--port", "0", "--log", m_folder / "web.log" });
        const int webPort = m_web->Port();
        ASSERT_GT(webPort, 0);
        m_folder.Write("hall.ini",
            "[hall]\nclient = " + client + "\ndescription = " + m_folder / "description.txt"
                + "\nassets = " + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:" + std::to_string(serverPort)
                + "\nweb = 127.0.0.1:" + std::to_string(webPort) + "\nroom = 7001\ntable = 3\nshown = -1\nlog = "
                + m_folder / "hall.log" + "\n");
        const std::string clock = "scaled:20:" + std::to_string(PlatformClock::EpochMs());
        ScopedSetting scaled(Setting::Clock, clock);
        ScopedSetting windows(Setting::PlatformRoot, m_windows.Path());
        ScopedSetting program(Setting::ProgramDir, m_program.Path());
        ScopedSetting display(Setting::Display, "headless");
        ASSERT_TRUE(m_hall.Start(VINQ_HALL, { m_folder / "hall.ini" }));
    }
    void TearDown() override
    {
        if (m_server)
            m_server->Stop();
        if (m_web)
            m_web->Stop();
    }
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

    ScratchFolder m_folder, m_windows, m_program;
    std::unique_ptr<PeerProgram> m_server, m_web;
    vinq::user::SecondProcess m_hall;
};
