#include "peers/hall/HallSettings.h"

#include "peers/common/KeyValueFile.h"
#include "platform/base/Gbk.h"
#include "platform/base/Settings.h"

#include <climits>

namespace vinq::peers {

namespace {

// "<host>:<port>" with a host of letters, digits, '.' and '-'.
bool ParseAddress(const std::string& text, std::string* host, int* port)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > 31)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    }
    if (!ParseInt(std::string_view(text).substr(colon + 1), 1, 65535, port))
        return false;
    *host = text.substr(0, colon);
    return true;
}

bool ReadAddress(SectionReader& reader, const char* key, std::string* host, int* port, std::string* error)
{
    std::string text;
    if (!reader.Text(key, &text, 64, true, error))
        return false;
    if (ParseAddress(text, host, port))
        return true;
    *error = reader.Error(reader.LineOf(key), std::string(key) + " must be <host>:<port>");
    return false;
}

bool ReadHall(const KeyValueFile& file, const KeyValueSection& section, HallSettings* s, std::string* error)
{
    SectionReader r(file, section);
    std::string registration = "inside";
    int webPort = 0;
    if (!(r.Text("client", &s->client, 4096, true, error) && r.Text("client_folder", &s->clientFolder, 4096, false, error)
            && r.Text("description", &s->description, 4096, true, error)
            && r.Text("assets", &s->assets, 4096, true, error)
            && ReadAddress(r, "server", &s->serverHost, &s->serverPort, error)
            && ReadAddress(r, "web", &s->webHost, &webPort, error)
            && r.Int("room", &s->roomId, 1, INT_MAX, true, error) && r.Int("table", &s->tableNo, 1, INT_MAX, true, error)
            && r.Int("players", &s->players, 0, 8, false, error) && r.Int("lookers", &s->lookers, 0, 64, false, error)
            && r.Int("shown", &s->shown, -1, 71, false, error)
            && r.Text("registration", &registration, 16, false, error)
            && r.Int("sign_delay", &s->signDelayMs, 0, 60000, false, error) && r.Text("log", &s->log, 4096, false, error)
            && r.Finish(error)))
        return false;
    s->webHost += ":" + std::to_string(webPort);
    if (registration != "inside" && registration != "after") {
        *error = r.Error(r.LineOf("registration"), "registration must be inside or after");
        return false;
    }
    s->registration = registration == "inside" ? RegistrationAnswer::Inside : RegistrationAnswer::After;
    // Paths go to the disk as UTF-8.
    for (std::string* path : { &s->client, &s->clientFolder, &s->description, &s->assets, &s->log })
        *path = GbkToUtf8(*path);
    return true;
}

bool ReadProxy(const KeyValueFile& file, const KeyValueSection& section, HallProxy* proxy, std::string* error)
{
    SectionReader r(file, section);
    proxy->need = true;
    return r.Int("kind", &proxy->kind, 0, 4, true, error) && r.Text("host", &proxy->host, 31, true, error)
        && r.Int("port", &proxy->port, 1, 65535, true, error) && r.Text("user", &proxy->user, 31, false, error)
        && r.Text("password", &proxy->password, 31, false, error) && r.Finish(error);
}

// The keys of a client's section and the variables they set; paths go to the disk as UTF-8.
struct ClientKey {
    const char* key;
    vinq::base::Setting setting;
    bool path;
};
constexpr ClientKey kClientKeys[] = {
    { "program_dir", vinq::base::Setting::ProgramDir, true },
    { "autoplay", vinq::base::Setting::AutoPlay, false },
    { "autoplay_hands", vinq::base::Setting::AutoPlayHands, false },
    { "autoplay_shots", vinq::base::Setting::AutoPlayShots, true },
    { "audio", vinq::base::Setting::Audio, false },
};

bool ReadClient(const KeyValueFile& file, const KeyValueSection& section, ClientVariables* variables,
    std::string* error)
{
    SectionReader r(file, section);
    for (const ClientKey& key : kClientKeys) {
        std::string value;
        if (!r.Text(key.key, &value, 4096, false, error))
            return false;
        if (!value.empty())
            variables->emplace_back(vinq::base::SettingRowOf(key.setting).name, key.path ? GbkToUtf8(value) : value);
    }
    return r.Finish(error);
}

} // namespace

bool ReadHallSettings(const std::string& diskPath, HallSettings* settings, std::string* error)
{
    KeyValueFile file;
    if (!file.Read(diskPath, error))
        return false;
    HallSettings s;
    bool hall = false;
    for (const KeyValueSection& section : file.Sections()) {
        if (section.kind == "client") {
            int order = -1;
            if (section.args.size() != 1 || !ParseInt(section.args[0], 0, 71, &order)) {
                *error = file.ErrorAt(section.line, "[client <i>] takes the client's start order, 0 to 71");
                return false;
            }
            if (s.clientVariables.count(order)) {
                *error = file.ErrorAt(section.line, "[client " + section.args[0] + "] is given twice");
                return false;
            }
            if (!ReadClient(file, section, &s.clientVariables[order], error))
                return false;
            continue;
        }
        bool twice = (section.kind == "hall" && hall) || (section.kind == "proxy" && s.proxy.need);
        if (twice || !section.args.empty() || (section.kind != "hall" && section.kind != "proxy")) {
            *error = file.ErrorAt(section.line, twice ? "[" + section.kind + "] is given twice" : "only [hall], [proxy] and [client <i>] are known");
            return false;
        }
        if (section.kind == "hall" ? !ReadHall(file, section, &s, error) : !ReadProxy(file, section, &s.proxy, error))
            return false;
        hall = hall || section.kind == "hall";
    }
    if (!hall) {
        *error = diskPath + ": has no [hall] section";
        return false;
    }
    *settings = std::move(s);
    return true;
}

} // namespace vinq::peers
