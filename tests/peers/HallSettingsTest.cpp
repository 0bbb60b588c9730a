#include "peers/hall/HallLayout.h"
#include "peers/hall/HallLog.h"
#include "peers/hall/HallSettings.h"

#include "net/HallEnvelope.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/peers/HallTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vinq::peers;

namespace {

TEST(HallSettings, ReadsTheHallAndItsProxy)
{
    ScratchFolder folder;
    folder.Write("hall.ini", TestHallSettings(folder, "client_folder = " + folder / "clients" + "\nplayers = 2\nlookers = 1\nshown = -1\nregistration = after\n"
                                                      "sign_delay = 100\n[proxy]\nkind = 4\nhost = 127.0.0.1\nport = 3128\n"
                                                      "[client 2]\nautoplay = 1\nautoplay_shots = " + folder / "shots" + "\n"
                                                      "[client 0]\naudio = sdl\nprogram_dir = /p\nautoplay_hands = 3\n"));
    HallSettings s;
    std::string error;
    ASSERT_TRUE(ReadHallSettings(folder / "hall.ini", &s, &error)) << error;
    EXPECT_EQ(s.client, VINQ_HALL_CLIENT);
    EXPECT_EQ(s.clientFolder, folder / "clients");
    EXPECT_EQ(s.serverHost, "127.0.0.1");
    EXPECT_EQ(s.serverPort, 31200);
    EXPECT_EQ(s.webHost, "127.0.0.1:18080");
    EXPECT_EQ(s.roomId, 7001);
    EXPECT_EQ(s.tableNo, 3);
    EXPECT_EQ(s.players, 2);
    EXPECT_EQ(s.lookers, 1);
    EXPECT_EQ(s.shown, -1);
    EXPECT_EQ(s.registration, RegistrationAnswer::After);
    EXPECT_EQ(s.signDelayMs, 100);
    EXPECT_TRUE(s.proxy.need);
    EXPECT_EQ(s.proxy.kind, 4);
    EXPECT_EQ(s.proxy.port, 3128);
    // Each client's variables in the order of their keys, paths as written (UTF-8 on disk).
    EXPECT_EQ(s.clientVariables.size(), 2u);
    EXPECT_EQ(s.clientVariables[0],
        (ClientVariables { { "VINQ_PROGRAM_DIR", "/p" }, { "VINQ_AUTOPLAY_HANDS", "3" }, { "VINQ_AUDIO", "sdl" } }));
    EXPECT_EQ(s.clientVariables[2],
        (ClientVariables { { "VINQ_AUTOPLAY", "1" }, { "VINQ_AUTOPLAY_SHOTS", folder / "shots" } }));
}

TEST(HallSettings, AMalformedFileNamesTheLineAndWhatIsWrong)
{
    ScratchFolder folder;
    const std::string base = TestHallSettings(folder, "");
    const struct {
        std::string text, error;
    } cases[] = {
        { base + "players = 9\n", ":10: [hall] players must be a whole number from 0 to 8" },
        { base + "registration = sometimes\n", ":10: [hall] registration must be inside or after" },
        { base + "listen = 1\n", ":10: [hall] has no key listen" },
        { base + "[proxy]\nhost = h\nport = 1\n", ":10: [proxy] kind is missing" },
        { base + "[hall]\n", ":10: [hall] is given twice" },
        { base + "[user 1]\n", ":10: only [hall], [proxy] and [client <i>] are known" },
        { base + "[client 72]\n", ":10: [client <i>] takes the client's start order, 0 to 71" },
        { base + "[client]\n", ":10: [client <i>] takes the client's start order" },
        { base + "[client 1]\n[client 1]\n", ":11: [client 1] is given twice" },
        { base + "[client 1]\nconfig = x\n", ":11: [client 1] has no key config" },
        { "[proxy]\nkind = 1\nhost = h\nport = 1\n", "hall.ini: has no [hall] section" },
        { "[hall]\nclient = c\n", ":1: [hall] description is missing" },
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        folder.Write("hall.ini", text);
        HallSettings s;
        std::string error;
        EXPECT_FALSE(ReadHallSettings(folder / "hall.ini", &s, &error)) << text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string address = base;
    address.replace(address.find("127.0.0.1:31200"), 15, "127.0.0.1:0");
    folder.Write("hall.ini", address);
    HallSettings s;
    std::string error;
    EXPECT_FALSE(ReadHallSettings(folder / "hall.ini", &s, &error));
    EXPECT_NE(error.find(":5: [hall] server must be <host>:<port>"), std::string::npos) << error;
}

TEST(HallLog, ShowsAddressesWithoutTheirSigns)
{
    EXPECT_EQ(LoggableUrl("http://a.b/p?uid=1&sign=5f3a&x=1#f"), "http://a.b/p?uid=1&sign=***&x=1#f");
    EXPECT_EQ(LoggableUrl("http://a.b/p?sign=5f3a"), "http://a.b/p?sign=***");
    EXPECT_EQ(LoggableUrl("http://a.b/design=1&SIGN=x"), "http://a.b/design=1&SIGN=***");
    EXPECT_EQ(LoggableUrl("http://a.b/页面"), Utf8(u8"http://a.b/页面"));
}

// The layout, run in this process with the hall's folders standing in.
TEST(HallLayout, WritesThePlatformRootTheClientsFind)
{
    ScratchFolder windows, program;
    PlatformSetPlatformRoot(windows.Path());
    PlatformSetProgramDirectory(program.Path());
    ScratchFolder folder;
    folder.Write("hall.ini", TestHallSettings(folder, "[proxy]\nkind = 3\nhost = 127.0.0.1\nport = 1080\nuser = u\n"));
    folder.Write("description.txt", TestDescription());
    HallSettings settings;
    vinq::peers::DevDescription description;
    std::string error, root;
    ASSERT_TRUE(ReadHallSettings(folder / "hall.ini", &settings, &error)) << error;
    ASSERT_TRUE(ReadDevDescription(settings.description, &description, &error)) << error;
    ASSERT_TRUE(LayOutPlatformRoot(settings, description, &root, &error)) << error;

    char system[MAX_PATH] = {}, exePath[MAX_PATH] = {}, own[MAX_PATH] = {};
    GetSystemDirectory(system, sizeof system);
    GetPrivateProfileString("SYSTEM", "ExePath", "", exePath, sizeof exePath, (std::string(system) + "\\pulk.ini").c_str());
    GetModuleFileName(nullptr, own, sizeof own);
    EXPECT_STREQ(exePath, own);
    EXPECT_EQ(root, PlatformWindowsPath(program.Path()) + "\\");
    auto read = [&](const char* section, const char* key, const std::string& file) {
        char value[64] = {};
        GetPrivateProfileString(section, key, "", value, sizeof value, (root + file).c_str());
        return std::string(value);
    };
    EXPECT_EQ(read("PROXY", "Need", "VozoZuru.ini"), "1");
    EXPECT_EQ(read("PROXY", "Sock", "VozoZuru.ini"), "3");
    EXPECT_EQ(read("PROXY", "User", "VozoZuru.ini"), "u");
    EXPECT_EQ(read("PLAYER", "FriendColor", "users\\1004.dat"), "8421440");
    // The names as the clients ask for them, found ignoring case.
    auto exists = [&](const std::string& windowsPath) {
        std::string disk;
        return PlatformMapPath((root + windowsPath).c_str(), &disk) && std::filesystem::exists(disk);
    };
    for (int id = 2; id <= 7; ++id)
        EXPECT_TRUE(exists("Share\\Image\\portrait\\" + std::to_string(id) + "_0.bmp")) << id;
    EXPECT_FALSE(exists("Share\\Image\\portrait\\1_0.bmp"));
    EXPECT_TRUE(exists("share\\sound\\common\\hit.wav"));
    std::string whitelist = program.Read("Share/advert/domain.dat");
    ASSERT_EQ(whitelist.size(), 64u);
    EXPECT_EQ(vinq::net::DecodeWhitelistRecord(reinterpret_cast<const BYTE*>(whitelist.data())), "127.0.0.1:18080");

    // A missing file of the generator stops the layout and names it.
    settings.assets = folder.Path();
    EXPECT_FALSE(LayOutPlatformRoot(settings, description, &root, &error));
    EXPECT_NE(error.find("Share/Image/portrait/2_0.bmp: the generator's file is missing"), std::string::npos) << error;
    PlatformSetPlatformRoot("");
    PlatformSetProgramDirectory("");
}

} // namespace
