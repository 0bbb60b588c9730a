// The stand-in hall's settings file, in the peers' key-value text (peers/common/KeyValueFile.h):
//   [hall]
//   client = <disk path>       the client program the hall starts
//   client_folder = <disk path>  the clients' program folder, for their settings and logs
//                              (the client program's own when not given)
//   description = <disk path>  the development description of rooms, tables and users
//   assets = <disk path>       the generator's "platform" folder: portraits and the shared sound
//   server = <host>:<port>     the game server the clients connect to
//   web = <host>:<port>        the web peer: the rooms' web and notice bases, the whitelist
//   room = <id>, table = <no>  where the clients sit
//   players = <n>              clients on chairs 0 to n-1 (4)
//   lookers = <n>              lookers, started once every player registered (0)
//   shown = <i>                the client, in start order, that takes the real window; -1 none (0)
//   registration = inside | after   the enter data inside the registration's handler or just after it
//   sign_delay = <ms>          before a sign request is answered (0)
//   log = <disk path>          the message log (standard error when not given)
//   [proxy]                    optional: the clients' proxy, written to "VozoZuru.ini"
//   kind = <0..4>, host = <host>, port = <port>, user = <text>, password = <text>
//   [client <i>]               optional, one per client in start order (players, then lookers):
//   program_dir = <disk path>, autoplay = <text>, autoplay_hands = <text>,
//   autoplay_shots = <disk path>, audio = <text>
//                              variables of that client's environment, over the hall's own
// Any thread.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vinq::peers {

enum class RegistrationAnswer { Inside, After };

struct HallProxy {
    bool need { false };
    int kind { 3 };
    std::string host;
    int port { 1080 };
    std::string user;
    std::string password;
};

// A client's own environment variables: name, then value.
using ClientVariables = std::vector<std::pair<std::string, std::string>>;

struct HallSettings {
    std::string client;
    std::string clientFolder;
    std::string description;
    std::string assets;
    std::string serverHost;
    int serverPort { 31181 };
    std::string webHost; // with its port, as the whitelist holds it
    int roomId { 0 };
    int tableNo { 0 };
    int players { 4 };
    int lookers { 0 };
    int shown { 0 };
    RegistrationAnswer registration { RegistrationAnswer::Inside };
    int signDelayMs { 0 };
    std::string log;
    HallProxy proxy;
    // By start order.
    std::map<int, ClientVariables> clientVariables;
};

// False with "<file>:<line>: <what>".
bool ReadHallSettings(const std::string& diskPath, HallSettings* settings, std::string* error);

} // namespace vinq::peers
