#include "host/HostHash.h"

#include <windows.h>
#include <bcrypt.h>

namespace host {
namespace {

// Owns the provider and the hash object for one computation.
class Sha256Session {
public:
    Sha256Session()
    {
        if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
            algorithm_ = nullptr;
        else if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) != 0)
            hash_ = nullptr;
    }
    ~Sha256Session()
    {
        if (hash_)
            BCryptDestroyHash(hash_);
        if (algorithm_)
            BCryptCloseAlgorithmProvider(algorithm_, 0);
    }
    Sha256Session(const Sha256Session&) = delete;
    Sha256Session& operator=(const Sha256Session&) = delete;

    bool Compute(const void* data, std::size_t size, unsigned char (&digest)[32])
    {
        if (!hash_)
            return false;
        auto bytes = static_cast<UCHAR*>(const_cast<void*>(data));
        while (size > 0) {
            ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
            if (BCryptHashData(hash_, bytes, chunk, 0) != 0)
                return false;
            bytes += chunk;
            size -= chunk;
        }
        return BCryptFinishHash(hash_, digest, sizeof digest, 0) == 0;
    }

private:
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

} // namespace

bool ComputeSha256(const void* data, std::size_t size, unsigned char (&digest)[32])
{
    Sha256Session session;
    return session.Compute(data, size, digest);
}

} // namespace host
