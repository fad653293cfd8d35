#include "host/HostErrorMode.h"

#include <windows.h>

namespace host {

void NoSystemErrorBoxes()
{
    // SetErrorMode replaces the mode and gives back the old one: read it, then add ours.
    const UINT quiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    SetErrorMode(SetErrorMode(quiet) | quiet);
}

} // namespace host
