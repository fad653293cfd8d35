// The unattended mode: what the start button would do after the same detection and
// probe, with no window; the outcome is the exit code.
#pragma once
#include "Update/decisions/ExitCode.h"
#include "Update/decisions/EnginePort.h"

ExitCode RunUnattended(EnginePort& engine, bool removeSaves) noexcept;
