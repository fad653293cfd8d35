#include "host/HostFileOwner.h"

#include "host/HostHandle.h"

#include <windows.h>

#include <aclapi.h>

namespace host {

namespace {

bool IsTokenUser(PSID sid)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return false;
    const KernelHandle token(opened);
    // TOKEN_USER and the SID it points to, which follows it.
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    return GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &size) &&
           EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

bool IsAdministratorsGroup(PSID sid)
{
    unsigned char administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
           EqualSid(sid, administrators);
}

} // namespace

bool OwnedByUserOrAdministrators(const wchar_t* path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return true;
    const Owned<LocalMemory> ownerHeldIn(descriptor);
    return !owner || IsTokenUser(owner) || IsAdministratorsGroup(owner);
}

} // namespace host
