#include "platform/user/DialogTemplate.h"
#include "platform/user/WinControls.h"
#include "tests/support/ScratchFolder.h"
#include "tools/rescomp/ScriptCompiler.h"
#include "tools/rescomp/SourceWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using vinq::tools::CompiledScript;
using vinq::tools::CompileResourceScript;
using vinq::tools::ResourceEntry;
using vinq::user::DialogDescription;
using vinq::user::ReadDialogTemplate;

namespace {

CompiledScript Compile(const std::string& script, const std::string& files = "/nonexistent")
{
    CompiledScript result;
    std::string error;
    EXPECT_TRUE(CompileResourceScript(script, "test.rc", files, &result, &error)) << error;
    return result;
}

const ResourceEntry* Find(const CompiledScript& script, uint16_t type, uint16_t id)
{
    for (const ResourceEntry& entry : script.entries) {
        if (entry.type == type && entry.id == id)
            return &entry;
    }
    return nullptr;
}

uint16_t Type(LPCSTR type) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type)); }

TEST(ScriptCompiler, WritesADialogWithItsControlsDefaultsAndNot)
{
    CompiledScript script = Compile(Utf8(u8R"(
// The wait box.
142 DIALOG 0, 0, 207, 45
STYLE WS_POPUP | WS_DISABLED | DS_CENTER | DS_SYSMODAL
FONT 9, "宋体"
BEGIN
    LTEXT "请稍候", 1009, 17, 12, 174, 18
    CONTROL "", 1008, "Static", SS_LEFT | NOT WS_VISIBLE, 5, 32, 197, 9, WS_EX_TRANSPARENT
    DEFPUSHBUTTON "确定", IDOK, 39, 46, 50, 18, NOT WS_TABSTOP
    EDITTEXT 207, -2, 3, 40, 12, ES_PASSWORD
    ICON 1012, 1012, 7, 8, 20, 20
END
)"));
    const ResourceEntry* entry = Find(script, Type(RT_DIALOG), 142);
    ASSERT_NE(entry, nullptr);
    DialogDescription dialog;
    ASSERT_TRUE(ReadDialogTemplate(entry->bytes.data(), entry->bytes.size(), &dialog));
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_POPUP | WS_DISABLED | DS_CENTER | DS_SYSMODAL | DS_SETFONT));
    EXPECT_EQ(dialog.cx, 207);
    EXPECT_EQ(dialog.cy, 45);
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.face, "宋体");
    ASSERT_EQ(dialog.items.size(), 5u);

    const auto& text = dialog.items[0];
    EXPECT_EQ(text.className, "Static");
    EXPECT_EQ(text.text, "请稍候");
    EXPECT_EQ(text.id, 1009);
    EXPECT_EQ(text.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
    EXPECT_EQ((std::vector<short> { text.x, text.y, text.cx, text.cy }), (std::vector<short> { 17, 12, 174, 18 }));

    const auto& bar = dialog.items[1];
    EXPECT_EQ(bar.style, static_cast<DWORD>(WS_CHILD));
    EXPECT_EQ(bar.exStyle, static_cast<DWORD>(WS_EX_TRANSPARENT));

    const auto& ok = dialog.items[2];
    EXPECT_EQ(ok.className, "Button");
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_EQ(ok.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON));

    const auto& edit = dialog.items[3];
    EXPECT_EQ(edit.className, "Edit");
    EXPECT_EQ(edit.x, -2);
    EXPECT_EQ(edit.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD));

    const auto& icon = dialog.items[4];
    EXPECT_EQ(icon.text, "#1012");
    EXPECT_EQ(icon.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SS_ICON));
}

TEST(ScriptCompiler, AMenuIsStandardMenuItemTemplateBytes)
{
    CompiledScript script = Compile(Utf8(u8R"(
130 MENU
BEGIN
    POPUP "p"
    BEGIN
        MENUITEM "级别", 1902, GRAYED
        MENUITEM SEPARATOR
        POPUP "s"
        BEGIN
            MENUITEM "x", 7, CHECKED
        END
    END
END
)"));
    const ResourceEntry* entry = Find(script, Type(RT_MENU), 130);
    ASSERT_NE(entry, nullptr);
    // The header, then flags, id and UTF-16 text per item; MF_END on the last of a level.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0,                                       // version 0, items right after
        0x90, 0, 'p', 0, 0, 0,                            // MF_POPUP | MF_END "p"
        0x01, 0, 0x6E, 0x07, 0xA7, 0x7E, 0x2B, 0x52, 0, 0, // MF_GRAYED 1902 "级别"
        0, 0, 0, 0, 0, 0,                                 // the separator: no flags, id or text
        0x90, 0, 's', 0, 0, 0,                            // MF_POPUP | MF_END "s"
        0x88, 0, 7, 0, 'x', 0, 0, 0,                      // MF_CHECKED | MF_END 7 "x"
    };
    EXPECT_EQ(entry->bytes, expected);
}

