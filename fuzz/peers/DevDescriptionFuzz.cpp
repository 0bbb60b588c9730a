// The development description's reader on any text: it reads or names a line; what it reads
// has tables of described rooms and users, and each of its records converts with its texts
// inside their fields.
#include "fuzz/support/FuzzScratch.h"

#include "peers/common/DevDescription.h"

#include <cstdint>
#include <cstring>
#include <string_view>

using vinq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vinq::peers::DevDescription description;
    std::string error;
    if (!vinq::peers::ParseDevDescription(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
            &description, &error)) {
        Require(error.rfind("fuzz:", 0) == 0);
        return 0;
    }
    for (const vinq::peers::DevTable& table : description.tables) {
        const vinq::peers::DevRoom* room = description.FindRoom(table.roomId);
        Require(room != nullptr);
        TableRecord record = vinq::peers::TableRecordOf(table);
        (void)record;
        for (size_t chair = 0; chair < table.seats.size(); ++chair) {
            if (table.seats[chair] == 0)
                continue;
            const vinq::peers::DevUser* user = description.FindUser(table.seats[chair]);
            Require(user != nullptr);
            PlayerRecord player = vinq::peers::PlayerRecordOf(*user, *room, table.tableNo, static_cast<int>(chair), false);
            Require(std::memchr(player.szName, 0, sizeof player.szName) != nullptr);
            Require(std::memchr(player.szNickName, 0, sizeof player.szNickName) != nullptr);
        }
    }
    for (const vinq::peers::DevRoom& room : description.rooms) {
        RoomRecord record = vinq::peers::RoomRecordOf(room, "http://127.0.0.1:18080", "http://127.0.0.1:18080");
        Require(std::memchr(record.szAreaName, 0, sizeof record.szAreaName) != nullptr);
    }
    return 0;
}
