#include "patch/Edition.h"

#include "PayloadHashes.h"

namespace {

constexpr std::int32_t kNormalPatchedSize = 2025242;
constexpr std::int32_t kBonusPatchedSize = 2025515;

constexpr std::int64_t EmbeddedSize(std::uint16_t id)
{
    for (const PayloadHash& payload : kPayloadHashes) {
        if (payload.id == id)
            return payload.size;
    }
    return -1;
}

// A patched game is recognised by the size of the "Arc04.dat" that the patch wrote.
static_assert(EmbeddedSize(kNormalArc04Payload) == kNormalPatchedSize, "the normal edition's patched size");
static_assert(EmbeddedSize(kBonusArc04Payload) == kBonusPatchedSize, "the bonus edition's patched size");

} // namespace

Edition EditionFromArchiveSize(std::uint64_t size)
{
    switch (size) {
    case 2017333:
        return EditionNormal;
    case 2017084:
        return EditionBonus;
    case kNormalPatchedSize:
        return EditionNormalPatched;
    case kBonusPatchedSize:
        return EditionBonusPatched;
    default:
        return EditionUnknown;
    }
}
