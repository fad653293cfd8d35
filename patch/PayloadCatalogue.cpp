#include "patch/PayloadCatalogue.h"

#include "host/HostResources.h"
#include "patch/InstallInfo.h"

namespace {

// "Arc04.dat" goes last: detection sees the patched size only once all three are in place.
const PayloadSet kNormalSet = {{{L"Arc00.dat", 133}, {L"Arc01.dat", 134}, {L"Arc04.dat", 135}}};
const PayloadSet kBonusSet = {{{L"Arc00.dat", 129}, {L"Arc01.dat", 130}, {L"Arc04.dat", 131}}};

} // namespace

Payload FindPayload(std::uint16_t id)
{
    host::ResourceBytes resource = host::FindProgramResource(L"BDATA", id);
    Payload payload;
    if (resource.data) {
        payload.size = resource.size;
        payload.data = resource.data;
    }
    return payload;
}

const PayloadSet* FindPayloadSet(std::int32_t edition)
{
    switch (edition) {
    case EditionNormal:
        return &kNormalSet;
    case EditionBonus:
        return &kBonusSet;
    default:
        return nullptr;
    }
}
