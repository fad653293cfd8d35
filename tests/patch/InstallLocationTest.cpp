/*
 * Checks how the install folder is read from the uninstall entry, how a path is judged to lie
 * inside a folder, and where the saves under AppData are kept. The registry tests first put or
 * remove the entry, then start a RegistryKeyWatch and only then make the call, so that the watch
 * is about the keys this call opens and closes. The path tests work on spelled-out text, on the
 * folders Windows reports, or on short names made from those.
 */
#include "patch/InstallLocation.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UninstallRegistry.h"
#include "tests/patch/RegistryKeyWatch.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

using VLib3::VPath;

namespace {

// Gives the text's UTF-16 bytes without a terminator: "C:" becomes 43 00 3A 00. The cases add kNul
// themselves, so that they can also leave it out or put it in the middle.
Bytes Utf16(const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return Bytes(bytes, bytes + text.size() * sizeof(wchar_t));
}

// Takes left by value and appends to that copy, so a chain such as text + kNul + text builds up
// from left to right and leaves its operands as they were.
Bytes operator+(Bytes left, const Bytes& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// One UTF-16 terminator, which is two bytes.
const Bytes kNul = {0, 0};

TEST(FindInstallLocation, WithoutTheKeyFindsNothing)
{
    // The entry is removed first, so that an install on the machine does not decide the result.
    RemoveInstallLocation();
    RegistryKeyWatch watch;
    ASSERT_TRUE(watch.Watching());
    EXPECT_STREQ(FindInstallLocation().Text(), L"");
    EXPECT_TRUE(watch.EachClosedOnce());
}

TEST(FindInstallLocation, TakesTheTextAsStored)
{
    // 3 + 256 = 259 characters, which with the terminator fill the 260 of _MAX_PATH exactly: the
    // longest text that must still be taken.
    const std::wstring longest = L"C:\\" + std::wstring(256, L'q');
    struct Case {
        const char* name;
        RegistryView view;
        DWORD type;
        Bytes data;
        std::wstring expected;
    };
    // Only a REG_SZ value in the 32-bit view counts; the others give an empty path. The text ends
    // at the first NUL or where the data ends, and half a character is dropped: the 16 bytes of
    // "C:\Games" and one odd byte still give those eight characters.
    const Case cases[] = {
        {"plain", RegistryView::Bits32, REG_SZ, Utf16(L"C:\\Games\\Quorvint") + kNul, L"C:\\Games\\Quorvint"},
        {"blanks and separator kept", RegistryView::Bits32, REG_SZ, Utf16(L" C:\\Games\\ ") + kNul, L" C:\\Games\\ "},
        {"only in the 64-bit view", RegistryView::Bits64, REG_SZ, Utf16(L"C:\\Games") + kNul, L""},
        {"REG_EXPAND_SZ", RegistryView::Bits32, REG_EXPAND_SZ, Utf16(L"C:\\Games") + kNul, L""},
        {"REG_BINARY", RegistryView::Bits32, REG_BINARY, Utf16(L"C:\\Games") + kNul, L""},
        {"no data", RegistryView::Bits32, REG_SZ, Bytes(), L""},
        {"only NUL", RegistryView::Bits32, REG_SZ, kNul, L""},
        {"NUL inside", RegistryView::Bits32, REG_SZ, Utf16(L"C:\\A") + kNul + Utf16(L"C:\\B") + kNul, L"C:\\A"},
        {"no terminator", RegistryView::Bits32, REG_SZ, Utf16(L"C:\\Games"), L"C:\\Games"},
        {"odd byte after the text", RegistryView::Bits32, REG_SZ, Utf16(L"C:\\Games") + Bytes{0x41}, L"C:\\Games"},
        {"259 characters", RegistryView::Bits32, REG_SZ, Utf16(longest) + kNul, longest},
    };
    for (const Case& c : cases) {
        // The exact byte count goes along, since the cases without a terminator or with an odd
        // byte differ from the plain one only by it.
        UninstallEntry entry(c.view, c.type, c.data.data(), static_cast<unsigned long>(c.data.size()));
        RegistryKeyWatch watch;
        ASSERT_TRUE(watch.Watching());
        EXPECT_EQ(std::wstring(FindInstallLocation().Text()), c.expected) << c.name;
        EXPECT_TRUE(watch.EachClosedOnce()) << c.name;
    }
}

TEST(FindInstallLocation, TextOf260CharactersRaisesAfterClosingTheKey)
{
    // 3 + 257 = 260 characters leave no room for the terminator, one more than the longest text
    // above.
    UninstallEntry entry(L"C:\\" + std::wstring(257, L'q'));
    RegistryKeyWatch watch;
    ASSERT_TRUE(watch.Watching());
    EXPECT_EQ(ErrorOf([] { FindInstallLocation(); }), "Err VPath::Create Over _MAX_PATH");
    // One key was opened, so the error came after the opening and the next check speaks of a real
    // key.
    EXPECT_EQ(watch.Opened(), 1);
    EXPECT_TRUE(watch.EachClosedOnce());
}

TEST(IsInsideFolder, ComparesTheFolderAndEachParent)
{
    const VPath programFiles(L"C:\\Program Files");
    struct Case {
        const wchar_t* folder;
        bool inside;
    };
    // Whole parts of the path are compared, not leading characters: "Program Files2" begins like
    // the folder but is another one. The folder itself counts as inside, and a path without the
    // drive does not.
    const Case cases[] = {
        {L"C:\\Program Files\\Quorvint", true},
        {L"c:\\PROGRAM FILES\\Quorvint", true},
        {L"C:\\Program Files\\Quorvint\\", true},
        {L"C:\\Program Files", true},
        {L"C:\\Program Files\\a\\b\\c", true},
        {L"C:\\Program Files2\\Quorvint", false},
        {L"C:\\Program Files (x86)\\Quorvint", false},
        {L"D:\\Program Files\\Quorvint", false},
        {L"D:\\", false},
        {L"C:\\Games\\Program Files\\Quorvint", false},
        {L"\\\\server\\share\\Program Files", false},
        {L"Quorvint", false},
        {L"\\Quorvint", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideFolder(VPath(c.folder), programFiles), c.inside) << testing::PrintToString(c.folder);

    // Only A to Z fold: Ä and ä differ.
    EXPECT_FALSE(IsInsideFolder(VPath(L"C:\\Spiele\\ä"), VPath(L"C:\\Spiele\\Ä")));
    // Without a Program Files folder nothing lies inside it.
    EXPECT_FALSE(IsInsideFolder(VPath(L"\\Quorvint"), VPath()));
}

TEST(IsUnderProgramFiles, UsesThe32BitProgramFilesFolder)
{
    // The paths are written out, so this needs a 64-bit Windows with its program folders on drive
    // C.
    EXPECT_TRUE(IsUnderProgramFiles(VPath(L"C:\\Program Files (x86)\\Quorvint")));
    EXPECT_TRUE(IsUnderProgramFiles(VPath(L"c:\\program files (x86)")));
    EXPECT_FALSE(IsUnderProgramFiles(VPath(L"C:\\Program Files\\Quorvint")));
    EXPECT_FALSE(IsUnderProgramFiles(VPath(L"C:\\Games\\Quorvint")));
}

// An uninstall entry in the short (8.3) form ("C:\\PROGRA~2\\Quorvint", whatever short
// name the system makes) names the same folder; a part not made yet keeps its name.
TEST(IsUnderProgramFiles, ComparesTheLongForms)
{
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, programFiles), S_OK);
    wchar_t shortForm[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(programFiles, shortForm, MAX_PATH);
    // The call gives 0 when it fails and the size it needs when the buffer is too small, so both
    // ends are checked.
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    // Where a volume keeps no short names, the long path comes back unchanged and the checks below
    // would prove nothing.
    ASSERT_NE(std::wstring(shortForm), std::wstring(programFiles)) << "no short form to test";
    EXPECT_TRUE(IsUnderProgramFiles(VPath(shortForm)));
    EXPECT_TRUE(IsUnderProgramFiles(VPath((std::wstring(shortForm) + L"\\Quorvint").c_str())));
    EXPECT_TRUE(IsUnderProgramFiles(VPath((std::wstring(shortForm) + L"\\Quorvint\\Not Made").c_str())));
    // A short name that names no folder is no folder inside.
    EXPECT_FALSE(IsUnderProgramFiles(VPath(L"C:\\NOSUCH~9\\Quorvint")));
}

// Every spelling Windows takes for the same folder is that folder, as installers write
// them; the game's saves are then looked for where the game keeps them.
TEST(IsUnderProgramFiles, EverySpellingOfTheFolderIsTheFolder)
{
    // The path must be resolved before it is compared: "C:\Program Files (x86)\..\Games\Quorvint"
    // begins with the folder yet leads to C:\Games, while the case by way of "C:\Games\.." ends up
    // inside.
    const struct {
        const wchar_t* spelling;
        bool under;
    } cases[] = {
        {L"C:/Program Files (x86)/Quorvint", true},
        {L"C:\\Program Files (x86)\\\\Quorvint", true},
        {L"C:\\Program Files (x86)\\.\\Quorvint", true},
        {L"C:\\Games\\..\\Program Files (x86)\\Quorvint", true},
        {L"C:\\Program Files (x86).\\Quorvint", true},
        {L"C:\\Program Files (x86)\\Quorvint. ", true},
        {L"\\\\?\\C:\\Program Files (x86)\\Quorvint", true},
        {L"C:\\Program Files (x86)\\..\\Games\\Quorvint", false},
        {L"C:/Games/Quorvint", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUnderProgramFiles(VPath(c.spelling)), c.under) << testing::PrintToString(std::wstring(c.spelling));
}

TEST(GetAppDataSaveDir, AddsTheGameFolderToAppData)
{
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
    // The name ends in the full-width exclamation mark U+FF01; with the ASCII one it would be
    // another folder.
    EXPECT_EQ(std::wstring(GetAppDataSaveDir().Text()), std::wstring(appData) + L"\\Quorvint！");
}

} // namespace
