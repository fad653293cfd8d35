#include "tests/common/Installation.h"

#include "patch/PayloadCatalogue.h"
#include "tests/common/GameInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>

unsigned Arc04SizeOf(std::int32_t edition)
{
    static const unsigned sizes[] = {0, kNormalSize, kBonusSize, kNormalPatchedSize, kBonusPatchedSize};
    return edition >= 1 && edition <= 4 ? sizes[edition] : 0;
}

const std::vector<std::wstring>& SampleSaveNames()
{
    static const std::vector<std::wstring> names = {L"save00.dat",  L"Qsave00.dat", L"save07.dat", L"save42.dat",
                                                    L"Qsave42.dat", L"save99.dat",  L"Qsave99.dat"};
    return names;
}

const std::vector<std::wstring>& KeptFileNames()
{
    static const std::vector<std::wstring> names = {L"save100.dat", L"save1.dat", L"Qsave7.dat", L"save00.bak",
                                                    L"config.ini"};
    return names;
}

std::vector<std::wstring> AllSaveNames()
{
    std::vector<std::wstring> names;
    for (int n = 0; n < 100; ++n) {
        wchar_t name[16];
        for (const wchar_t* pattern : {L"save%02d.dat", L"Qsave%02d.dat"}) {
            std::swprintf(name, 16, pattern, n);
            names.push_back(name);
        }
    }
    return names;
}

void WriteSaveFiles(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        WriteFileBytes(Join(folder, name), PatternBytes(2048, static_cast<unsigned>(std::hash<std::wstring>{}(name))));
}

void WriteSampleSaves(const std::wstring& folder)
{
    WriteSaveFiles(folder, SampleSaveNames());
    WriteSaveFiles(folder, KeptFileNames());
}

GameEdition GameEdition::OfArc04Size(unsigned size)
{
    GameEdition game(EditionUnknown);
    for (Edition edition : {EditionNormal, EditionBonus, EditionNormalPatched, EditionBonusPatched})
        if (Arc04SizeOf(edition) == size)
            game.edition = edition;
    game.arc04Size = size;
    return game;
}

TestGame::TestGame(const std::wstring& dir, GameEdition edition, const GameExtras& extras)
    : dir_(dir),
      edition_(edition.edition),
      extras_(extras),
      saveDir_(extras.saveDir.empty() ? dir : extras.saveDir),
      madeDir_(!FileExists(dir)),
      madeSaveDir_(saveDir_ != dir_ && !FileExists(saveDir_)),
      archives_{{L"Arc00.dat", PatternBytes(kOldArc00Size, 1)},
                {L"Arc01.dat", PatternBytes(kOldArc01Size, 2)},
                {L"Arc04.dat", PatternBytes(edition.arc04Size, 3)}}
{
    WriteAgain();
    if (extras_.uninstallEntry)
        RegisterInstallLocation(dir_);
}

TestGame::~TestGame()
{
    if (extras_.uninstallEntry)
        RemoveInstallLocation();
    if (madeDir_)
        RemoveTree(dir_);
    if (madeSaveDir_)
        RemoveTree(saveDir_);
}

void TestGame::WriteAgain() const
{
    MakeFolders(dir_);
    for (const auto& archive : archives_)
        WriteFileBytes(File(archive.first), archive.second);
    if (extras_.saves) {
        MakeFolders(saveDir_);
        WriteSampleSaves(saveDir_);
    }
}

InstallInfo TestGame::Info(const std::wstring& saveDir) const
{
    return InstallInfoOf(dir_, saveDir, edition_);
}

TestGame::Archives TestGame::ArchivesNow() const
{
    const PayloadSet* set = FindPayloadSet(edition_);
    bool allOld = true;
    bool allNew = set != nullptr;
    for (std::size_t i = 0; i < archives_.size() && (allOld || allNew); ++i) {
        const std::wstring path = File(archives_[i].first);
        const Payload payload = set ? FindPayload(set->entries[i].payloadId) : Payload();
        const auto* newBytes = static_cast<const std::uint8_t*>(payload.data);
        // Read only when the size leaves it open: the crash tests ask this for every cut.
        const std::int64_t size = FileSize(path);
        const bool mayBeOld = allOld && size == static_cast<std::int64_t>(archives_[i].second.size());
        const bool mayBeNew = allNew && newBytes && size == static_cast<std::int64_t>(payload.size);
        const Bytes now = mayBeOld || mayBeNew ? ReadFileBytes(path) : Bytes();
        allOld = mayBeOld && now == archives_[i].second;
        allNew = mayBeNew && now.size() == payload.size && std::equal(now.begin(), now.end(), newBytes);
    }
    return allOld ? Archives::Old : allNew ? Archives::New : Archives::Mixed;
}

void TestGame::ExpectArchivesUnchanged() const
{
    for (const auto& archive : archives_) {
        const std::wstring path = File(archive.first);
        EXPECT_TRUE(ReadFileBytes(path) == archive.second) << "changed: " << testing::PrintToString(path);
    }
    ExpectNoPatchFiles(dir_);
}

void TestGame::ExpectNothingLost(const std::wstring& saveDir) const
{
    ExpectArchivesUnchanged();
    for (const auto* names : {&SampleSaveNames(), &KeptFileNames()})
        for (const std::wstring& name : *names)
            EXPECT_TRUE(FileExists(Join(saveDir, name))) << "removed: " << testing::PrintToString(name);
}

Snapshot FolderSnapshot(const std::wstring& folder)
{
    Snapshot files;
    for (const FolderEntry& entry : ListFolder(folder))
        if (!entry.isFolder)
            files[entry.name] = ReadFileBytes(Join(folder, entry.name));
    return files;
}

void ExpectNoPatchFiles(const std::wstring& folder)
{
    for (const auto& file : FolderSnapshot(folder))
        EXPECT_EQ(file.first.find(L".qv"), std::wstring::npos) << "left behind: " << testing::PrintToString(file.first);
}

std::wstring MountedFolder(const wchar_t* variable)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

void WriteSampleInstallation(const std::wstring& dir, Edition edition)
{
    // Made before, so that the game leaves the folder.
    MakeFolders(dir);
    TestGame game(dir, edition, {true, L"", false});
}
