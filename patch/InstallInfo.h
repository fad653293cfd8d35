#pragma once
#include "support/VPath.h"

#include <cstdint>

// Editions, recognised by the size of "Arc04.dat".
enum Edition : std::int32_t {
    EditionUnknown = 0,
    EditionNormal = 1,
    EditionBonus = 2,
    EditionNormalPatched = 3,
    EditionBonusPatched = 4,
};

// What detection found; an empty installDir means the game counts as not installed.
struct InstallInfo {
    VLib3::VPath installDir;
    VLib3::VPath saveDir;
    std::int32_t edition = EditionUnknown;
};
