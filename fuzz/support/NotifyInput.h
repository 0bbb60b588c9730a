// The input of the notification harnesses: the first byte picks one of the harness's codes
// (or, from 240 on, the next four bytes are any code), the second holds the harness's flags,
// the rest is the body, kept in a buffer of exactly its size so that a read past it shows
// under ASan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace vinq::fuzz {

struct NotifyInput {
    int code;
    int flags;
    std::vector<uint8_t> body;

    const uint8_t* Data() const { return body.empty() ? nullptr : body.data(); }
    int Length() const { return static_cast<int>(body.size()); }
};

// Nothing when the input is too short to name its code.
template <size_t N> std::optional<NotifyInput> ReadNotifyInput(const uint8_t* data, size_t size, const int (&codes)[N])
{
    if (size < 2)
        return std::nullopt;
    size_t at = 2;
    int code = codes[data[0] % N];
    if (data[0] >= 240) {
        if (size < 6)
            return std::nullopt;
        std::memcpy(&code, data + 2, 4);
        at = 6;
    }
    return NotifyInput { code, data[1], std::vector<uint8_t>(data + at, data + size) };
}

} // namespace vinq::fuzz
