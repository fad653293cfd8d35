#pragma once
#include "host/HostFileSystem.h"
#include "patch/Patch.h"

// What the player is told about a failed file operation.
PatchFailure FailureFromStatus(host::FileStatus status);

// kStepDone for Ok; otherwise the failure, with the file concerned.
PatchResult StepResult(host::FileStatus status, const wchar_t* fileName = nullptr);
