// Message throughput: post and dispatch on one thread, posts from another thread, a send
// across threads, and a WM_COPYDATA send to a window of another process.
#include "platform/user/User.h"
#include "platform/user/testing/RecordingWindow.h"
#include "platform/user/testing/SecondProcess.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <unistd.h>

using vinq::user::RecordingWindow;
using vinq::user::SecondProcess;

namespace {

// Atomic because CountingProc runs on whichever thread owns the window, which in
// BM_SendAcrossThreads is not the benchmark's.
std::atomic<long> g_handled { 0 };

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER) {
        g_handled.fetch_add(1, std::memory_order_relaxed);
        // The answer depends on the argument: a send with wParam 1 comes back as 2.
        return static_cast<LRESULT>(wParam + 1);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window belongs to the thread that calls this, and only that thread can take its messages out
// and destroy it.
HWND MakeCountingWindow()
{
    static bool registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "VinqBenchCounter";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, "VinqBenchCounter", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

void DrainAll()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

void BM_PostAndDispatchOneThread(benchmark::State& state)
{
    HWND hwnd = MakeCountingWindow();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            PostMessage(hwnd, WM_USER + 1, static_cast<WPARAM>(i), 0);
        DrainAll();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(hwnd);
}
// From a queue that never holds more than one message to one 1024 deep, which shows whether the
// cost per message grows with the backlog.
BENCHMARK(BM_PostAndDispatchOneThread)->Arg(1)->Arg(64)->Arg(1024);

DWORD Poster(LPVOID parameter)
{
    // The pair lives on the benchmark's stack, which is why the benchmark waits for this thread
    // before the pair goes out of scope.
    auto* args = static_cast<std::pair<HWND, long>*>(parameter);
    for (long i = 0; i < args->second; ++i)
        PostMessage(args->first, WM_USER + 2, 0, 0);
    return 0;
}

void BM_PostFromAnotherThread(benchmark::State& state)
{
    HWND hwnd = MakeCountingWindow();
    const long batch = state.range(0);
    for (auto _ : state) {
        // The counter is never reset, so the goal is absolute: from 5000 handled, a batch of 1024
        // ends at 6024.
        long target = g_handled.load() + batch;
        std::pair<HWND, long> args { hwnd, batch };
        HANDLE thread = CreateThread(nullptr, 0, &Poster, &args, 0, nullptr);
        MSG msg;
        // The count is tested before GetMessage, which would otherwise block for good once the
        // last message had been handled.
        while (g_handled.load() < target && GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        // Creating and joining the thread falls inside the timed loop, so the batch has to be
        // large enough to spread that cost.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_PostFromAnotherThread)->Arg(1024);

void BM_SendAcrossThreads(benchmark::State& state)
{
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    struct Owner {
        static DWORD Run(LPVOID parameter)
        {
            auto* p = static_cast<std::pair<HWND*, HANDLE>*>(parameter);
            *p->first = MakeCountingWindow();
            // The handle is stored before the signal, so the benchmark reads hwnd only once it is
            // valid.
            SetEvent(p->second);
            MSG msg;
            // Sends from the other thread are answered inside GetMessage, without being returned
            // by it; the loop ends when WM_QUIT makes it return 0.
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            DestroyWindow(*p->first);
            return 0;
        }
    };
    std::pair<HWND*, HANDLE> args { &hwnd, ready };
    HANDLE thread = CreateThread(nullptr, 0, &Owner::Run, &args, 0, &threadId);
    WaitForSingleObject(ready, INFINITE);
    // A send returns only after the owner thread has run the procedure, so each pass is a full
    // round trip between two threads.
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(hwnd, WM_USER + 3, 1, 0));
    PostThreadMessage(threadId, WM_QUIT, 0, 0);
    // hwnd and args are locals that the owner thread still uses, so it must be finished before
    // this function returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(ready);
}
BENCHMARK(BM_SendAcrossThreads);

void BM_CopyDataToAnotherProcess(benchmark::State& state)
{
    SecondProcess peer;
    // The process id keeps two runs at the same time from finding each other's window.
    std::string cls = "VinqBenchPeer" + std::to_string(getpid());
    if (!peer.Start(VINQ_BRIDGE_PEER, { cls })) {
        state.SkipWithError("the peer did not start");
        return;
    }
    RecordingWindow frame;
    char payload[64] = "round trip";
    // The size is the whole 64-byte array, not the length of the text in it.
    COPYDATASTRUCT copy { 0, sizeof(payload), payload };
    for (auto _ : state) {
        // Cleared for each pass, so a send that fails or takes longer than 5000 ms leaves 0 and
        // not the previous answer.
        DWORD_PTR result = 0;
        SendMessageTimeout(peer.Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(frame.Hwnd()),
            reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 5000, &result);
        benchmark::DoNotOptimize(result);
    }
    PostMessage(peer.Window(), WM_APP + 3, 0, 0);
    peer.Wait();
}
// Real time, because the peer's share of the work is not in this process's CPU time.
BENCHMARK(BM_CopyDataToAnotherProcess)->UseRealTime();

} // namespace
