/*
 * Starts a second real process and checks what crosses between the two: window lookup, posts,
 * WM_COPYDATA sends, simulated clicks and window trees, as well as what is refused. SetUp starts
 * the peer and reads its window ids from its first line of output; TearDown asks it to end and
 * waits for it. A test that offers the peer a window of its own publishes it first. Two tests skip
 * the window functions and write a request straight to the bridge socket, to see how it treats a
 * caller without permission.
 */
#include "UserTestSupport.h"

#include "platform/user/Bridge.h"
#include "platform/user/BridgeWire.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/SecondProcess.h"

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using vinq::user::AllowCrossProcessMessage;
using vinq::user::BridgeReply;
using vinq::user::BridgeRequest;
using vinq::user::BridgeSocketPath;
using vinq::user::DesktopDriver;
using vinq::user::PublishWindow;
using vinq::user::RecordingWindow;
using vinq::user::SecondProcess;
using vinq::user::UnpublishWindow;
using vinq::user::kBridgeIsWindow;
using vinq::user::kBridgeMagic;
using vinq::user::kBridgeWindows;

namespace {

// The bridge runs on real time: two processes cannot share a manual clock.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseReal();
        // The process id keeps the class name apart from that of another test run on the same
        // desktop, which FindWindow might otherwise find.
        m_class = "VinqPeerFrame" + std::to_string(getpid());
        ASSERT_TRUE(m_peer.Start(VINQ_BRIDGE_PEER, { m_class }));
        std::istringstream ids(m_peer.FirstLine());
        uint32_t id;
        // Reading stops at the end of the line or at the first word that is not a number. Exactly
        // four ids must come, since a test below indexes into them.
        while (ids >> id)
            m_peerIds.push_back(id);
        ASSERT_EQ(m_peerIds.size(), 4u);
    }
    // WM_APP + 3 makes the peer exit, so it has to be posted before Wait. A test may have ended
    // the peer already; IsWindow is then false and nothing is posted.
    void TearDown() override
    {
        if (IsWindow(m_peer.Window()))
            PostMessage(m_peer.Window(), WM_APP + 3, 0, 0);
        m_peer.Wait();
    }
    // Pumps this thread until pred holds (at most about twenty seconds of real time).
    static bool PumpUntil(const std::function<bool()>& pred)
    {
        // A round waits at most 10 ms and ends sooner when something arrives, then the queue is
        // emptied before pred is asked again. The call after the loop catches a change made in the
        // last round, so pred must bear being asked once more after it has held.
        for (int i = 0; i < 2000 && !pred(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
        return pred();
    }

    std::string m_class;
    SecondProcess m_peer;
    std::vector<uint32_t> m_peerIds;
};

TEST_F(BridgeTest, FindWindowAndIsWindowReachTheOtherProcessUntilItEnds)
{
    HWND peer = m_peer.Window();
    EXPECT_EQ(FindWindow(m_class.c_str(), nullptr), peer);
    EXPECT_TRUE(IsWindow(peer));
    DWORD pid = 0;
    // For a window of another process the thread id is 0, yet the process id is still filled in.
    EXPECT_EQ(GetWindowThreadProcessId(peer, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(m_peer.Pid()));
    // Only published windows are known outside their process.
    EXPECT_FALSE(IsWindow(IdToHandle<HWND>(m_peerIds[1])));
    EXPECT_TRUE(PostMessage(peer, WM_APP + 3, 0, 0));
    // Waiting for the exit makes sure that the checks below meet a process that is really gone.
    EXPECT_EQ(m_peer.Wait(), 0);
    EXPECT_FALSE(IsWindow(peer));
    EXPECT_EQ(FindWindow(m_class.c_str(), nullptr), nullptr);
    EXPECT_FALSE(PostMessage(peer, WM_APP + 1, 0, 0));
    // pid still holds the peer's id from above, so the 0 shows that the call wrote it.
    GetWindowThreadProcessId(peer, &pid);
    EXPECT_EQ(pid, 0u);
}

TEST_F(BridgeTest, CopyDataBothWaysWithTheAnswerSentInsideTheHandler)
{
    RecordingWindow frame;
    ASSERT_TRUE(PublishWindow(frame.Hwnd()));
    std::string answer;
    // Runs on this thread, inside the SendMessageTimeout below, when the peer sends its own
    // WM_COPYDATA before answering ours.
    frame.SetHandler([&](HWND, UINT msg, WPARAM wp, LPARAM lp, bool* handled) -> LRESULT {
        if (msg != WM_COPYDATA)
            return 0;
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        EXPECT_EQ(copy->dwData, 1u);
        EXPECT_EQ(reinterpret_cast<HWND>(wp), m_peer.Window());
        // The data is valid only while the message is handled and is counted by cbData, so it is
        // copied with its length.
        answer.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        *handled = true;
        return TRUE;
    });
    char hello[] = "hello";
    // Five bytes, without the terminator. The peer's result of 5 below matches that count.
    COPYDATASTRUCT copy { 2, 5, hello };
    DWORD_PTR result = 0;
    // The time limit turns a lost answer into a failed test instead of a hang.
    ASSERT_EQ(SendMessageTimeout(m_peer.Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(frame.Hwnd()),
                  reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 5000, &result),
        1);
    EXPECT_EQ(result, 5u);
    // The answer arrived while this thread waited for its own send.
    EXPECT_EQ(answer, "welcome");
    UnpublishWindow(frame.Hwnd());
}

TEST_F(BridgeTest, PostsCrossBothWaysAndOtherMessagesAreDropped)
{
    // This process must let WM_APP + 2 in before the peer is asked to post it.
    AllowCrossProcessMessage(WM_APP + 2);
    RecordingWindow frame;
    ASSERT_TRUE(PublishWindow(frame.Hwnd()));
    // Messages that may carry pointers never cross: the peer drops (and traces) them.
    EXPECT_FALSE(PostMessage(m_peer.Window(), WM_USER + 1001, 1, 2));
    // WM_COPYDATA comes only as a send that carries its data: a posted one would hand the
    // receiver a pointer from another process.
    EXPECT_FALSE(PostMessage(m_peer.Window(), WM_COPYDATA, 0, 0x1234));
    EXPECT_TRUE(IsWindow(m_peer.Window()));
    // The 99 is a marker: a send that fails must leave the result as it was.
    DWORD_PTR length = 99;
    EXPECT_EQ(SendMessageTimeout(m_peer.Window(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &length), 0);
    EXPECT_EQ(length, 99u);
    // wParam hands the peer the window to answer to. Its answer is a posted WM_APP + 2 with 7 in
    // lParam, so this thread has to pump until it comes.
    EXPECT_TRUE(PostMessage(m_peer.Window(), WM_APP + 1, reinterpret_cast<WPARAM>(frame.Hwnd()), 0));
    EXPECT_TRUE(PumpUntil([&] { return frame.Count(WM_APP + 2) == 1; }));
    auto back = frame.Messages({ WM_APP + 2 });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].lParam, 7);
}

TEST_F(BridgeTest, AProcessThatAllowsInputIsClickedAndLookedAtAndOthersRefuse)
{
    // Finds the direct child with control id 7. The result points into the tree, so it holds only
    // until that vector is filled again, as the loop below does.
    auto button = [&](const std::vector<vinq::user::WindowInfo>& tree) -> const vinq::user::WindowInfo* {
        for (const auto& info : tree)
            if (info.controlId == 7 && info.depth == 1)
                return &info;
        return nullptr;
    };
    std::vector<vinq::user::WindowInfo> tree = DesktopDriver::TreeOf(m_peer.Window());
    const vinq::user::WindowInfo* press = button(tree);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->className, "Button");
    EXPECT_EQ(press->text, "press");
    EXPECT_TRUE(press->visible);
    EXPECT_EQ(press->rect.left, 10);
    EXPECT_EQ(press->rect.bottom, 40);
    ASSERT_TRUE(DesktopDriver::ClickIn(m_peer.Window(), { 50, 25 }));
    // The click is handled in the peer's own time, so the tree is fetched anew each round until
    // the button's text has changed.
    EXPECT_TRUE(PumpUntil([&] {
        tree = DesktopDriver::TreeOf(m_peer.Window());
        return button(tree) && button(tree)->text == "pressed";
    }));

    // This process never allowed it: a peer asking for its windows gets a refusal only.
    RecordingWindow frame;
    // The window is published, so that the refusal comes from the missing permission and not from
    // an unknown window.
    ASSERT_TRUE(PublishWindow(frame.Hwnd()));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, BridgeSocketPath().c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    BridgeRequest request {};
    request.magic = kBridgeMagic;
    request.kind = kBridgeWindows;
    request.hwnd = HandleToId(frame.Hwnd());
    ASSERT_EQ(send(fd, &request, sizeof(request), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(request)));
    BridgeReply reply {};
    // This read blocks without pumping messages, so the reply cannot depend on this thread's
    // message loop.
    ASSERT_EQ(read(fd, &reply, sizeof(reply)), static_cast<ssize_t>(sizeof(reply)));
    EXPECT_EQ(reply.ok, 0u);
    char more = 0;
    // A read of 0 bytes is the end of the stream: the other side has closed the connection.
    EXPECT_EQ(read(fd, &more, 1), 0) << "nothing follows a refusal";
    close(fd);
    UnpublishWindow(frame.Hwnd());
}

