#pragma once
#include <cstdint>

// The installed edition, recognised by the size of "Arc04.dat". A signed 32-bit code:
// a journal may carry a code outside the five, which counts as unknown.
enum Edition : std::int32_t {
    EditionUnknown = 0,
    EditionNormal = 1,
    EditionBonus = 2,
    EditionNormalPatched = 3,
    EditionBonusPatched = 4,
};

// The edition that a size of "Arc04.dat" stands for; EditionUnknown for any other size.
// The whole size: a file 4 GiB longer than an edition's is none.
Edition EditionFromArchiveSize(std::uint64_t size);

// The payloads that become "Arc04.dat": their sizes are the patched editions' sizes.
constexpr std::uint16_t kNormalArc04Payload = 135;
constexpr std::uint16_t kBonusArc04Payload = 131;
