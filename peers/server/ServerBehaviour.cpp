#include "peers/server/ServerBehaviour.h"

#include "peers/common/KeyValueFile.h"
#include "peers/server/core/NotifyBodies.h"

#include <climits>
#include <vector>

namespace vinq::peers {

namespace {

// The stalled and the dropped connection: each is named by its user, and what says when it
// happens means nothing without one.
bool ReadConnectionFaults(SectionReader& reader, ServerBehaviour* read, std::string* error)
{
    if (!reader.Int("stall_user", &read->stallUser, 1, INT_MAX, false, error)
        || !reader.Int("stall_code", &read->stallCode, 1, INT_MAX, read->stallUser != 0, error)
        || !reader.Int("stall_nth", &read->stallNth, 1, INT_MAX, false, error)
        || !reader.Int("drop_user", &read->dropUser, 1, INT_MAX, false, error)
        || !reader.Int("drop_hand", &read->dropHand, 1, INT_MAX, false, error)
        || !reader.Int("drop_turn", &read->dropTurn, 1, INT_MAX, false, error))
        return false;
    const struct {
        const char* key;
        const char* user;
        int named;
    } needsUser[] = {
        { "stall_code", "stall_user", read->stallUser },
        { "stall_nth", "stall_user", read->stallUser },
        { "drop_hand", "drop_user", read->dropUser },
        { "drop_turn", "drop_user", read->dropUser },
    };
    for (const auto& field : needsUser) {
        if (field.named == 0 && reader.LineOf(field.key) != reader.Line()) {
            *error = reader.Error(reader.LineOf(field.key), std::string(field.key) + " without " + field.user);
            return false;
        }
    }
    return true;
}

bool ReadStartLevels(SectionReader& reader, ServerBehaviour* read, std::string* error)
{
    std::vector<int> levels;
    if (!reader.IntList("start_levels", &levels, 2, 1, 13, error))
        return false;
    if (levels.empty())
        return true;
    if (levels.size() != 2) {
        *error = reader.Error(reader.LineOf("start_levels"), "start_levels gives one level for each of the two teams");
        return false;
    }
    read->startLevels = { levels[0], levels[1] };
    return true;
}

bool ReadPlayFaults(SectionReader& reader, ServerBehaviour* read, std::string* error)
{
    std::vector<int> notify;
    if (!reader.Int("illegal_play", &read->illegalPlay, 1, INT_MAX, false, error)
        || !reader.Int("double_play", &read->doublePlay, 1, INT_MAX, false, error)
        || !reader.IntList("withhold_notify", &notify, 2, 0, INT_MAX, error))
        return false;
    if (notify.empty())
        return true;
    if (notify.size() != 2 || notify[0] < 1 || notify[1] > 3) {
        *error = reader.Error(reader.LineOf("withhold_notify"), "withhold_notify is a message's number from 1 and a chair");
        return false;
    }
    read->withheldNotify = notify[0];
    read->withheldNotifyChair = notify[1];
    return true;
}

bool ReadFrom(const KeyValueFile& file, ServerBehaviour* behaviour, std::string* error)
{
    ServerBehaviour read;
    bool seen = false;
    for (const KeyValueSection& section : file.Sections()) {
        if (section.kind != "server" || !section.args.empty()) {
            *error = file.ErrorAt(section.line, "unknown section [" + section.kind + "]");
            return false;
        }
        if (seen) {
            *error = file.ErrorAt(section.line, "[server] given twice");
            return false;
        }
        seen = true;
        SectionReader reader(file, section);
        std::vector<int> withhold, newMembers;
        int seed = -1;
        if (!reader.Int("version", &read.version, 0, INT_MAX, false, error)
            || !reader.Int("leave_reply", &read.leaveReply, 10, 210087, false, error)
            || !reader.Int("leave_seconds", &read.leaveSeconds, 0, 86400, false, error)
            || !reader.IntList("withhold", &withhold, 64, 1, INT_MAX, error)
            || !reader.Int("daily_points", &read.dailyPoints, 0, 1, false, error)
            || !reader.Text("advert", &read.advert, kAdvertLimit - 1, false, error)
            || !reader.Text("qr_text", &read.qrText, kQrTextLimit - 1, false, error)
            || !reader.Text("qr_site", &read.qrSite, kQrSiteLimit - 1, false, error)
            || !reader.IntList("new_members", &newMembers, 64, 1, INT_MAX, error)
            || !ReadConnectionFaults(reader, &read, error) || !ReadStartLevels(reader, &read, error)
            || !ReadPlayFaults(reader, &read, error) || !reader.Int("seed", &seed, 0, INT_MAX, false, error)
            || !reader.Finish(error))
            return false;
        if (seed >= 0)
            read.seed = static_cast<uint64_t>(seed);
        if (read.leaveReply != 10 && (read.leaveReply < 210085 || read.leaveReply > 210087)) {
            *error = reader.Error(reader.LineOf("leave_reply"), "leave_reply is none of 10, 210085, 210086, 210087");
            return false;
        }
        read.withhold.insert(withhold.begin(), withhold.end());
        read.newMembers.insert(newMembers.begin(), newMembers.end());
    }
    *behaviour = read;
    return true;
}

} // namespace

bool ReadServerBehaviour(const std::string& diskPath, ServerBehaviour* behaviour, std::string* error)
{
    KeyValueFile file;
    return file.Read(diskPath, error) && ReadFrom(file, behaviour, error);
}

bool ParseServerBehaviour(std::string_view text, const std::string& name, ServerBehaviour* behaviour, std::string* error)
{
    KeyValueFile file;
    return file.Parse(text, name, error) && ReadFrom(file, behaviour, error);
}

} // namespace vinq::peers
