// What a SOCKS client sends the proxy: the SOCKS4 and SOCKS4a request, and the SOCKS5 method
// offer, user and password, and request. Each reader looks at the bytes received so far and
// says whether they hold the whole message, need more, or can never be one; it reads nothing
// past the bytes given. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vinq::peers {

enum class SocksRead { Incomplete, Complete, Malformed };

constexpr int kSocksConnect = 1;
constexpr int kSocksBind = 2;

constexpr int kSocks5AddressIpv4 = 1;
constexpr int kSocks5AddressName = 3;
constexpr int kSocks5AddressIpv6 = 4;

// A user id or host name of SOCKS4 longer than this, without its NUL, is refused.
constexpr size_t kMaxSocks4Text = 255;

struct Socks4Request {
    int command { 0 };
    uint16_t port { 0 };
    // In network order; 0.0.0.x with x not 0 asks for the name (SOCKS4a).
    uint32_t address { 0 };
    std::string userId;
    bool socks4a { false };
    std::string host;
    // Bytes of the request.
    size_t length { 0 };
};

struct Socks5Offer {
    std::vector<uint8_t> methods;
    size_t length { 0 };
};

struct Socks5Login {
    std::string user;
    std::string password;
    size_t length { 0 };
};

struct Socks5Request {
    int command { 0 };
    int addressType { 0 };
    // Network order, for address type 1.
    uint32_t address { 0 };
    // The name, for address type 3.
    std::string host;
    uint16_t port { 0 };
    size_t length { 0 };
};

// 4, command, port, address, user id and NUL, and for SOCKS4a the name and NUL.
SocksRead ReadSocks4Request(const uint8_t* bytes, size_t size, Socks4Request* request);
// 5, method count (at least 1), the methods.
SocksRead ReadSocks5Offer(const uint8_t* bytes, size_t size, Socks5Offer* offer);
// 1, user length, user, password length, password.
SocksRead ReadSocks5Login(const uint8_t* bytes, size_t size, Socks5Login* login);
// 5, command, 0, address type (1, 3 or 4) and address, port.
SocksRead ReadSocks5Request(const uint8_t* bytes, size_t size, Socks5Request* request);

} // namespace vinq::peers
