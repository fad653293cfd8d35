#pragma once
#include "host/HostFileStatus.h"

// Listing a folder in one pass, and comparing names as the file system does.
namespace host {

// Receives the entries of a listing one by one, "." and ".." left out.
class FolderVisitor {
public:
    // name: as the folder spells it, valid during the call only.
    virtual void Entry(const wchar_t* name, bool isFolder) = 0;

protected:
    ~FolderVisitor() = default;
};

// Lists what `pattern` (a folder followed by "\*") names. NotFound when there is no such
// folder; Ok for an empty one. The search is closed before it returns.
FileStatus ListFolder(const wchar_t* pattern, FolderVisitor& visitor);

// True when the names are equal as Windows compares file names: without regard to case,
// by its own upper-case table rather than by the user's locale.
bool SameFileName(const wchar_t* left, const wchar_t* right);

} // namespace host
