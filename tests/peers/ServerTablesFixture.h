// The fixture of the stand-in server's table tests: the tables of the test description on a
// core in process, with the request bodies the tests send.
#pragma once

#include "peers/server/ServerTables.h"
#include "tests/peers/CoreClients.h"
#include "tests/peers/HallTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedClient.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vinq::peers;
namespace framework = vinq::framework;

inline constexpr int kRoom = 7001;
inline constexpr int kTable = 3;

inline bool WaitUntil(const std::function<bool()>& pred)
{
    for (int i = 0; i < 500; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline int32_t IntAt(const Bytes& data, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= data.size())
        std::memcpy(&value, data.data() + offset, 4);
    return value;
}

inline Bytes Identity(int size)
{
    Bytes body(size, 0);
    CoreClient::Put(body, 0, 1001);
    CoreClient::Put(body, 4, kRoom);
    CoreClient::Put(body, 8, kTable);
    return body;
}

inline Bytes ChatBody(int claimedUser, const std::string& text)
{
    Bytes body = Identity(kChatBodySize);
    CoreClient::Put(body, 0, claimedUser);
    std::memcpy(body.data() + kChatTextOffset, text.data(), text.size());
    return body;
}

inline Bytes TableMessage(int code, const Bytes& data, int length = -1)
{
    Bytes body(kTableMessageHead, 0);
    CoreClient::Put(body, 0, kRoom);
    CoreClient::Put(body, 8, code);
    CoreClient::Put(body, 16, length < 0 ? static_cast<int>(data.size()) : length);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

inline Bytes Selection(int chair)
{
    Bytes record(kSelectionSize, 0xFF);
    CoreClient::Put(record, 0, chair);
    CoreClient::Put(record, 4, 1);
    CoreClient::Put(record, 8, 17);
    return record;
}

class TablesTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The room settings (ViNqSvr.ini) of each test are its own.
        PlatformSetProgramDirectory(m_program.Path());
        CoreTest::SetUp();
        Install({});
    }
    // The tables of the test description with more sections (tables, users) after it.
    void Install(ServerBehaviour behaviour, const std::string& more = "")
    {
        DevDescription description;
        std::string error;
        ASSERT_TRUE(ParseDevDescription(TestDescription() + more, "description.txt", &description, &error)) << error;
        m_tables.reset();
        m_tables = std::make_unique<ServerTables>(*m_core, description, behaviour);
    }
    void TearDown() override
    {
        // Whatever a test did, the tables stay consistent.
        std::string why;
        bool consistent = true;
        if (m_tables)
            m_core->Run([&] { consistent = m_tables->CheckTables(&why); });
        EXPECT_TRUE(consistent) << why;
        m_scripted.clear();
        CoreTest::TearDown();
        m_tables.reset();
        PlatformSetProgramDirectory("");
    }
    void WriteSettings(const std::string& text) { m_program.Write("ViNqSvr.ini", text); }
    ScriptedClient& NewScripted()
    {
        m_scripted.push_back(std::make_unique<ScriptedClient>(CoreKey().data(), kCoreGreeting));
        EXPECT_TRUE(m_scripted.back()->Connect(m_core->Port()));
        return *m_scripted.back();
    }
    // The four players of the table, seated in chairs 0..3.
    std::vector<CoreClient*> SeatFour()
    {
        std::vector<CoreClient*> players;
        for (int chair = 0; chair < kTableChairs; ++chair) {
            CoreClient& client = NewClient();
            EXPECT_TRUE(client.Enter(1001 + chair, kRoom, kTable, chair)) << chair;
            players.push_back(&client);
        }
        TakeSeatedNotices(players);
        return players;
    }
    // Nothing more for the client within a short real-time wait.
    bool Quiet(const CoreClient& client)
    {
        Delivered delivered;
        return !NextEvent(client, &delivered, 200);
    }

    ScratchFolder m_program;
    std::unique_ptr<ServerTables> m_tables;
    std::vector<std::unique_ptr<ScriptedClient>> m_scripted;
};
