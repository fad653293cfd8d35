// A folder's files as a crash left them, made in memory from a log of file changes and
// put on the disk with only the writes it takes: the crash tests set up hundreds of
// cuts, and under emulation rebuilding the folder and replaying the log for each one
// was most of their time.
#pragma once
#include "tests/common/TestFileLayers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compares names as Windows does in a folder: without regard to case. A map looks a
// name up by a part of a path, without making a string of it.
struct NoCase {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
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

// The real folder, made to hold what a model holds. Each file it writes gets a
// last-write time of its own, long past, which travels with the bytes when a file is
// moved or copied and which any other write replaces with the clock's: a file is kept
// at the next Show only while it still has the size and time it was written with, and
// the model wants the bytes written then. So it finds by itself whatever the code under
// test, or a test, changed since.
class DiskFolder {
public:
    explicit DiskFolder(std::wstring folder) : folder_(std::move(folder)) {}

    void Show(const FolderModel& model);

private:
    struct Shown {
        FolderModel::Contents bytes;
        std::uint64_t stamp;
    };
    void Write(const std::wstring& name, const FolderModel::Contents& bytes);

    std::wstring folder_;
    std::map<std::wstring, Shown, NoCase> shown_;
};
