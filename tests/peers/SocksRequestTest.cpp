#include "peers/proxy/SocksRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vinq::peers;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Cat(Bytes head, const std::string& text)
{
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

// Every prefix of a whole message is incomplete, and the whole one is read exactly.
template <typename Record, typename Reader> void ExpectWholeOnlyAtEnd(const Bytes& whole, Reader reader)
{
    Record record;
    for (size_t n = 0; n < whole.size(); ++n)
        ASSERT_EQ(reader(whole.data(), n, &record), SocksRead::Incomplete) << "prefix of " << n;
    Bytes longer = whole;
    longer.push_back(0xAB);
    ASSERT_EQ(reader(longer.data(), longer.size(), &record), SocksRead::Complete);
    EXPECT_EQ(record.length, whole.size());
}

} // namespace

TEST(SocksRequest, Socks4ConnectWithUserId)
{
    const Bytes whole = Cat({ 4, 1, 0x7A, 0x2D, 127, 0, 0, 1 }, std::string("me") + '\0');
    ExpectWholeOnlyAtEnd<Socks4Request>(whole, ReadSocks4Request);
    Socks4Request request;
    ASSERT_EQ(ReadSocks4Request(whole.data(), whole.size(), &request), SocksRead::Complete);
    EXPECT_EQ(request.command, kSocksConnect);
    EXPECT_EQ(request.port, 31277);
    const uint8_t* address = reinterpret_cast<const uint8_t*>(&request.address);
    EXPECT_EQ(address[0], 127);
    EXPECT_EQ(address[3], 1);
    EXPECT_EQ(request.userId, "me");
    EXPECT_FALSE(request.socks4a);
}

TEST(SocksRequest, Socks4aCarriesTheName)
{
    const Bytes whole = Cat({ 4, 1, 0, 80, 0, 0, 0, 1, 0 }, std::string("localhost") + '\0');
    ExpectWholeOnlyAtEnd<Socks4Request>(whole, ReadSocks4Request);
    Socks4Request request;
    ASSERT_EQ(ReadSocks4Request(whole.data(), whole.size(), &request), SocksRead::Complete);
    EXPECT_TRUE(request.socks4a);
    EXPECT_EQ(request.host, "localhost");
    EXPECT_EQ(request.userId, "");
}

TEST(SocksRequest, Socks4Refusals)
{
    const Bytes longUser = Cat({ 4, 1, 0, 80, 127, 0, 0, 1 }, std::string(kMaxSocks4Text + 1, 'u'));
    const Bytes cases[] = {
        { 5, 1, 0, 80, 127, 0, 0, 1, 0 },    // another version
        { 4, 3, 0, 80, 127, 0, 0, 1, 0 },    // no such command
        { 4, 9 },                            // known as soon as the command is in
        longUser,                            // a user id without its NUL inside the bound
        { 4, 1, 0, 80, 0, 0, 0, 1, 0, 0 },   // SOCKS4a with an empty name
    };
    for (const Bytes& bytes : cases) {
        Socks4Request request;
        EXPECT_EQ(ReadSocks4Request(bytes.data(), bytes.size(), &request), SocksRead::Malformed);
    }
    // At the bound the user id is still taken.
    const Bytes atBound = Cat({ 4, 1, 0, 80, 127, 0, 0, 1 }, std::string(kMaxSocks4Text, 'u') + '\0');
    Socks4Request request;
    EXPECT_EQ(ReadSocks4Request(atBound.data(), atBound.size(), &request), SocksRead::Complete);
}

TEST(SocksRequest, Socks5OfferAndLogin)
{
    const Bytes offer = { 5, 2, 2, 0 };
    ExpectWholeOnlyAtEnd<Socks5Offer>(offer, ReadSocks5Offer);
    Socks5Offer read;
    ASSERT_EQ(ReadSocks5Offer(offer.data(), offer.size(), &read), SocksRead::Complete);
    EXPECT_EQ(read.methods, (Bytes { 2, 0 }));
    for (const Bytes& bad : { Bytes { 4, 1, 0 }, Bytes { 5, 0 } })
        EXPECT_EQ(ReadSocks5Offer(bad.data(), bad.size(), &read), SocksRead::Malformed);

    const Bytes login = { 1, 3, 'b', 'o', 'b', 4, 'p', 'a', 's', 's' };
    ExpectWholeOnlyAtEnd<Socks5Login>(login, ReadSocks5Login);
    Socks5Login credentials;
    ASSERT_EQ(ReadSocks5Login(login.data(), login.size(), &credentials), SocksRead::Complete);
    EXPECT_EQ(credentials.user, "bob");
    EXPECT_EQ(credentials.password, "pass");
    const Bytes empty = { 1, 0, 0 };
    ASSERT_EQ(ReadSocks5Login(empty.data(), empty.size(), &credentials), SocksRead::Complete);
    EXPECT_EQ(credentials.user, "");
    const Bytes wrongVersion = { 5, 0, 0 };
    EXPECT_EQ(ReadSocks5Login(wrongVersion.data(), wrongVersion.size(), &credentials), SocksRead::Malformed);
}

TEST(SocksRequest, Socks5RequestByAddressTypes)
{
    const Bytes ipv4 = { 5, 1, 0, 1, 127, 0, 0, 1, 0x7A, 0x2D };
    ExpectWholeOnlyAtEnd<Socks5Request>(ipv4, ReadSocks5Request);
    Socks5Request request;
    ASSERT_EQ(ReadSocks5Request(ipv4.data(), ipv4.size(), &request), SocksRead::Complete);
    EXPECT_EQ(request.addressType, kSocks5AddressIpv4);
    EXPECT_EQ(request.port, 31277);

    const Bytes name = Cat({ 5, 1, 0, 3, 9 }, "localhost");
    Bytes named = name;
    named.insert(named.end(), { 0, 80 });
    ExpectWholeOnlyAtEnd<Socks5Request>(named, ReadSocks5Request);
    ASSERT_EQ(ReadSocks5Request(named.data(), named.size(), &request), SocksRead::Complete);
    EXPECT_EQ(request.host, "localhost");
    EXPECT_EQ(request.port, 80);

    Bytes ipv6 = { 5, 1, 0, 4 };
    ipv6.resize(4 + 16 + 2, 0);
    ExpectWholeOnlyAtEnd<Socks5Request>(ipv6, ReadSocks5Request);

    // A command the proxy does not offer is still read; it answers it with its own code.
    const Bytes udp = { 5, 3, 0, 1, 127, 0, 0, 1, 0, 80 };
    ASSERT_EQ(ReadSocks5Request(udp.data(), udp.size(), &request), SocksRead::Complete);
    EXPECT_EQ(request.command, 3);

    for (const Bytes& bad : { Bytes { 4, 1, 0, 1 }, Bytes { 5, 1, 1 }, Bytes { 5, 1, 0, 2, 0, 0 },
             Bytes { 5, 1, 0, 3, 0, 0, 80 } })
        EXPECT_EQ(ReadSocks5Request(bad.data(), bad.size(), &request), SocksRead::Malformed);
}
