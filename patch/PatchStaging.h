#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"

#include <cstdint>

// Creates path, where no file may be yet, writes the bytes, puts them on the disk and
// closes. On failure no file of that name is left but one that was there before.
PatchResult WriteBlockToFile(FileLayer& files, const VLib3::VPath& path, std::uint32_t size, const void* data);

// Writes the payload in full to its staged file and reads it back. The archive itself
// is not touched; on failure the staged file is gone. Failures name the archive.
PatchResult InstallPayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload,
                           const wchar_t* archiveName);
