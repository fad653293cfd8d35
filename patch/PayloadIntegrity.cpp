#include "patch/PayloadIntegrity.h"

#include "PayloadHashes.h"
#include "host/HostHash.h"

#include <cstring>

bool IsPayloadIntact(std::uint16_t id, const Payload& payload)
{
    if (!payload.data)
        return false;
    for (const PayloadRecord& record : kPayloadRecords) {
        if (record.id != id)
            continue;
        unsigned char digest[32];
        return payload.size == record.size && host::ComputeSha256(payload.data, payload.size, digest) &&
               std::memcmp(digest, record.sha256, sizeof digest) == 0;
    }
    return false;
}
