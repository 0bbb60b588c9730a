// The enter request (200110) as the server reads it: the client's EnterGameInfo, and in
// random-table rooms the client's own player brief after it. The identity a connection keeps
// comes from here. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vinq::peers {

constexpr int kEnterGameCode = 200110;
constexpr int kEnterInfoSize = 108;
constexpr int kEnterBriefSize = 136;
// Chairs of a table as the client numbers them; a looker names the chair he watches.
constexpr int kMaxChairs = 8;

struct EnterRequest {
    int32_t userId { 0 };
    int32_t flags { 0 };
    int32_t gameId { 0 };
    int32_t roomId { 0 };
    int32_t tableNo { -1 };
    int32_t chairNo { -1 };
    std::string machineId;
    bool lookOn { false };
    int32_t enterExtra { 0 };
    int32_t roomTag { 0 };
    bool hasBrief { false };
    // The brief's bytes as sent, when hasBrief.
    std::array<uint8_t, kEnterBriefSize> brief {};
};

// False for a body that is not an enter request: shorter than the info, with a user id of 0 or
// less, a table below -1, or a chair outside -1..7. The machine id is read up to its NUL within
// its 32 bytes.
bool ReadEnterRequest(const uint8_t* body, int length, EnterRequest* request);

} // namespace vinq::peers
