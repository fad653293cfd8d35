/*
 * Supplies the folders, expectations and helper process that the patch tests share. Folders are
 * compared as snapshots of file names and bytes, and leftovers of a patch are known by ".qv" in
 * their names. GameFiles compares the archives on disk with the old bytes kept by game_ and with
 * the payloads of its edition. FileHolder keeps a file locked from a second process for as long as
 * the object lives.
 */
#include "tests/patch/PatchTestSupport.h"

#include "patch/PayloadCatalogue.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

// Adds nested folders until the path has the wanted length: from 50 to 248 it appends 100
// characters, reaching 151, then 96. A base already that long comes back unchanged.
std::wstring MakeFolderOfLength(const std::wstring& base, std::size_t length)
{
    std::wstring path = base;
    while (path.size() < length) {
        // A separator and at least one character each; never leave just one over.
        std::size_t room = length - path.size() - 1;
        // With room for 101, a part of 100 would leave space for a bare separator only; 99 leaves
        // two characters, a separator and a one-letter name.
        std::size_t part = room <= 100 ? room : (room == 101 ? 99 : 100);
        path += L'\\';
        path += std::wstring(part, L'd');
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            ADD_FAILURE() << "cannot create a folder of " << path.size() << " characters";
    }
    return path;
}

GameFiles::GameFiles(const std::wstring& installDir, Edition edition)
    : game_(installDir, Arc04SizeOf(edition)), edition_(edition)
{
}

void GameFiles::ExpectArchivesUnchanged() const
{
    for (const auto& archive : game_.Archives()) {
        std::wstring path = game_.File(archive.first);
        EXPECT_TRUE(ReadFileBytes(path) == archive.second) << "changed: " << testing::PrintToString(path);
    }
    ExpectNoPatchFiles(InstallDir());
}

// Starts with both answers open and lets each archive rule them out: a new Arc00.dat excludes Old,
// an old Arc01.dat after it excludes New, giving Mixed. The edition must have a payload set, whose
// entries follow the order of the archives.
GameFiles::Archives GameFiles::ArchivesNow() const
{
    const PayloadSet* set = FindPayloadSet(edition_);
    bool allOld = true;
    bool allNew = true;
    const auto& archives = game_.Archives();
    for (std::size_t i = 0; i < archives.size() && (allOld || allNew); ++i) {
        const std::wstring path = game_.File(archives[i].first);
        const Payload payload = FindPayload(set->entries[i].payloadId);
        const auto* newBytes = static_cast<const std::uint8_t*>(payload.data);
        // Read only when the size leaves it open: the crash tests ask this for every cut.
        const std::int64_t size = FileSize(path);
        const bool mayBeOld = allOld && size == static_cast<std::int64_t>(archives[i].second.size());
        const bool mayBeNew = allNew && newBytes && size == static_cast<std::int64_t>(payload.size);
        // When neither size fits, nothing is read and both flags turn false below.
        const Bytes now = mayBeOld || mayBeNew ? ReadFileBytes(path) : Bytes();
        allOld = mayBeOld && now == archives[i].second;
        allNew = mayBeNew && now.size() == payload.size && std::equal(now.begin(), now.end(), newBytes);
    }
    return allOld ? Archives::Old : allNew ? Archives::New : Archives::Mixed;
}

// Takes only files directly in the folder; subfolders and their contents are left out.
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

void GameFiles::ExpectNothingLost(const std::wstring& saveDir) const
{
    ExpectArchivesUnchanged();
    for (const auto* names : {&SampleSaveNames(), &KeptFileNames()})
        for (const std::wstring& name : *names)
            EXPECT_TRUE(FileExists(Join(saveDir, name))) << "removed: " << testing::PrintToString(name);
}

Bytes PayloadBytes(std::uint16_t id)
{
    Payload payload = FindPayload(id);
    const auto* data = static_cast<const std::uint8_t*>(payload.data);
    return data ? Bytes(data, data + payload.size) : Bytes();
}

FileHolder::FileHolder(const std::wstring& path)
{
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring helper(self, length);
    // The helper is expected beside the test program; the + 1 keeps the backslash.
    helper = helper.substr(0, helper.rfind(L'\\') + 1) + L"patch_hold_file.exe";
    std::wstring commandLine = L"\"" + helper + L"\" \"" + path + L"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write to the command line, so it gets a mutable buffer.
    if (!CreateProcessW(helper.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start patch_hold_file.exe";
        return;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;

    // Held once nobody else may open the file, however they share it; the helper gives
    // up by itself when it cannot take the file.
    while (!holding_) {
        HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        // Closed at once, since an open probe could itself keep the helper from taking the file.
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            holding_ = true;
        // The 50 ms wait paces the polling and also notices a helper that has exited.
        if (!holding_ && WaitForSingleObject(process_, 50) == WAIT_OBJECT_0)
            break;
    }
    if (!holding_)
        ADD_FAILURE() << "patch_hold_file.exe did not take the file";
}

FileHolder::~FileHolder()
{
    if (!process_)
        return;
    TerminateProcess(process_, 0);
    // TerminateProcess returns before the process is gone; without this wait the file could still
    // be locked after the destructor.
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
}
