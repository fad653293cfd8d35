#include "support/Text.h"

#include "host/HostText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using VLib3::PathArg;
using VLib3::StrFormat;
using VLib3::ToNarrow;
using VLib3::ToWide;

namespace {

// Texts with their bytes in a code page; the table serves every code page the tests meet.
struct Encoded {
    unsigned codePage;
    const wchar_t* wide;
    const char* narrow;
};
const Encoded kEncoded[] = {
    {932, L"セーブ", "\x83\x5a\x81\x5b\x83\x75"},
    {932, L"ゲーム\\Arc04.dat", "\x83\x51\x81\x5b\x83\x80\\Arc04.dat"},
    {932, L"Игра", "\x84\x49\x84\x73\x84\x82\x84\x70"},
    {1252, L"é", "\xe9"},
    {1252, L"Café\\save07.dat", "Caf\xe9\\save07.dat"},
    {CP_UTF8, L"ゲーム", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"},
    {CP_UTF8, L"セーブ", "\xe3\x82\xbb\xe3\x83\xbc\xe3\x83\x96"},
    {CP_UTF8, L"Игра", "\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0"},
};

std::wstring Show(const wchar_t* text) { return text; }

TEST(StrFormat, FormatsSaveNames)
{
    EXPECT_EQ(StrFormat("save%02d.dat", 7), "save07.dat");
    EXPECT_EQ(StrFormat("Qsave%02d.dat", 99), "Qsave99.dat");
    EXPECT_EQ(StrFormat("save%02d.dat", 0), "save00.dat");
}

TEST(StrFormat, LongResultsKeepTheFirst1022Characters)
{
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    const Case cases[] = {{1021, 1021}, {1022, 1022}, {1023, 1022}, {2000, 1022}};
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        text[0] = 'a';
        std::string result = StrFormat("%s", text.c_str());
        EXPECT_EQ(result, text.substr(0, c.kept)) << "length " << c.length;
    }
}

TEST(Conversion, EmptyStaysEmpty)
{
    EXPECT_EQ(ToWide(""), L"");
    EXPECT_EQ(ToNarrow(std::wstring()), "");
    EXPECT_EQ(ToNarrow(L""), "");
}

TEST(Conversion, StopsAtTheFirstZero)
{
    EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(ToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(Conversion, RoundTripsInTheSystemCodePage)
{
    unsigned acp = GetACP();
    int rows = 0;
    for (const Encoded& c : kEncoded) {
        if (c.codePage != acp)
            continue;
        ++rows;
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << Show(c.wide);
        EXPECT_EQ(ToWide(c.narrow), c.wide) << Show(c.wide);
        EXPECT_EQ(ToNarrow(ToWide(c.narrow)), c.narrow) << Show(c.wide);
    }
    if (rows == 0)
        GTEST_SKIP() << "no texts for code page " << acp;
}

// The conversions size their output from the code page itself, so even UTF-8 with its
// three bytes per unit comes back whole.
TEST(Conversion, HostConvertsInAnyCodePage)
{
    for (const Encoded& c : kEncoded) {
        std::wstring wide = c.wide;
        std::string narrow = c.narrow;
        EXPECT_EQ(host::WideToMultiByte(c.codePage, wide.data(), wide.size()), narrow)
            << c.codePage << " " << Show(c.wide);
        EXPECT_EQ(host::MultiByteToWide(c.codePage, narrow.data(), narrow.size()), wide)
            << c.codePage << " " << Show(c.wide);
    }
}

TEST(Conversion, MissingCharactersBecomeTheDefaultCharacter)
{
    // Thai is in neither the Japanese nor the Western code page.
    EXPECT_EQ(ToNarrow(L"a\u0e01b"), "a?b");
    EXPECT_EQ(host::WideToMultiByte(932, L"\u0e01", 1), "?");
    EXPECT_EQ(host::WideToMultiByte(1252, L"\u0e01", 1), "?");
}

TEST(PathArg, WideTextIsPassedThrough)
{
    const wchar_t* text = L"C:\\Games";
    PathArg arg(text);
    EXPECT_EQ(arg.GetWide(), text);
    EXPECT_EQ(arg.GetWide(), text);
}

TEST(PathArg, NarrowTextIsConvertedOnEveryCall)
{
    PathArg arg("C:\\Games\\save07.dat");
    std::wstring first = arg.GetWide();
    EXPECT_EQ(first, L"C:\\Games\\save07.dat");
    EXPECT_EQ(std::wstring(arg.GetWide()), first);
}

TEST(PathArg, NoTextGivesTheEmptyText)
{
    PathArg arg(static_cast<const char*>(nullptr));
    EXPECT_STREQ(arg.GetWide(), L"");
}

} // namespace