TEST(ScriptCompiler, StringsAreGbkAndFilesAreCopied)
{
    ScratchFolder scratch;
    scratch.Write("resources/picture.bmp", "BM-bytes");
    scratch.Write("resources/boom.wav", "RIFF....WAVE");
    CompiledScript script = Compile(Utf8(u8R"(
STRINGTABLE
BEGIN
    128 "游戏"
    129, "a ""quoted"" \\ word\r\n"
END
229 BITMAP "resources\\picture.bmp"
29011 sound "resources\\boom.wav"
)"),
        scratch.Path());
    ASSERT_NE(Find(script, Type(RT_STRING), 128), nullptr);
    EXPECT_EQ(std::string(Find(script, Type(RT_STRING), 128)->bytes.begin(), Find(script, Type(RT_STRING), 128)->bytes.end()),
        "游戏");
    const ResourceEntry* quoted = Find(script, Type(RT_STRING), 129);
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(std::string(quoted->bytes.begin(), quoted->bytes.end()), "a \"quoted\" \\ word\r\n");
    ASSERT_NE(Find(script, Type(RT_BITMAP), 229), nullptr);
    EXPECT_EQ(Find(script, Type(RT_BITMAP), 229)->bytes, (std::vector<uint8_t> { 'B', 'M', '-', 'b', 'y', 't', 'e', 's' }));
    const ResourceEntry* sound = Find(script, 0, 29011);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->typeName, "sound");
    EXPECT_EQ(script.files, (std::vector<std::string> { scratch / "resources/picture.bmp", scratch / "resources/boom.wav" }));
    // The generated source names every entry's type and id.
    std::string source = vinq::tools::WriteResourceSource(script, "test.rc");
    EXPECT_NE(source.find("PlatformResourceRegistrar kRegistrar3(\"sound\", MAKEINTRESOURCE(29011), kEntry3, 12);"),
        std::string::npos)
        << source;
}

struct BadScript {
    const char* name;
    const char8_t* script;
    const char8_t* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadScript> { };

TEST_P(ScriptErrors, NameTheLineAndTheFault)
{
    CompiledScript result;
    std::string error;
    EXPECT_FALSE(CompileResourceScript(Utf8(GetParam().script), "bad.rc", "/nonexistent", &result, &error));
    EXPECT_EQ(error, Utf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(ScriptCompiler, ScriptErrors,
    ::testing::Values(
        BadScript { "UnknownStyle", u8"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_WIBBLE\nBEGIN\nEND\n",
            u8"bad.rc:2: unknown name WS_WIBBLE" },
        BadScript { "OpenText", u8"STRINGTABLE\nBEGIN\n1 \"open\nEND\n", u8"bad.rc:3: text is not closed" },
        BadScript { "MissingComma", u8"1 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"x\" 1, 0, 0, 1, 1\nEND\n",
            u8"bad.rc:3: expected ','" },
        BadScript { "UnknownControl", u8"1 DIALOG 0, 0, 10, 10\nBEGIN\n\n  SLIDER 1, 0, 0, 1, 1\nEND\n",
            u8"bad.rc:4: unknown control SLIDER" },
        BadScript { "Twice", u8"STRINGTABLE\nBEGIN\n  7 \"a\"\n  7 \"b\"\nEND\n",
            u8"bad.rc:4: resource 7 of this type is defined twice" },
        BadScript { "EmptyPopup", u8"9 MENU\nBEGIN\n  POPUP \"p\"\n  BEGIN\n  END\nEND\n", u8"bad.rc:4: empty popup" },
        BadScript { "MissingFile", u8"\n5 BITMAP \"resources\\\\none.bmp\"\n",
            u8"bad.rc:2: cannot read /nonexistent/resources/none.bmp" },
        BadScript { "FileClimbsOut", u8"5 BITMAP \"resources\\\\..\\\\..\\\\x.bmp\"\n",
            u8"bad.rc:1: the file resources\\..\\..\\x.bmp is not below the files folder" },
        BadScript { "FileFromTheRoot", u8"5 sound \"/etc/passwd\"\n",
            u8"bad.rc:1: the file /etc/passwd is not below the files folder" },
        BadScript { "NotGbk", u8"STRINGTABLE\nBEGIN\n1 \"🂡\"\nEND\n", u8"bad.rc:3: text \"🂡\" cannot be written in GBK" },
        BadScript { "IdZero", u8"0 MENU\nBEGIN\nEND\n", u8"bad.rc:1: resource id 0" }),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// The build runs the compiler as a program: a fault stops it with the script's name and line,
// and nothing is written.
TEST(Rescomp, AScriptWithAFaultFailsWithItsFileAndLine)
{
    ScratchFolder scratch;
    scratch.Write("bad.rc", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"x\", 1, \"Button\", BS_NOSUCH, 0, 0, 1, 1\nEND\n");
    std::string command = std::string(VINQ_RESCOMP) + " " + (scratch / "bad.rc") + " " + (scratch / "out.cpp") + " "
        + scratch.Path() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_EQ(output, (scratch / "bad.rc") + ":3: unknown name BS_NOSUCH\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.cpp"));
}

} // namespace
