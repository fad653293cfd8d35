#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"

// Writes the payload in full to its staged file and reads it back. The archive itself
// is not touched; on failure the staged file is gone. Failures name the archive.
PatchResult InstallPayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload,
                           const wchar_t* archiveName);
