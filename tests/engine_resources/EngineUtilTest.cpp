#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/resources/EngineUtil.h"
#include "platform/base/Clock.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "tests/engine_resources/ResourceTestUtil.h"
#include "platform/user/MessageBox.h"
#include "platform/user/WinUser.h"
#include "tests/support/ScratchProgramFolder.h"

using namespace vinq::res;

namespace {

// The engine's log goes to the program directory: a scratch folder for this program's run.
testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

struct HashCase {
    const char* text;
    int rs, js, x31;
};

class Hashes : public ::testing::TestWithParam<HashCase> { };

TEST_P(Hashes, MatchTheKnownVectors)
{
    const HashCase& c = GetParam();
    EXPECT_EQ(HashRS(c.text), c.rs);
    EXPECT_EQ(HashJS(c.text), c.js);
    EXPECT_EQ(HashX31(c.text), c.x31);
}

INSTANTIATE_TEST_SUITE_P(EngineUtil, Hashes,
    ::testing::Values(HashCase { "", 0, 1315423911, 0 }, HashCase { "a", 97, 787808333, 97 },
        HashCase { "abc", 822160044, 446371745, 96354 },
        HashCase { "card.imge", 1950300680, 1391805328, -290617056 },
        // Bytes of 0x80 and above count as negative in RS and JS, as unsigned in X31.
        HashCase { "\xC5\xC6.imge", 296378477, 181679916, 163888687 }));

TEST(EngineUtil, KindHashesAreTheKnownConstants)
{
    const std::pair<const char*, int> kinds[] = { { ".imge", 1397249876 }, { ".script", 543995969 },
        { ".sound", 522717461 }, { ".quad", 1833991565 }, { ".unkown", 1766688376 }, { ".pps", 1612805297 } };
    for (const auto& [text, hash] : kinds)
        EXPECT_EQ(HashRS(text), hash) << text;
}

TEST(EngineUtil, GbkToLowerLeavesTwoByteCharactersAlone)
{
    char text[] = "\x41\x42\xC5\xC1\x43\x44";
    GbkToLower(text);
    EXPECT_STREQ(text, "\x61\x62\xC5\xC1\x63\x64");
    // A trail byte in the capital range stays as it is.
    char trail[] = "\x81\x41Z";
    GbkToLower(trail);
    EXPECT_STREQ(trail, "\x81\x41z");
}

TEST(EngineUtil, PathPieces)
{
    EXPECT_EQ(GetFileExt("d:\\x\\Card.PNG"), ".png");
    EXPECT_EQ(GetFileName("d:\\x\\Card.PNG"), "Card");
    EXPECT_EQ(GetFileExt("pic\\noext"), "");
    EXPECT_EQ(GetFileName("pic\\noext"), "noext");
    EXPECT_EQ(GetFileExt("dir.d\\file"), "");
    EXPECT_EQ(GetFileName("a/b/c.tar.gz"), "c.tar");
}

TEST(EngineUtil, ExtractQuoted)
{
    EXPECT_EQ(ExtractQuoted("a \"b c\" d"), "b c");
    EXPECT_EQ(ExtractQuoted("no quotes"), "no quotes");
    EXPECT_EQ(ExtractQuoted("one \" only"), "one \" only");
    EXPECT_EQ(ExtractQuoted("\"x\"y\"z\""), "x\"y\"z");
}

TEST(EngineUtil, SplitComma)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        { "255,0,128", { "255", "0", "128" } },
        { "", {} },
        { "a,,b", { "a", "", "b" } },
        { "a,", { "a" } },
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> pieces;
        EXPECT_EQ(SplitComma(text, pieces), static_cast<int>(expected.size())) << text;
        EXPECT_EQ(pieces, expected) << text;
    }
}

