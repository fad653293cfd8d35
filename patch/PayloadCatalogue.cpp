/*
 * Maps an edition to its archives and their payload ids, and an id to bytes in the program image,
 * so a caller picks a set first and then looks up each entry.
 */
#include "patch/PayloadCatalogue.h"

#include "host/HostResources.h"

const wchar_t* const kArchiveNames[kArchiveCount] = {L"Arc00.dat", L"Arc01.dat", L"Arc04.dat"};

namespace {

const PayloadSet kNormalSet = {{{kArchiveNames[0], 133}, {kArchiveNames[1], 134}, {kArchiveNames[2], kNormalArc04Payload}}};
const PayloadSet kBonusSet = {{{kArchiveNames[0], 129}, {kArchiveNames[1], 130}, {kArchiveNames[2], kBonusArc04Payload}}};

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

const PayloadSet* FindPayloadSet(Edition edition)
{
    switch (edition) {
    case EditionNormal:
        return &kNormalSet;
    case EditionBonus:
        return &kBonusSet;
    // EditionNormalPatched also gets null, which is why EditionOf maps it to EditionNormal before
    // asking.
    default:
        return nullptr;
    }
}
