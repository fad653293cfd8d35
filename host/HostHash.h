#pragma once
#include <cstddef>

// Hashing through Windows' own cryptography (bcrypt.dll from the system folder).
namespace host {

// SHA-256 of the bytes into digest; false when the system could not compute it.
bool ComputeSha256(const void* data, std::size_t size, unsigned char (&digest)[32]);

// SHA-256 of bytes handed over in parts, for files read a chunk at a time.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False once the system could not take the bytes; Finish then fails too.
    bool Add(const void* data, std::size_t size);
    bool Finish(unsigned char (&digest)[32]);

private:
    void* session_ = nullptr;
    bool failed_ = false;
};

} // namespace host
