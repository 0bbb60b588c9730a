// The window bridge's serving of a peer's connection: the bytes another process writes, a
// record and its data, served against a published window of this process (a record whose
// window is 0 is aimed at it). WM_COPYDATA must bring exactly the data the record announced;
// the reply, when one comes, is a whole reply record, followed only by the windows' lines it
// announces. This process lets the peers use its mouse and look at its windows.
#include "platform/base/Transfer.h"
#include "platform/user/Bridge.h"
#include "platform/user/BridgeWire.h"
#include "platform/user/User.h"
#include "platform/user/WindowTree.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using vinq::user::AllowCrossProcessMessage;
using vinq::user::BridgeReply;
using vinq::user::BridgeRequest;
using vinq::user::PublishWindow;
using vinq::user::kBridgeMagic;

namespace {

constexpr UINT kAllowedMessage = WM_APP + 1;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t g_announced = 0;

LRESULT CALLBACK Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        Require(copy && copy->cbData == g_announced && (copy->cbData == 0 || copy->lpData));
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(copy->lpData),
            static_cast<const uint8_t*>(copy->lpData) + copy->cbData);
        return static_cast<LRESULT>(bytes.size());
    }
    if (message == kAllowedMessage)
        return static_cast<LRESULT>(wParam ^ static_cast<WPARAM>(lParam));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window of this process published in a bridge folder below the scratch root. The folder
// is made before the bridge starts, so it goes only after the bridge has stopped at exit.
HWND PublishedWindow()
{
    static ScratchFolder scratch;
    static ScopedSetting folder(vinq::base::Setting::BridgeDir, scratch / "bridge");
    WNDCLASS wc {};
    wc.lpfnWndProc = Receiver;
    wc.lpszClassName = "VinqBridgeFuzz";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Require(hwnd && PublishWindow(hwnd));
    AllowCrossProcessMessage(kAllowedMessage);
    vinq::user::AllowCrossProcessInput();
    return hwnd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HWND window = PublishedWindow();
    std::vector<uint8_t> bytes(data, data + size);
    BridgeRequest request {};
    if (size)
        std::memcpy(&request, bytes.data(), std::min(size, sizeof request));
    constexpr size_t kHwndField = offsetof(BridgeRequest, hwnd);
    if (size >= kHwndField + 4 && request.hwnd == 0) {
        uint32_t id = HandleToId(window);
        std::memcpy(bytes.data() + kHwndField, &id, 4);
    }
    g_announced = request.dataLength;

    int ends[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
    vinq::base::UniqueFd peer(ends[0]);
    vinq::base::UniqueFd served(ends[1]);
    std::thread writer([&] {
        vinq::base::SendAll(peer.Get(), bytes.data(), bytes.size());
        shutdown(peer.Get(), SHUT_WR);
    });
    vinq::user::ServeBridgeRequest(served.Get(), 0);
    served.Reset();
    writer.join();
    BridgeReply reply {};
    std::vector<uint8_t> answer;
    vinq::base::ReadToEnd(peer.Get(), &answer);
    Require(answer.empty() || answer.size() >= sizeof reply);
    if (!answer.empty()) {
        std::memcpy(&reply, answer.data(), sizeof reply);
        Require(reply.magic == kBridgeMagic);
        const bool windows = request.kind == vinq::user::kBridgeWindows && reply.ok;
        Require(answer.size() == sizeof reply + (windows ? static_cast<size_t>(reply.result) : 0));
        std::vector<vinq::user::WindowInfo> tree;
        Require(!windows || vinq::user::ParseWindowTree(std::string(answer.begin() + sizeof reply, answer.end()), &tree));
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    return 0;
}
