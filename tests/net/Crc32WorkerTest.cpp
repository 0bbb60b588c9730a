/*
 * Checks Crc32Compute against zlib in both its modes. Without a window it returns the CRC itself;
 * with a window it returns the id of a worker thread, which posts progress to that window and the
 * CRC to the window's parent.
 */
#include "net/Crc32.h"
#include "platform/base/Sync.h"
#include "platform/user/WinUser.h"

#include "tests/support/PlainWindow.h"

#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

TEST(Crc32Compute, AtOnceWithoutAWindow)
{
    uint32_t table[256];
    Crc32BuildTable(table);
    Bytes data = Pattern(5000);
    EXPECT_EQ(Crc32Compute(table, data.data(), data.size(), nullptr), crc32(0, data.data(), 5000));
    EXPECT_EQ(Crc32Compute(table, nullptr, 10, nullptr), 0u);
    EXPECT_EQ(Crc32Compute(table, data.data(), 0, nullptr), 0u);
}

TEST(Crc32Compute, WorkerReportsProgressAndTheResult)
{
    HWND parent = CreatePlainWindow();
    HWND bar = CreatePlainWindow(parent);
    ASSERT_TRUE(parent && bar);
    uint32_t table[256];
    Crc32BuildTable(table);
    Bytes data = Pattern(307200);
    uint32_t id = Crc32Compute(table, data.data(), data.size(), bar);
    ASSERT_NE(id, 0u);
    HANDLE thread = IdToHandle(id);
    // The worker posts its messages, so they wait in this thread's queue until it has ended; the
    // loop below then drains a complete set.
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    std::vector<std::pair<UINT, WPARAM>> progress;
    LPARAM result = 0;
    WPARAM doneThread = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == bar)
            progress.emplace_back(msg.message, msg.wParam);
        if (msg.hwnd == parent && msg.message == WM_CRC32_DONE) {
            result = msg.lParam;
            doneThread = msg.wParam;
        }
    }
    // The last three positions are whole percents: 102400 of 307200 bytes gives 33 and 204800
    // gives 66. No 100 is posted.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        { 0x0400 + 2, 0 }, { 0x0400 + 6, 0 }, { 0x0400 + 2, 0 }, { 0x0400 + 2, 33 }, { 0x0400 + 2, 66 },
    };
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(static_cast<uint32_t>(result), crc32(0, data.data(), static_cast<uInt>(data.size())));
    // The done message carries the thread's handle beside the CRC.
    EXPECT_EQ(doneThread, reinterpret_cast<WPARAM>(thread));
    CloseHandle(thread);
    DestroyWindow(parent);
}
