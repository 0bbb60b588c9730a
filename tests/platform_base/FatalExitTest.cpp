/*
 * Checks the fatal exit path and the trace sink. The real exit runs in a death-test child;
 * elsewhere a replaced handler notes the code and returns, so the test can go on. Handler, dying
 * flag and sink outlive a test, so each is put back before the test that changed it ends.
 */
#include "platform/base/FatalExit.h"
#include "platform/base/Trace.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <thread>

namespace {

void FlushToStderr() { std::fputs("log flushed\n", stderr); }

TEST(FatalExitDeathTest, FlushesLogsAndExitsNonZero)
{
    // A fatal exit asked for with code 0 still ends with 1, so a failure does not read as success.
    EXPECT_EXIT(
        {
            PlatformAddFlushHook(FlushToStderr);
            PlatformFatalExit("missing pack", 0);
        },
        testing::ExitedWithCode(1), "log flushed");
    EXPECT_EXIT(PlatformFatalExit("bad", 3), testing::ExitedWithCode(3), "");
}

TEST(FatalExit, ReplacedHandlerSeesTheCodeAndTheDyingFlag)
{
    int code = -1;
    bool dyingInHandler = false;
    PlatformExitHandler previous = SetPlatformExitHandler([&](int exitCode) {
        code = exitCode;
        dyingInHandler = PlatformIsDying();
    });
    PlatformTraceCapture trace;
    EXPECT_FALSE(PlatformIsDying());
    // The code defaults to 1, and control comes back here because the handler returns.
    PlatformFatalExit("font missing");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(dyingInHandler);
    EXPECT_TRUE(trace.Contains("font missing"));
    PlatformExit(0);
    EXPECT_EQ(code, 0);
    PlatformResetDying();
    EXPECT_FALSE(PlatformIsDying());
    PlatformMarkDying();
    EXPECT_TRUE(PlatformIsDying());
    PlatformResetDying();
    SetPlatformExitHandler(previous);
}

TEST(Trace, IsQuietUntilASinkIsSetAndCapturedInTests)
{
    PlatformTrace("nobody hears %d", 1);
    std::vector<std::string> outer;
    PlatformTraceSink previous = SetPlatformTraceSink([&](const char* line) { outer.emplace_back(line); });
    {
        PlatformTraceCapture capture;
        std::thread worker([] { PlatformTrace("post to window %u failed", 7u); });
        // The join comes before Lines() is read, so the worker's line has arrived.
        worker.join();
        EXPECT_EQ(capture.Lines(), std::vector<std::string> { "post to window 7 failed" });
    }
    PlatformTrace("back to %s", "outer");
    EXPECT_EQ(outer, std::vector<std::string> { "back to outer" });
    SetPlatformTraceSink(previous);
}

}