TEST_F(BridgeTest, WindowIdsOfTheTwoProcessesAreDisjoint)
{
    std::set<uint32_t> ours;
    // The windows are all kept alive together, so that no id can be handed out twice during the
    // loop.
    std::vector<std::unique_ptr<RecordingWindow>> windows;
    for (int i = 0; i < 8; ++i) {
        windows.push_back(std::make_unique<RecordingWindow>());
        ours.insert(HandleToId(windows.back()->Hwnd()));
    }
    for (uint32_t id : m_peerIds) {
        EXPECT_EQ(ours.count(id), 0u);
        // An id of 0 would be a null handle, and the upper limit keeps the top bit of the 32
        // clear.
        EXPECT_GT(id, 0u);
        EXPECT_LT(id, 0x80000000u);
    }
}

TEST_F(BridgeTest, ConnectionsOfAnotherUserAreRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    RecordingWindow frame;
    ASSERT_TRUE(PublishWindow(frame.Hwnd()));
    // Another user reaches the socket through a link in a folder of its own (the bridge
    // folder itself stays private), so that only the peer check stands between.
    std::string socketPath = BridgeSocketPath();
    char folderTemplate[] = "/tmp/vinq-other-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    std::string folder = folderTemplate;
    std::string path = folder + "/s";
    // A hard link is a second name for the same socket, so connecting through it reaches the real
    // bridge. It works only within one file system.
    if (link(socketPath.c_str(), path.c_str()) != 0) {
        rmdir(folder.c_str());
        GTEST_SKIP() << "the bridge folder is on another file system";
    }
    // Mode 0711 lets the other user pass through the folder, and connecting to a socket file needs
    // write permission on it.
    chmod(folder.c_str(), 0711);
    chmod(path.c_str(), 0777);
    // Capturing starts before the child connects, so that the refusal cannot be missed.
    PlatformTraceCapture trace;
    // The child reports by exit code: 0 for refused, 1 for a full reply, 2 for no connection, 3
    // for a failed change of user. It leaves by _exit, so that it does not run the parent's
    // clean-up or test reporting.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            _exit(2);
        BridgeRequest request {};
        request.magic = kBridgeMagic;
        request.kind = kBridgeIsWindow;
        request.hwnd = HandleToId(frame.Hwnd());
        // The bridge may already have closed a refused connection: a plain write would then
        // end the child with SIGPIPE instead of reporting the refusal.
        if (send(fd, &request, sizeof(request), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(request)))
            _exit(0);
        BridgeReply reply {};
        _exit(read(fd, &reply, sizeof(reply)) == static_cast<ssize_t>(sizeof(reply)) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Both names share one mode, so 0777 must be taken back from the bridge's own socket too. The
    // clean-up stands before the checks, because a failed ASSERT leaves the test at once.
    chmod(path.c_str(), 0755);
    unlink(path.c_str());
    rmdir(folder.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The trace may come a little after the child's exit, so it is awaited for up to 200 times 5
    // ms, one second.
    for (int i = 0; i < 200 && !trace.Contains("refused"); ++i)
        usleep(5000);
    EXPECT_TRUE(trace.Contains("refused"));
    // The same user is still served.
    EXPECT_TRUE(IsWindow(m_peer.Window()));
}

} // namespace
