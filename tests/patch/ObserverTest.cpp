// The recovery's model runs over a layer of files in memory; what it proves holds for the
// disk only where that layer answers as the disk does. Here an interrupted patch is laid
// on a real folder and copied into the model's layer, then one name at a time is changed
// on both alike, as a real disk can change it: held by another process, a range of it
// locked, given to another account, 4 GiB longer (sparse), a link, a link to nothing (also
// under a name the patch left free), a folder, gone. The real observer and the model's
// must see the same. A link to nothing is what Wine shows: found by no look, only by a
// creation under its name, and seen as a link where there is a patch to end; on Windows
// the look itself sees it, which Wine cannot show.
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/RecoveryObserve.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Change { None, Held, LockedRange, AnotherOwner, PastFourGiB, Link, LinkToNothing, Folder, Gone };

const char* Described(Change change)
{
    const char* words[] = {"as it is", "held by another process", "its bytes locked by another handle",
                           "owned by another account", "4 GiB longer", "a link", "a link to nothing", "a folder", "gone"};
    return words[static_cast<int>(change)];
}

struct Closing {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Closing()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// 4 GiB of zeros after its bytes, sparse where the file system can: a size cut to 32 bits
// is the bytes' own.
bool MadeFourGiBLonger(const std::wstring& path)
{
    Closing file{CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    LARGE_INTEGER size{};
    if (file.handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.handle, &size))
        return false;
    DWORD unused = 0;
    DeviceIoControl(file.handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    size.QuadPart += 1ll << 32;
    return SetFilePointerEx(file.handle, size, nullptr, FILE_BEGIN) && SetEndOfFile(file.handle);
}

// Every byte locked, exclusively, through a handle of its own: another handle opens the
// file but cannot read it (ERROR_LOCK_VIOLATION), as under a backup program's lock.
bool LockedEveryByte(const std::wstring& path, Closing& locker)
{
    locker.handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    OVERLAPPED from{};
    return locker.handle != INVALID_HANDLE_VALUE &&
           LockFileEx(locker.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from);
}

// Whether a read through another handle is refused.
bool ReadRefused(const std::wstring& path)
{
    Closing reader{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    unsigned char byte = 0;
    DWORD got = 0;
    return reader.handle != INVALID_HANDLE_VALUE && !ReadFile(reader.handle, &byte, 1, &got, nullptr);
}

// Whether the snapshot has something under that patch name.
bool Sees(const RecoverySnapshot& seen, const std::wstring& name)
{
    for (int i = 0; i < kArchiveCount; ++i)
        if ((name == kStagedNames[i] && seen.staged[i].Exists()) || (name == kCopyNames[i] && seen.copies[i].Exists()))
            return true;
    return (name == kPreparingName && seen.journals[kPreparing] != JournalState::None) ||
           (name == kReplacingName && seen.journals[kReplacing] != JournalState::None);
}

void ExpectSameFile(const SeenFile& disk, const SeenFile& model, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(disk.kind, model.kind);
    EXPECT_EQ(disk.owned, model.owned);
    EXPECT_EQ(disk.held, model.held);
    EXPECT_EQ(disk.whole, model.whole);
    EXPECT_EQ(disk.size, model.size);
    EXPECT_EQ(disk.payload, model.payload);
    EXPECT_EQ(disk.partOfPayload, model.partOfPayload);
    EXPECT_EQ(disk.recorded, model.recorded);
}

void ExpectSameSnapshot(const RecoverySnapshot& disk, const RecoverySnapshot& model)
{
    EXPECT_EQ(disk.edition, model.edition);
    EXPECT_EQ(disk.journal, model.journal);
    EXPECT_EQ(disk.saveFolderMatches, model.saveFolderMatches);
    for (int j = 0; j < kJournalNames; ++j)
        EXPECT_EQ(disk.journals[j], model.journals[j]) << "journal " << j;
    EXPECT_EQ(disk.held ? std::wstring(disk.held) : L"", model.held ? std::wstring(model.held) : L"");
    for (int i = 0; i < kArchiveCount; ++i) {
        ExpectSameFile(disk.archives[i], model.archives[i], "archive");
        ExpectSameFile(disk.staged[i], model.staged[i], "staged");
        ExpectSameFile(disk.copies[i], model.copies[i], "copy");
    }
}

TEST(Observer, TheModelsFilesAnswerAsTheDiskDoes)
{
    TempFolder temp;
    const std::wstring gameDir = temp.Folder(L"Quorvint");
    const std::wstring elsewhere = temp.Folder(L"elsewhere");
    const VLib3::VPath dir(gameDir.c_str());
    const PatchPaths paths = PatchPathsIn(dir);
    // The last three the patch left free.
    const wchar_t* names[] = {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat", L"Arc01.qvn", L"Arc04.qvn", L"Arc00.qvo",
                              L"Arc01.qvo", L"Patch.qv2", L"Arc00.qvn", L"Arc04.qvo", L"Patch.qv1"};
    // Stopped by the game after "Arc00.dat" went in, its undo refused too: made once, and
    // each case starts from its files.
    std::vector<std::pair<std::wstring, std::shared_ptr<const Bytes>>> interrupted;
    {
        TestGame game(gameDir, EditionNormal, kInstalled);
        RefusingReplace gameRunning(L"Arc01.dat", true);
        ASSERT_TRUE(ApplyPatchUsing(game.Info(), false, gameRunning, FindPayload).archivesMixed);
        for (const FolderEntry& entry : ListFolder(gameDir))
            if (!entry.isFolder)
                interrupted.emplace_back(entry.name,
                                         std::make_shared<const Bytes>(ReadFileBytes(Join(gameDir, entry.name))));
    }
    bool lockNotKept = false;
    for (const wchar_t* name : names) {
        const bool free = std::wstring(name) == L"Arc00.qvn" || std::wstring(name) == L"Arc04.qvo" ||
                          std::wstring(name) == L"Patch.qv1";
        for (Change change : {Change::None, Change::Held, Change::LockedRange, Change::AnotherOwner,
                              Change::PastFourGiB, Change::Link, Change::LinkToNothing, Change::Folder,
                              Change::Gone}) {
            if (free && change != Change::LinkToNothing)
                continue;
            SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(name)) << " "
                                            << Described(change));
            RemoveTree(gameDir);
            ASSERT_TRUE(CreateDirectoryW(gameDir.c_str(), nullptr));
            MemoryFiles model(gameDir);
            for (const auto& file : interrupted) {
                WriteFileBytes(Join(gameDir, file.first), *file.second);
                model.Put(file.first, file.second);
            }

            const std::wstring path = Join(gameDir, name);
            std::unique_ptr<FileHolder> holder;
            Closing locker;
            switch (change) {
            case Change::None:
                break;
            case Change::Held:
                holder = std::make_unique<FileHolder>(path);
                ASSERT_TRUE(holder->Holding());
                model.Held()[name].inUse = true;
                break;
            case Change::LockedRange:
                ASSERT_TRUE(LockedEveryByte(path, locker));
                if (!ReadRefused(path)) {
                    // Wine reads a range that another handle locked; Windows refuses the
                    // read. Only the model shows that answer here.
                    lockNotKept = true;
                    continue;
                }
                model.Held()[name].readFails = FileLayer::Status::InUse;
                break;
            case Change::PastFourGiB:
                ASSERT_TRUE(MadeFourGiBLonger(path));
                model.Held()[name].zerosAfter = 1ull << 32;
                break;
            case Change::AnotherOwner:
                if (!GiveToAnotherAccount(path))
                    continue;
                model.Held()[name].owned = false;
                break;
            case Change::Link: {
                const std::wstring target = Join(elsewhere, name);
                DeleteFileW(target.c_str());
                ASSERT_TRUE(MoveFileW(path.c_str(), target.c_str()));
                MakeSymbolicLink(path, target);
                model.PutKind(name, host::NameKind::Link);
                break;
            }
            case Change::LinkToNothing:
                if (!free) {
                    ASSERT_TRUE(DeleteFileW(path.c_str()));
                }
                MakeSymbolicLink(path, Join(elsewhere, std::wstring(L"nowhere-") + name));
                model.PutLinkToNothing(name);
                break;
            case Change::Folder:
                ASSERT_TRUE(DeleteFileW(path.c_str()));
                ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
                model.PutKind(name, host::NameKind::Folder);
                break;
            case Change::Gone:
                ASSERT_TRUE(DeleteFileW(path.c_str()));
                model.Held().erase(name);
                break;
            }
            const RecoverySnapshot disk = ObserveRecovery(Files(), paths, dir, FindPayload);
            const RecoverySnapshot inMemory = ObserveRecovery(model, paths, dir, FindPayload);
            ExpectSameSnapshot(disk, inMemory);
            // Beside an interrupted patch, as Windows sees it.
            if (change == Change::LinkToNothing && !HasExtension(path, L".dat")) {
                EXPECT_TRUE(Sees(disk, name)) << "a link to nothing not seen";
            }
            holder.reset();
            if (change == Change::Link || change == Change::LinkToNothing)
                RemoveSymbolicLink(path);
            if (HasFailure())
                return;
        }
    }
    if (lockNotKept)
        std::printf("A locked range is read here, as Wine does: that answer is the model's alone\n");
}

} // namespace
