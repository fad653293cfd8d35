#pragma once
#include <cstdint>

// The edition code that a size of "Arc04.dat" stands for; EditionUnknown for any other
// size, the failure value -1 included.
std::int32_t EditionFromArchiveSize(std::int32_t size);
