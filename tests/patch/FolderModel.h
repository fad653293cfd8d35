// A folder's files as a crash left them, made in memory from a log of file changes and
// put on the disk with only the writes it takes: the crash tests set up hundreds of
// cuts, and under emulation rebuilding the folder and replaying the log for each one
// was most of their time.
#pragma once
#include "tests/patch/TestFileLayers.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Compares names as Windows does in a folder: without regard to case.
struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// The files of one folder, name to bytes; the bytes are shared between copies of the
// model until one of them changes them.
class FolderModel {
public:
    using Contents = std::shared_ptr<const Bytes>;
    using Files = std::map<std::wstring, Contents, NoCase>;

    // folder: the Windows path the log's changes name their files under.
    FolderModel(const std::wstring& folder, const std::map<std::wstring, Bytes>& files);

    // The change made here as the disk makes it, failing the test where the disk would
    // refuse it (a file created twice, a move onto a file without replacing it).
    void Apply(const FileChange& change, Reached reached = Reached::Whole);

    const std::wstring& Folder() const { return folder_; }
    const Files& Held() const { return files_; }
    std::map<std::wstring, Bytes> Snapshot() const;

private:
    // The name of a file of this folder; fails the test for a path elsewhere.
    std::wstring NameOf(const std::wstring& path) const;

    std::wstring folder_;
    Files files_;
};

// The real folder, made to hold what a model holds. It remembers what it last wrote, so
// a file is written again only when the model's bytes differ from those or when the
// code under test may have changed it since (Touched). What it cannot have been told
// of, a file more or a file of another size, it finds in the folder's listing.
class DiskFolder {
public:
    explicit DiskFolder(std::wstring folder) : folder_(std::move(folder)) {}

    void Show(const FolderModel& model);
    // Files that the code under test may have changed: every file a log names.
    void Touched(const std::vector<FileChange>& log);
    void Touched(const std::wstring& path);
    // Everything written anew at the next Show: after code that changed the folder
    // through no log.
    void ForgetAll() { shown_.clear(); }

private:
    std::wstring folder_;
    FolderModel::Files shown_;
    std::set<std::wstring, NoCase> touched_;
};
