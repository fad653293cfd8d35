#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchResult.h"
#include "support/VPath.h"

#include <cstdint>

// Before anything is written. A missing target passes.
PatchFailure CheckTargetReplaceable(FileLayer& files, const VLib3::VPath& target);
PatchFailure CheckDiskSpace(FileLayer& files, const VLib3::VPath& installDir, std::uint64_t bytesNeeded);
