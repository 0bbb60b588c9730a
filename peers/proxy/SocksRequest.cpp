#include "peers/proxy/SocksRequest.h"

#include <cstring>

namespace vinq::peers {

namespace {

uint16_t PortAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

uint32_t AddressAt(const uint8_t* bytes)
{
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

// A NUL-terminated text from offset: its end (behind the NUL), 0 while it is not complete, or
// npos when it runs past the bound without a NUL.
size_t TextEnd(const uint8_t* bytes, size_t size, size_t offset)
{
    size_t limit = offset + kMaxSocks4Text + 1;
    for (size_t i = offset; i < size && i < limit; ++i) {
        if (bytes[i] == 0)
            return i + 1;
    }
    return size >= limit ? std::string::npos : 0;
}

} // namespace

SocksRead ReadSocks4Request(const uint8_t* bytes, size_t size, Socks4Request* request)
{
    *request = Socks4Request();
    if (size < 1)
        return SocksRead::Incomplete;
    if (bytes[0] != 4)
        return SocksRead::Malformed;
    if (size < 9)
        return size >= 2 && bytes[1] != kSocksConnect && bytes[1] != kSocksBind ? SocksRead::Malformed
                                                                             : SocksRead::Incomplete;
    Socks4Request read;
    read.command = bytes[1];
    if (read.command != kSocksConnect && read.command != kSocksBind)
        return SocksRead::Malformed;
    read.port = PortAt(bytes + 2);
    read.address = AddressAt(bytes + 4);
    size_t end = TextEnd(bytes, size, 8);
    if (end == std::string::npos)
        return SocksRead::Malformed;
    if (end == 0)
        return SocksRead::Incomplete;
    read.userId.assign(reinterpret_cast<const char*>(bytes + 8), end - 9);
    const uint8_t* address = bytes + 4;
    read.socks4a = address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] != 0;
    if (read.socks4a) {
        size_t nameEnd = TextEnd(bytes, size, end);
        if (nameEnd == std::string::npos)
            return SocksRead::Malformed;
        if (nameEnd == 0)
            return SocksRead::Incomplete;
        if (nameEnd - end < 2)
            return SocksRead::Malformed;
        read.host.assign(reinterpret_cast<const char*>(bytes + end), nameEnd - end - 1);
        end = nameEnd;
    }
    read.length = end;
    *request = read;
    return SocksRead::Complete;
}

SocksRead ReadSocks5Offer(const uint8_t* bytes, size_t size, Socks5Offer* offer)
{
    *offer = Socks5Offer();
    if (size < 1)
        return SocksRead::Incomplete;
    if (bytes[0] != 5)
        return SocksRead::Malformed;
    if (size < 2)
        return SocksRead::Incomplete;
    size_t count = bytes[1];
    if (count == 0)
        return SocksRead::Malformed;
    if (size < 2 + count)
        return SocksRead::Incomplete;
    offer->methods.assign(bytes + 2, bytes + 2 + count);
    offer->length = 2 + count;
    return SocksRead::Complete;
}

SocksRead ReadSocks5Login(const uint8_t* bytes, size_t size, Socks5Login* login)
{
    *login = Socks5Login();
    if (size < 1)
        return SocksRead::Incomplete;
    if (bytes[0] != 1)
        return SocksRead::Malformed;
    if (size < 2)
        return SocksRead::Incomplete;
    size_t userLength = bytes[1];
    if (size < 3 + userLength)
        return SocksRead::Incomplete;
    size_t passwordLength = bytes[2 + userLength];
    size_t length = 3 + userLength + passwordLength;
    if (size < length)
        return SocksRead::Incomplete;
    login->user.assign(reinterpret_cast<const char*>(bytes + 2), userLength);
    login->password.assign(reinterpret_cast<const char*>(bytes + 3 + userLength), passwordLength);
    login->length = length;
    return SocksRead::Complete;
}

SocksRead ReadSocks5Request(const uint8_t* bytes, size_t size, Socks5Request* request)
{
    *request = Socks5Request();
    if (size < 1)
        return SocksRead::Incomplete;
    if (bytes[0] != 5 || (size >= 3 && bytes[2] != 0))
        return SocksRead::Malformed;
    if (size < 4)
        return SocksRead::Incomplete;
    Socks5Request read;
    read.command = bytes[1];
    read.addressType = bytes[3];
    size_t addressEnd;
    switch (read.addressType) {
    case kSocks5AddressIpv4:
        addressEnd = 8;
        break;
    case kSocks5AddressName:
        if (size < 5)
            return SocksRead::Incomplete;
        if (bytes[4] == 0)
            return SocksRead::Malformed;
        addressEnd = 5 + bytes[4];
        break;
    case kSocks5AddressIpv6:
        addressEnd = 20;
        break;
    default:
        return SocksRead::Malformed;
    }
    if (size < addressEnd + 2)
        return SocksRead::Incomplete;
    if (read.addressType == kSocks5AddressIpv4)
        read.address = AddressAt(bytes + 4);
    else if (read.addressType == kSocks5AddressName)
        read.host.assign(reinterpret_cast<const char*>(bytes + 5), bytes[4]);
    read.port = PortAt(bytes + addressEnd);
    read.length = addressEnd + 2;
    *request = read;
    return SocksRead::Complete;
}

} // namespace vinq::peers
