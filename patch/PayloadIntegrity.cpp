#include "patch/PayloadIntegrity.h"

#include "PayloadHashes.h"
#include "host/HostHash.h"

#include <cstring>

bool IsPayloadIntact(std::uint16_t id, const Payload& payload)
{
    if (!payload.data)
        return false;
    for (const PayloadHash& embedded : kPayloadHashes) {
        if (embedded.id != id)
            continue;
        unsigned char digest[32];
        return payload.size == embedded.size && host::ComputeSha256(payload.data, payload.size, digest) &&
               std::memcmp(digest, embedded.sha256, sizeof digest) == 0;
    }
    return false;
}
