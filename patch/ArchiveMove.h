#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchResult.h"
#include "support/VPath.h"

// Puts a file in place of the archive in one step, waiting briefly while another
// program holds the archive. The failure names fileName.
PatchResult ReplaceArchive(FileLayer& files, const VLib3::VPath& source, const VLib3::VPath& target,
                           const wchar_t* fileName);

// Removes a file of ours; one that is gone already is no failure.
PatchResult RemoveOurs(FileLayer& files, const VLib3::VPath& path, const wchar_t* fileName);
