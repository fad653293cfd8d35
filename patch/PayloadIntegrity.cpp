#include "patch/PayloadIntegrity.h"

#include "PayloadHashes.h"
#include "host/HostHash.h"

#include <cstring>

namespace {

bool Check(std::uint16_t id, const Payload& payload)
{
    for (const PayloadHash& embedded : kPayloadHashes) {
        if (embedded.id != id)
            continue;
        unsigned char digest[32];
        return payload.size == embedded.size && host::ComputeSha256(payload.data, payload.size, digest) &&
               std::memcmp(digest, embedded.sha256, sizeof digest) == 0;
    }
    return false;
}

// A payload in the program's own read-only image, found whole once, stays whole: a
// recovery asks again for each archive it completes. Bytes anywhere else are checked
// every time. The program asks from one thread only, so the list takes no lock (the
// shipped build's thread model has no std::mutex).
struct Proven {
    std::uint16_t id;
    Payload payload;
};

} // namespace

bool IsPayloadIntact(std::uint16_t id, const Payload& payload)
{
    if (!payload.data)
        return false;
    static Proven proven[8] = {};
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (proven[i].id == id && proven[i].payload.data == payload.data && proven[i].payload.size == payload.size)
            return true;
    if (!Check(id, payload))
        return false;
    if (FindPayload(id).data != payload.data)
        return true;
    if (count < 8)
        proven[count++] = {id, payload};
    return true;
}
