#include "platform/base/SystemInfo.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::vector<BYTE> MacAddresses()
{
    ULONG size = 0;
    std::vector<BYTE> result;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW)
        return result;
    std::vector<BYTE> buffer(size);
    auto* list = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    if (GetAdaptersInfo(list, &size) != ERROR_SUCCESS)
        return result;
    for (PIP_ADAPTER_INFO adapter = list; adapter; adapter = adapter->Next)
        if (adapter->Type == MIB_IF_TYPE_ETHERNET)
            result.insert(result.end(), adapter->Address, adapter->Address + adapter->AddressLength);
    return result;
}

TEST(Adapters, FakeListAnswersWithSizeQueryFirst)
{
    PlatformSetFakeAdapters({ { "eth0", { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E }, MIB_IF_TYPE_ETHERNET },
        { "wwan0", { 1, 2, 3 }, MIB_IF_TYPE_OTHER }, { "eth1", { 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF }, MIB_IF_TYPE_ETHERNET } });
    EXPECT_EQ(MacAddresses(), (std::vector<BYTE> { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF }));
    ULONG size = sizeof(IP_ADAPTER_INFO);
    IP_ADAPTER_INFO one;
    EXPECT_EQ(GetAdaptersInfo(&one, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 3 * sizeof(IP_ADAPTER_INFO));
    PlatformUseRealAdapters();
}

TEST(Adapters, NoAdapterAtAllIsNoData)
{
    PlatformSetFakeAdapters({});
    ULONG size = 0;
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
    PlatformUseRealAdapters();
}

TEST(Adapters, RealListHasEthernetAddresses)
{
    std::vector<BYTE> addresses = MacAddresses();
    EXPECT_EQ(addresses.size() % 6, 0u);
}

TEST(Uuid, IsRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        UUID uuid;
        ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
        EXPECT_EQ(uuid.Data3 >> 12, 4);
        EXPECT_EQ(uuid.Data4[0] & 0xC0, 0x80);
        seen.insert(std::string(reinterpret_cast<const char*>(&uuid), sizeof uuid));
    }
    EXPECT_EQ(seen.size(), 16u);
}

TEST(Version, IsAnNt61Workstation)
{
    OSVERSIONINFOEX ex {};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&ex)));
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(ex.dwMajorVersion, 6u);
    EXPECT_EQ(ex.dwMinorVersion, 1u);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    OSVERSIONINFO plain {};
    plain.dwOSVersionInfoSize = sizeof plain;
    ASSERT_TRUE(GetVersionExA(&plain));
    EXPECT_EQ(plain.dwMajorVersion, 6u);
    plain.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionEx(&plain));

    DWORD version = GetVersion();
    EXPECT_EQ(version & 0x80000000u, 0u);
    EXPECT_EQ(LOBYTE(LOWORD(version)), 6);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 1);
}

TEST(Registry, AnswersProductTypeAsAWorkstation)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "system\\currentcontrolset\\control\\productoptions", 0, KEY_QUERY_VALUE, &key),
        ERROR_SUCCESS);
    char value[16];
    DWORD type = 0;
    DWORD size = 2;
    EXPECT_EQ(RegQueryValueEx(key, "ProductType", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, "PRODUCTTYPE", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(value, "WinNT");
    EXPECT_EQ(RegQueryValueEx(key, "Other", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
}

}
