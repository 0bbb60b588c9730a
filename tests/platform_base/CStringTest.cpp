#include "platform/base/CString.h"
#include "platform/base/Format.h"
#include "platform/base/ErrorText.h"
#include "platform/base/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>

using vinq::base::TranslateFormat;

// "乗" is 81 5C and "丄" is 81 41: their trail bytes look like '\\' and 'A'.
static const char* kJou = "\x81\x5C";
static const char* kShang = "\x81\x41";

TEST(CString, FormatUnderstandsTheMicrosoftForms)
{
    CString s;
    s.Format("%d|%u|%x|%s|%c|%02d|%I64d|%f", -5, 7u, 255, "ab", 'z', 3, static_cast<long long>(-12345678901LL), 1.5);
    EXPECT_STREQ(s, "-5|7|ff|ab|z|03|-12345678901|1.500000");
    s.AppendFormat("%I64u", static_cast<unsigned long long>(18446744073709551615ULL));
    EXPECT_EQ(s.Right(20), CString("18446744073709551615"));
    std::string longText(3000, 'x');
    s.Format("%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 3001);
}

TEST(CString, SearchesNeverMatchATrailByte)
{
    CString path = CString("a") + kJou + "\\b";
    EXPECT_EQ(path.Find('\\'), 3);
    EXPECT_EQ(path.ReverseFind('\\'), 3);
    CString shang(kShang);
    EXPECT_EQ(shang.Find('A'), -1);
    EXPECT_EQ(CString(CString("x") + kJou).Replace('\\', '/'), 0);
    CString both = CString(kJou) + "\\";
    EXPECT_EQ(both.Replace('\\', '/'), 1);
    EXPECT_EQ(both, CString(kJou) + "/");
}

TEST(CString, CaseFoldingTouchesOnlyAscii)
{
    CString s = CString("AbC") + kShang;
    s.MakeLower();
    EXPECT_EQ(s, CString("abc") + kShang);
    s.MakeUpper();
    EXPECT_EQ(s, CString("ABC") + kShang);
    EXPECT_EQ(CString("Game.INI").CompareNoCase("game.ini"), 0);
    EXPECT_NE(CString(kShang).CompareNoCase("\x81\x61"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
}

TEST(CString, PiecesTrimAndBuffers)
{
    CString s("  hello world \t");
    s.Trim();
    EXPECT_EQ(s, CString("hello world"));
    EXPECT_EQ(s.Left(5), CString("hello"));
    EXPECT_EQ(s.Mid(6), CString("world"));
    EXPECT_EQ(s.Mid(6, 2), CString("wo"));
    EXPECT_EQ(s.Right(3), CString("rld"));
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Mid(-3, 2), CString("he"));
    EXPECT_EQ(s.Find("world"), 6);
    EXPECT_EQ(s.Find("o", 5), 7);
    EXPECT_EQ(s.Replace("o", "00"), 2);
    EXPECT_EQ(s, CString("hell00 w00rld"));

    CString b;
    char* p = b.GetBuffer(10);
    std::strcpy(p, "abc");
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 3);
    EXPECT_EQ(CString("a") + 'b' + "c" + CString("d"), CString("abcd"));
    CString trail = CString("x") + kJou;
    trail.TrimRight('\\');
    EXPECT_EQ(trail.GetLength(), 3);
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    std::string text(59, 'a');
    text += "游戏"; // bytes 59..62
    EXPECT_EQ(GbkCutLength(text.c_str(), 61), 61u);
    EXPECT_EQ(GbkCutLength(text.c_str(), 60), 59u);
    std::string even(60, 'a');
    even += "游";
    EXPECT_EQ(GbkCutLength(even.c_str(), 61), 60u);
    char field[62];
    EXPECT_EQ(GbkCopyField(field, sizeof field, even.c_str()), 60u);
    EXPECT_EQ(std::strlen(field), 60u);
    EXPECT_EQ(GbkCopyField(field, 1, "abc"), 0u);
    EXPECT_EQ(field[0], 0);
}

TEST(Gbk, ConversionsRoundTripAndSurviveBadBytes)
{
    EXPECT_EQ(GbkToUtf8("游戏"), std::string("\xE6\xB8\xB8\xE6\x88\x8F"));
    EXPECT_EQ(Utf8ToGbk("\xE6\xB8\xB8\xE6\x88\x8F"), std::string("游戏"));
    EXPECT_EQ(GbkToUtf32("a游"), std::u32string(U"a\u6E38"));
    EXPECT_EQ(Utf32ToGbk(U"a\u6E38"), std::string("a游"));
    // A lead byte left alone at the end, a lone 0x80 and 0xFF do not stop the conversion.
    std::u32string bad = GbkToUtf32(std::string("a\xB0", 2));
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[1], U'\uFFFD');
    EXPECT_EQ(GbkToUtf32(std::string("\x80\xFF", 2)).size(), 2u);
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80!"), std::string("!"));

    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "游a", -1, wide, 8), 3);
    EXPECT_EQ(wide[0], 0x6E38);
    EXPECT_EQ(wide[1], 'a');
    char back[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 8, nullptr, nullptr), 4);
    EXPECT_STREQ(back, "游a");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "游a", -1, nullptr, 0), 3);
    // UTF-8 beyond the BMP travels as a surrogate pair and comes back whole.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 8), 2);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, back, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(back, 4), std::string("\xF0\x9F\x98\x80"));
}

TEST(Format, BoundedAndTranslated)
{
    char buf[8];
    EXPECT_EQ(PlatformSnprintf(buf, sizeof buf, "%I64d", static_cast<long long>(1234567890123LL)), 13);
    EXPECT_STREQ(buf, "1234567");
    EXPECT_EQ(TranslateFormat("%5I64u %%I64d %s"), std::string("%5llu %%I64d %s"));
}

TEST(ErrorText, SystemTextsForTheLastError)
{
    char text[128];
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0,
                  text, sizeof text, nullptr),
        0u);
    EXPECT_STREQ(text, "系统找不到指定的文件。\r\n");
    char* allocated = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 123456, 0,
        reinterpret_cast<LPSTR>(&allocated), 0, nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::string(allocated, n), std::string("未知错误 (123456)。\r\n"));
    LocalFree(allocated);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 4, nullptr), 0u);
}
