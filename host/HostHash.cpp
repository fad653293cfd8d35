#include "host/HostHash.h"

#include "host/HostLibraries.h"

#include <windows.h>
#include <bcrypt.h>

namespace host {
namespace {

// bcrypt.dll is not one of Windows' known DLLs: imported, it would be looked for beside
// the program first, before the program's first line runs. So it is loaded from the
// system folder on first use.
struct BCryptFunctions {
    decltype(&BCryptOpenAlgorithmProvider) openAlgorithmProvider = nullptr;
    decltype(&BCryptCreateHash) createHash = nullptr;
    decltype(&BCryptHashData) hashData = nullptr;
    decltype(&BCryptFinishHash) finishHash = nullptr;
    decltype(&BCryptDestroyHash) destroyHash = nullptr;

    BCryptFunctions()
    {
        Find("BCryptOpenAlgorithmProvider", &openAlgorithmProvider);
        Find("BCryptCreateHash", &createHash);
        Find("BCryptHashData", &hashData);
        Find("BCryptFinishHash", &finishHash);
        Find("BCryptDestroyHash", &destroyHash);
        // Opened once: finding and loading a provider is the costly part of a hash, and a
        // patch hashes once for each save.
        if (Complete() && openAlgorithmProvider(&sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
            sha256 = nullptr;
    }

    bool Complete() const
    {
        return openAlgorithmProvider && createHash && hashData && finishHash && destroyHash;
    }

    template <typename Function>
    void Find(const char* name, Function* function)
    {
        *function = library.Find<Function>(name);
    }

    // Loaded on first use and kept until the program ends, as is the provider.
    SystemLibrary library{L"bcrypt.dll"};
    BCRYPT_ALG_HANDLE sha256 = nullptr;
};

const BCryptFunctions& BCrypt()
{
    static const BCryptFunctions functions;
    return functions;
}

// Owns the hash object for one computation.
class Sha256Session {
public:
    explicit Sha256Session(const BCryptFunctions& bcrypt) : bcrypt_(bcrypt)
    {
        if (!bcrypt_.sha256 || bcrypt_.createHash(bcrypt_.sha256, &hash_, nullptr, 0, nullptr, 0, 0) != 0)
            hash_ = nullptr;
    }
    ~Sha256Session()
    {
        if (hash_)
            bcrypt_.destroyHash(hash_);
    }
    Sha256Session(const Sha256Session&) = delete;
    Sha256Session& operator=(const Sha256Session&) = delete;

    bool Add(const void* data, std::size_t size)
    {
        if (!hash_)
            return false;
        auto bytes = static_cast<UCHAR*>(const_cast<void*>(data));
        while (size > 0) {
            ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
            if (bcrypt_.hashData(hash_, bytes, chunk, 0) != 0)
                return false;
            bytes += chunk;
            size -= chunk;
        }
        return true;
    }

    bool Finish(unsigned char (&digest)[32])
    {
        return hash_ && bcrypt_.finishHash(hash_, digest, sizeof digest, 0) == 0;
    }

    bool Compute(const void* data, std::size_t size, unsigned char (&digest)[32])
    {
        return Add(data, size) && Finish(digest);
    }

private:
    const BCryptFunctions& bcrypt_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

} // namespace

bool ComputeSha256(const void* data, std::size_t size, unsigned char (&digest)[32])
{
    const BCryptFunctions& bcrypt = BCrypt();
    if (!bcrypt.Complete())
        return false;
    Sha256Session session(bcrypt);
    return session.Compute(data, size, digest);
}

Sha256::Sha256()
{
    const BCryptFunctions& bcrypt = BCrypt();
    if (bcrypt.Complete())
        session_ = new Sha256Session(bcrypt);
    failed_ = session_ == nullptr;
}

Sha256::~Sha256()
{
    delete static_cast<Sha256Session*>(session_);
}

bool Sha256::Add(const void* data, std::size_t size)
{
    failed_ = failed_ || !static_cast<Sha256Session*>(session_)->Add(data, size);
    return !failed_;
}

bool Sha256::Finish(unsigned char (&digest)[32])
{
    return !failed_ && static_cast<Sha256Session*>(session_)->Finish(digest);
}

} // namespace host
