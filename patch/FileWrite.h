#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchResult.h"
#include "support/VPath.h"

#include <cstdint>

// Creates path, where no file may be yet, writes the bytes, puts them on the disk and
// closes. On failure no file of that name is left but one that was there before.
PatchResult WriteBlockToFile(FileLayer& files, const VLib3::VPath& path, std::uint32_t size, const void* data);
