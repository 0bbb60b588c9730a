// The stand-in hall's handling of what a client sends it by WM_COPYDATA: the goodbye (2 and 5,
// a plain state record) and the address to open (11, enciphered). A client of user 1001 is
// registered with a frame of this process first. The first byte picks the code (or one the
// hall does not know), the sender (the client's frame, none, another window) and, in its high
// bit, whether the rest goes enciphered; the rest is the payload, in a buffer of exactly its
// size, so a read past it shows under ASan.
#include "fuzz/support/FuzzScratch.h"

#include "framework/GameMessages.h"
#include "net/HallEnvelope.h"
#include "peers/common/DevDescription.h"
#include "peers/hall/StandInHall.h"
#include "platform/base/Process.h"
#include "platform/user/User.h"
#include "tests/support/PlainWindow.h"

#include <cstdint>
#include <vector>

using namespace vinq::peers;
using vinq::fuzz::Require;

namespace {

constexpr char kDescription[] = "[room 7001]\ngame = 1070900\nname = r\narea = a\ntitle = t\nlevels = 2|3|4\n"
                                "[table 7001 3]\nseats = 1001 1002\n"
                                "[user 1001]\nname = a\n[user 1002]\nname = b\n";
constexpr DWORD kCodes[] = { HALL_DATA_LEAVING, HALL_DATA_LEAVING_DROPPED, HALL_DATA_OPEN_URL, 3 };

struct Fixture {
    DevDescription description;
    HallSettings settings;
    HallLog log;
    HWND frame { nullptr };
    HWND other { nullptr };

    Fixture()
    {
        vinq::fuzz::FuzzScratch("fuzz-hall-payloads");
        std::string error;
        Require(ParseDevDescription(kDescription, "fuzz", &description, &error));
        settings.roomId = 7001;
        settings.tableNo = 3;
        settings.players = 2;
        settings.webHost = "127.0.0.1:18080";
        Require(log.Open("/dev/null"));
        frame = CreatePlainWindow();
        other = CreatePlainWindow();
        Require(frame && other);
    }
};

void DrainQueue()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size < 1)
        return 0;
    StandInHall hall(fixture.settings, fixture.description, fixture.log);
    std::string error;
    Require(hall.Prepare(&error));
    hall.AddClient(1001, 0, false, GetCurrentProcessId());
    hall.AddClient(1002, 1, false, 0);
    Require(hall.OnMessage(WM_HALL_REGISTER, reinterpret_cast<WPARAM>(fixture.frame), 3) == 1);

    const DWORD code = kCodes[(data[0] & 0x0F) % std::size(kCodes)];
    const HWND senders[] = { fixture.frame, nullptr, fixture.other };
    const HWND sender = senders[((data[0] >> 4) & 0x07) % std::size(senders)];
    std::vector<BYTE> payload = (data[0] & 0x80) ? vinq::net::SealHallData(data + 1, static_cast<int>(size - 1))
                                                 : std::vector<BYTE>(data + 1, data + size);
    COPYDATASTRUCT copy { code, static_cast<DWORD>(payload.size()), payload.empty() ? nullptr : payload.data() };
    hall.OnMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&copy));
    int left = 0;
    for (const HallClient& client : hall.Clients())
        left += client.left;
    Require(left <= 1);
    Require(!hall.Clients()[1].left);
    DrainQueue();
    return 0;
}
