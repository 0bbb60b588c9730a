/*
 * Compares the log file byte by byte with what the entries should produce, including its daily
 * name, the time stamp, the line end and the cut of overlong text. The fixture fixes everything
 * that would otherwise vary: the folder, the time zone and a clock that moves only when a test
 * advances it. Each test then prints entries and reads the file back from the scratch folder.
 */
#include "net/NetLog.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// 2026-12-31 23:59:58 UTC.
const int64_t kLastSecondsOf2026 = 1798761598000LL;

class NetLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stamps and file names carry the calendar date, so the zone is pinned; otherwise the time
        // would shift with the machine's setting. tzset makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        PlatformSetProgramDirectory(m_scratch.Path());
        PlatformClock::UseManual(1000000, kLastSecondsOf2026);
        NetLogInit("Game", NETLOG_CRLF | NETLOG_FILE);
    }
    void TearDown() override
    {
        // The log is closed while its folder still exists; the scratch folder member goes away
        // only after TearDown.
        NetLogClose();
        PlatformClock::UseReal();
        PlatformSetProgramDirectory("");
    }

    ScratchFolder m_scratch;
};

} // namespace

TEST_F(NetLogTest, LineBytesAndDailyFileName)
{
    NetLogPrint("packet length error! len = %ld", 4001L);
    EXPECT_EQ(m_scratch.Read("Game20261231.log"), "2026/12/31  23:59:58  packet length error! len = 4001\r\n");
    // Two seconds from 23:59:58 lead to midnight, so the next entry must go to a file with the new
    // date.
    PlatformClock::Advance(2000);
    NetLogPrint("%s", "after midnight");
    EXPECT_EQ(m_scratch.Read("Game20270101.log"), "2027/01/01  00:00:00  after midnight\r\n");
    // 22 bytes of stamp, 31 of text and 2 of line end make 55.
    EXPECT_EQ(m_scratch.Read("Game20261231.log").size(), 55u) << "the old day's file is left as it was";
}

TEST_F(NetLogTest, FlagsDecideLineEndAndFile)
{
    // Without the CR LF flag the entries run together in the file. Without the file flag, as
    // further down, no file is written.
    NetLogInit(nullptr, NETLOG_FILE);
    NetLogPrint("bare");
    EXPECT_EQ(m_scratch.Read("Game20261231.log"), "2026/12/31  23:59:58  bare");
    NetLogInit(nullptr, 0);
    NetLogPrint("kept");
    EXPECT_EQ(m_scratch.Read("Game20261231.log"), "2026/12/31  23:59:58  bare2026/12/31  23:59:58  kept")
        << "a null name and 0 keep name and flags";
    NetLogInit("Other", NETLOG_CRLF);
    NetLogPrint("nowhere");
    EXPECT_FALSE(std::filesystem::exists(m_scratch / "Other20261231.log"));
}

TEST_F(NetLogTest, LongEntryIsCutOnACharacterBoundary)
{
    std::string text;
    // The literal takes two bytes per character here, so the text is 6000 bytes, more than the
    // line can hold.
    for (int i = 0; i < 3000; ++i)
        text += "游";
    NetLogPrint("%s", text.c_str());
    std::string line = m_scratch.Read("Game20261231.log");
    ASSERT_LT(line.size(), 4096u);
    ASSERT_GT(line.size(), 4000u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ((line.size() - 2 - 22) % 2, 0u) << "no two-byte character is split";
    EXPECT_EQ(line.substr(22, 2), std::string("游"));
}

TEST_F(NetLogTest, LineKeepsTheWholeCharactersThatFit)
{
    // The line holds 22 bytes of date and time, the text and CR LF in 4096 bytes with its NUL.
    const size_t room = 4096 - 22 - 3;
    auto characters = [](const std::string& head, int count) {
        std::string text = head;
        for (int i = 0; i < count; ++i)
            text += "游";
        return text;
    };
    struct Case {
        std::string text;
        size_t kept;
    } cases[] = {
        { characters("", 3000), room - 1 },
        { characters("a", 3000), room },
        { characters(std::string(room - 1, 'x'), 1), room - 1 },
        { characters(std::string(room - 2, 'x'), 1), room },
    };
    for (const Case& c : cases) {
        // Entries are appended, so the file is removed to let each case find only its own line.
        std::filesystem::remove(m_scratch / "Game20261231.log");
        NetLogPrint("%s", c.text.c_str());
        EXPECT_EQ(m_scratch.Read("Game20261231.log"), "2026/12/31  23:59:58  " + c.text.substr(0, c.kept) + "\r\n")
            << c.text.size() << " bytes";
    }
}

TEST_F(NetLogTest, ThreadsWriteWholeLines)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                NetLogPrint("thread %d line %d %s", t, i, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        });
    for (auto& thread : threads)
        thread.join();
    std::istringstream in(m_scratch.Read("Game20261231.log"));
    // getline takes off the LF but leaves the CR, which the pattern therefore asks for. Two
    // entries mixed into one line would not match.
    std::regex whole(R"(2026/12/31  23:59:58  thread \d line \d+ x{40}\r)");
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(count, 200);
}

TEST_F(NetLogTest, NothingAfterClose)
{
    // TearDown closes the log again, so closing twice has to be harmless.
    NetLogClose();
    NetLogPrint("late");
    EXPECT_FALSE(std::filesystem::exists(m_scratch / "Game20261231.log"));
}
