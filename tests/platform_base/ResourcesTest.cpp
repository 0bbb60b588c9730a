#include "platform/base/Resources.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

const BYTE kBoom[] = { 'R', 'I', 'F', 'F', 0, 1, 2 };
const BYTE kDialog[] = { 1, 0, 0xFF, 0xFF };
PlatformResourceRegistrar g_boom("sound", MAKEINTRESOURCE(29010), kBoom, sizeof kBoom);
PlatformResourceRegistrar g_dialog(RT_DIALOG, MAKEINTRESOURCE(175), kDialog, sizeof kDialog);

std::string Bytes(HRSRC resource)
{
    HGLOBAL data = LoadResource(nullptr, resource);
    const char* bytes = static_cast<const char*>(LockResource(data));
    return bytes ? std::string(bytes, SizeofResource(nullptr, resource)) : std::string();
}

TEST(Resources, FindsARegisteredSoundByIdAndTypeName)
{
    HRSRC byId = FindResource(nullptr, MAKEINTRESOURCE(29010), "sound");
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(Bytes(byId), std::string(reinterpret_cast<const char*>(kBoom), sizeof kBoom));
    EXPECT_EQ(FindResource(PlatformModuleHandle(), "#29010", "SOUND"), byId);
}

TEST(Resources, TellsAMissingIdFromAMissingType)
{
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(29011), "sound"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(175), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(175), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(310), RT_DIALOG), nullptr);
}

TEST(Resources, OtherModulesAndStaleHandlesFail)
{
    EXPECT_EQ(FindResource(IdToHandle<HMODULE>(0x1234), MAKEINTRESOURCE(175), RT_DIALOG), nullptr);
    EXPECT_EQ(LoadResource(nullptr, IdToHandle<HRSRC>(0xFFFFFF)), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(Resources, LaterRegistrationReplacesForNewLookUps)
{
    const BYTE first[] = { 1 };
    const BYTE second[] = { 2, 2 };
    PlatformRegisterResource(RT_BITMAP, "SKINBMP", first, sizeof first);
    HRSRC old = FindResource(nullptr, "skinbmp", RT_BITMAP);
    PlatformRegisterResource(RT_BITMAP, "SkinBmp", second, sizeof second);
    EXPECT_EQ(Bytes(FindResource(nullptr, "SKINBMP", RT_BITMAP)), "\x02\x02");
    EXPECT_EQ(Bytes(old), "\x01");
}

TEST(Resources, ModuleHandleIsTheProgramsOwn)
{
    EXPECT_EQ(GetModuleHandle(nullptr), PlatformModuleHandle());
    EXPECT_EQ(GetModuleHandle("bass.dll"), nullptr);
    EXPECT_NE(PlatformModuleHandle(), nullptr);
}

}
