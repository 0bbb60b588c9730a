/*
 * Checks the address helpers and the connection queries with fixed inputs, without connecting to a
 * server. Addresses are compared in network byte order, as inet_addr returns them.
 */
#include "net/SocketHelpers.h"
#include "tests/support/FakeNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(SocketHelpers, ResolveAddress)
{
    FakeNames names;
    sockaddr_in address;
    ASSERT_TRUE(ResolveAddress("", 80, &address));
    EXPECT_EQ(address.sin_addr.s_addr, 0u);
    EXPECT_EQ(ntohs(address.sin_port), 80);
    ASSERT_TRUE(ResolveAddress("10.1.2.3", 7001, &address));
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("10.1.2.3"));
    ASSERT_TRUE(ResolveAddress("localhost", 1, &address));
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("127.0.0.1"));
    // Clears the error left by earlier calls, so the WSAEINVAL checked below must come from this
    // lookup.
    WSASetLastError(0);
    EXPECT_FALSE(ResolveAddress("no-such-host.invalid", 1, &address));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // With its terminator this text needs 129 bytes.
    std::string longHost(128, 'a');
    EXPECT_FALSE(ResolveAddress(longHost.c_str(), 1, &address)) << "a host text that does not fit is refused";
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST(SocketHelpers, DottedAddresses)
{
    DWORD address = 0;
    EXPECT_TRUE(IsDottedAddress("192.168.0.7", &address));
    EXPECT_EQ(address, inet_addr("192.168.0.7"));
    EXPECT_FALSE(IsDottedAddress("game.example", &address));
    // The 30 zeros and the 7 characters of the address make 37, so the text is refused for its
    // length.
    EXPECT_FALSE(IsDottedAddress((std::string(30, '0') + "1.2.3.4").c_str(), &address)) << "longer than 31";
    // Room for the longest dotted address, 15 characters, and the terminator.
    char text[16];
    ASSERT_TRUE(AddressToString(inet_addr("10.0.0.255"), text, sizeof text));
    EXPECT_STREQ(text, "10.0.0.255");
    // The text needs 11 bytes with its terminator, so a buffer of 4 must give failure.
    EXPECT_FALSE(AddressToString(inet_addr("10.0.0.255"), text, 4));
}

TEST(SocketHelpers, ConnectTimeOfNoSocket)
{
    EXPECT_EQ(GetConnectTime(INVALID_SOCKET), -1);
    // Zero counts as no socket too, just like INVALID_SOCKET.
    EXPECT_EQ(GetConnectTime(0), -1);
    EXPECT_FALSE(IsSocketConnected(INVALID_SOCKET));
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(GetConnectTime(s), -1) << "not connected";
    closesocket(s);
}
