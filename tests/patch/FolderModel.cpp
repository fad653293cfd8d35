#include "tests/patch/FolderModel.h"

#include <windows.h>

#include <gtest/gtest.h>

bool NoCase::operator()(const std::wstring& a, const std::wstring& b) const
{
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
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

void DiskFolder::Touched(const std::vector<FileChange>& log)
{
    for (const FileChange& change : log) {
        Touched(change.path);
        if (!change.target.empty())
            Touched(change.target);
    }
}

void DiskFolder::Touched(const std::wstring& path)
{
    touched_.insert(path.substr(path.rfind(L'\\') + 1));
}

void DiskFolder::Show(const FolderModel& model)
{
    const FolderModel::Files& wanted = model.Held();
    std::set<std::wstring, NoCase> kept;
    for (const FolderEntry& entry : ListFolder(folder_)) {
        const std::wstring path = Join(folder_, entry.name);
        if (entry.isFolder) {
            RemoveTree(path);
            continue;
        }
        const auto want = wanted.find(entry.name);
        const auto shown = shown_.find(entry.name);
        // A name listed in another case than the model's is written anew in the model's.
        const bool keep = want != wanted.end() && want->first == entry.name && shown != shown_.end() &&
                          !touched_.count(entry.name) &&
                          FileSize(path) == static_cast<std::int64_t>(shown->second->size()) &&
                          (shown->second == want->second || *shown->second == *want->second);
        if (keep) {
            kept.insert(entry.name);
            continue;
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str()))
            ADD_FAILURE() << "cannot remove " << testing::PrintToString(path);
    }
    for (const auto& file : wanted) {
        if (!kept.count(file.first))
            WriteFileBytes(Join(folder_, file.first), *file.second);
    }
    shown_ = wanted;
    touched_.clear();
}
