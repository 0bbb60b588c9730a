// The records of the window bridge, as they cross the socket: little-endian, fixed sizes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vinq::user {

constexpr uint32_t kBridgeMagic = 0x52425156u; // "VQBR"
constexpr uint32_t kBridgeMaxData = 1u << 20;

// kBridgeMouse: a mouse event at a point of the receiver's screen (message: the event's kind,
// wParam and lParam: x and y, copyDataCode: the button). kBridgeWindows: the receiver's
// windows as WindowTree's lines, their length in the reply's result, the bytes after it.
enum BridgeKind : uint32_t { kBridgeIsWindow = 1, kBridgePost = 2, kBridgeSend = 3, kBridgeMouse = 4, kBridgeWindows = 5 };

struct BridgeRequest {
    uint32_t magic;
    uint32_t kind;
    uint32_t hwnd;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    uint32_t timeoutMs;
    uint32_t dataLength;
    // WM_COPYDATA's dwData; its payload of dataLength bytes follows the record.
    uint64_t copyDataCode;
};
static_assert(sizeof(BridgeRequest) == 48);
static_assert(offsetof(BridgeRequest, wParam) == 16);
static_assert(offsetof(BridgeRequest, copyDataCode) == 40);

struct BridgeReply {
    uint32_t magic;
    uint32_t ok;
    int64_t result;
};
static_assert(sizeof(BridgeReply) == 16);

} // namespace vinq::user
