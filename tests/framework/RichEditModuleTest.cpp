#include "framework/RichEditModule.h"

#include "platform/media/BuiltinModules.h"

#include <gtest/gtest.h>

namespace {

TEST(RichEditModule, LoadsOnceAndKeepsItsHandle)
{
    PlatformEnableModule("RICHED20.DLL", FALSE);
    HMODULE before = RichEditModule::Instance().Handle();
    if (!before) {
        EXPECT_FALSE(LoadRichEditLibrary());
    }
    PlatformEnableModule("RICHED20.DLL", TRUE);

    ASSERT_TRUE(LoadRichEditLibrary());
    HMODULE held = RichEditModule::Instance().Handle();
    ASSERT_NE(held, nullptr);
    // A held handle is kept, even while the module could not be found again.
    PlatformEnableModule("RICHED20.DLL", FALSE);
    EXPECT_TRUE(LoadRichEditLibrary());
    EXPECT_EQ(RichEditModule::Instance().Handle(), held);
    PlatformEnableModule("RICHED20.DLL", TRUE);
}

} // namespace
