#include "tests/patch/FolderModel.h"

#include <windows.h>

#include <gtest/gtest.h>

// Folded as the C runtime folds in the C locale, the tests' own: A to Z only. Its
// compare takes the locale on each call, and a model's maps compare names millions of times.
bool NoCase::operator()(std::wstring_view a, std::wstring_view b) const
{
    const auto folded = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    for (std::size_t i = 0;; ++i) {
        const wchar_t x = i < a.size() ? folded(a[i]) : L'\0';
        const wchar_t y = i < b.size() ? folded(b[i]) : L'\0';
        if (x != y || !x)
            return x < y;
    }
}

FolderModel::FolderModel(const std::wstring& folder, const std::map<std::wstring, Bytes>& files) : folder_(folder)
{
    for (const auto& file : files)
        files_[file.first] = std::make_shared<const Bytes>(file.second);
}

std::map<std::wstring, Bytes> FolderModel::Snapshot() const
{
    std::map<std::wstring, Bytes> files;
    for (const auto& file : files_)
        files[file.first] = *file.second;
    return files;
}

std::wstring FolderModel::NameOf(const std::wstring& path) const
{
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || _wcsicmp(path.substr(0, slash).c_str(), folder_.c_str()) != 0)
        ADD_FAILURE() << "a change outside " << testing::PrintToString(folder_) << ": " << testing::PrintToString(path);
    return path.substr(slash + 1);
}

void FolderModel::Apply(const FileChange& change, Reached reached)
{
    const std::wstring name = NameOf(change.path);
    const auto found = files_.find(name);
    const bool exists = found != files_.end();
    switch (change.kind) {
    case FileChange::Create:
        EXPECT_FALSE(exists) << "created over " << testing::PrintToString(name);
        files_[name] = std::make_shared<const Bytes>();
        break;
    case FileChange::Write: {
        if (!exists) {
            ADD_FAILURE() << "written to a missing " << testing::PrintToString(name);
            break;
        }
        auto grown = std::make_shared<Bytes>(*found->second);
        const Bytes part = PartOf(change.bytes, reached);
        grown->insert(grown->end(), part.begin(), part.end());
        found->second = std::move(grown);
        break;
    }
    case FileChange::Flush:
        break;
    case FileChange::Copy: {
        const std::wstring target = NameOf(change.target);
        if (!exists || files_.count(target)) {
            ADD_FAILURE() << "copy of " << testing::PrintToString(name) << " to " << testing::PrintToString(target);
            break;
        }
        files_[target] = reached == Reached::Whole ? found->second
                                                   : std::make_shared<const Bytes>(PartOf(*found->second, reached));
        break;
    }
    case FileChange::Move:
    case FileChange::MoveReplacing: {
        const std::wstring target = NameOf(change.target);
        const bool replaced = files_.count(target) != 0;
        if (!exists || (replaced && change.kind == FileChange::Move)) {
            ADD_FAILURE() << "move of " << testing::PrintToString(name) << " to " << testing::PrintToString(target);
            break;
        }
        Contents moved = found->second;
        files_.erase(found);
        // The file keeps the name the move gave it, in that case.
        files_.erase(target);
        files_[target] = std::move(moved);
        break;
    }
    case FileChange::Remove:
        if (!exists)
            ADD_FAILURE() << "removed a missing " << testing::PrintToString(name);
        else
            files_.erase(found);
        break;
    }
}

namespace {

// Seconds from 1 January 2001, in FILETIME's units: a time no write of now gives, and
// whole seconds, which every file system keeps as they are.
std::uint64_t NextStamp()
{
    static std::uint64_t written = 0;
    return 125911584000000000ull + ++written * 10000000ull;
}

struct Listed {
    std::wstring name;
    bool isFolder;
    std::uint64_t size;
    std::uint64_t lastWrite;
};

std::vector<Listed> ListWithTimes(const std::wstring& folder)
{
    std::vector<Listed> entries;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot list " << testing::PrintToString(folder);
        return entries;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                           (std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) |
                               found.ftLastWriteTime.dwLowDateTime});
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return entries;
}

} // namespace

void DiskFolder::Write(const std::wstring& name, const FolderModel::Contents& bytes)
{
    const std::wstring path = Join(folder_, name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const std::uint64_t stamp = NextStamp();
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(stamp);
    time.dwHighDateTime = static_cast<DWORD>(stamp >> 32);
    // The time is set after the last write, which would otherwise set it again.
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    (bytes->empty() || (WriteFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &written,
                                                  nullptr) &&
                                        written == bytes->size())) &&
                    SetFileTime(file, nullptr, nullptr, &time);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!ok) {
        ADD_FAILURE() << "cannot write " << testing::PrintToString(path);
        return;
    }
    shown_[name] = {bytes, stamp};
}

void DiskFolder::Show(const FolderModel& model)
{
    const FolderModel::Files& wanted = model.Held();
    std::map<std::wstring, Shown, NoCase> kept;
    for (const Listed& entry : ListWithTimes(folder_)) {
        const std::wstring path = Join(folder_, entry.name);
        if (entry.isFolder) {
            RemoveTree(path);
            continue;
        }
        const auto want = wanted.find(entry.name);
        const auto shown = shown_.find(entry.name);
        // A name listed in another case than the model's is written anew in the model's.
        const bool keep = want != wanted.end() && want->first == entry.name && shown != shown_.end() &&
                          shown->first == entry.name && entry.lastWrite == shown->second.stamp &&
                          entry.size == shown->second.bytes->size() &&
                          (shown->second.bytes == want->second || *shown->second.bytes == *want->second);
        if (keep) {
            kept.insert(*shown);
            continue;
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str()))
            ADD_FAILURE() << "cannot remove " << testing::PrintToString(path);
    }
    shown_ = std::move(kept);
    for (const auto& file : wanted) {
        if (!shown_.count(file.first))
            Write(file.first, file.second);
    }
}