TEST(EngineUtil, ParseIntFollowsAtoiAndClamps)
{
    EXPECT_EQ(ParseInt("42abc"), 42);
    EXPECT_EQ(ParseInt("-17"), -17);
    EXPECT_EQ(ParseInt("x1"), 0);
    EXPECT_EQ(ParseInt("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseInt("-99999999999"), INT32_MIN);
}

TEST(EngineUtil, GrowArrayKeepsContentsAndZeroesTheRest)
{
    int capacity = 2;
    int* array = reinterpret_cast<int*>(new BYTE[capacity * sizeof(int)]);
    array[0] = 7, array[1] = 8;
    array = static_cast<int*>(GrowArray(array, sizeof(int), &capacity, 0));
    ASSERT_EQ(capacity, 4);
    EXPECT_EQ(array[0], 7);
    EXPECT_EQ(array[1], 8);
    EXPECT_EQ(array[3], 0);
    array = static_cast<int*>(GrowArray(array, sizeof(int), &capacity, 3));
    EXPECT_EQ(capacity, 7);
    EXPECT_EQ(array[1], 8);
    delete[] reinterpret_cast<BYTE*>(array);
}

TEST(EngineUtil, LogLineLayout)
{
    SYSTEMTIME t {};
    t.wYear = 2015, t.wMonth = 6, t.wDay = 1, t.wHour = 9, t.wMinute = 5, t.wSecond = 7;
    EXPECT_EQ(FormatGameLogLine(t, "text"), "2015/06/01     09:05:07      text\r\n");
    EXPECT_EQ(GameLogFileName(t), "Game20150601.log");
}

// The lines of today's log (and yesterday's, should midnight fall while a test writes).
std::string LogSince(const SYSTEMTIME& start)
{
    std::string log = ReadTodaysLog();
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (GameLogFileName(now) != GameLogFileName(start)) {
        std::string path;
        PlatformMapPath(ModulePath(GameLogFileName(start).c_str()).c_str(), &path);
        std::vector<uint8_t> earlier = ReadFile(path);
        log.insert(log.begin(), earlier.begin(), earlier.end());
    }
    return log;
}

// A text no other test, process or repeat of a test writes in the log.
std::string UniqueMarker(const char* word)
{
    static std::atomic<int> serial { 0 };
    return word + std::to_string(getpid()) + "." + std::to_string(++serial);
}

// Threads log at once, the first ones finding the program directory together: every line
// arrives once and whole.
TEST(EngineUtil, SeveralThreadsLogAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 20;
    SYSTEMTIME start;
    GetLocalTime(&start);
    std::string marker = UniqueMarker("并发");
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.arrive_and_wait();
            for (int i = 0; i < kLines; ++i)
                WriteGameLog("%s %d %d", marker.c_str(), t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string log = LogSince(start);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(CountOf(log, "      " + marker + " " + std::to_string(t) + " " + std::to_string(i) + "\r\n"), 1)
                << t << " " << i;
}

// A text longer than a line (1023 bytes) loses the first byte of the character the cut would
// split, so no half character reaches the file.
TEST(EngineUtil, LongLogTextIsCutOnACharacterBoundary)
{
    SYSTEMTIME start;
    GetLocalTime(&start);
    std::string kept = UniqueMarker("切") + ":";
    kept.resize(1022, 'a');
    WriteGameLog("%s中", kept.c_str());
    EXPECT_EQ(CountOf(LogSince(start), "      " + kept + "\r\n"), 1);
}

TEST(EngineUtil, ModuleDirEndsInBackslash)
{
    std::string dir = GetEngineModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(ModulePath("x.log"), dir + "x.log");
}

// A program directory named again takes the log with it; a text handed out before stays as it was.
TEST(EngineUtil, ModuleDirFollowsTheProgramDirectory)
{
    const std::string before = GetEngineModuleDir();
    const char* kept = GetEngineModuleDir();
    const std::string previous = PlatformProgramDirectory();
    ScratchFolder other;
    PlatformSetProgramDirectory(other.Path());
    EXPECT_EQ(GetEngineModuleDir(), PlatformWindowsPath(other.Path()) + "\\");
    WriteGameLog("%s", "moved");
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_NE(other.Read(GameLogFileName(now)).find("moved"), std::string::npos);
    PlatformSetProgramDirectory(previous);
    EXPECT_EQ(GetEngineModuleDir(), before);
    EXPECT_EQ(kept, before);
}

} // namespace

#include "engine/resources/BlockPool.h"

namespace {

TEST(BlockPool, FirstBlockRecordsItsFreeSize)
{
    BlockPool pool(12, 32);
    EXPECT_EQ(pool.GetBlockSize(), 32 * 20);
    EXPECT_EQ(pool.GetFreeBytes(), 32 * 20 - 8);
    pool.Destroy();
    EXPECT_EQ(pool.GetFreeBytes(), 0);
    pool.Destroy();
}

TEST(EngineUtil, TheMainWindowCountsAsVisibleOnlyWhileShownAndNotMinimised)
{
    CWinApp app("EngineTest");
    EXPECT_FALSE(IsMainWindowVisible());
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    EXPECT_FALSE(IsMainWindowVisible());
    main.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(IsMainWindowVisible());
    main.ShowWindow(SW_MINIMIZE);
    EXPECT_FALSE(IsMainWindowVisible());
    main.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(IsMainWindowVisible());
    main.ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsMainWindowVisible());
    // Not the main window any more when it goes: its end would end the thread's loop.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace
