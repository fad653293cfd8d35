#pragma once

// The file-system services of the patch engine, on wide paths throughout, in one include:
// what an operation came to, what a name is, files by handle, moves and removals, and
// the lock.
#include "host/HostFileIo.h"
#include "host/HostFileLock.h"
#include "host/HostFileMoves.h"
#include "host/HostFileStatus.h"
#include "host/HostNameKind.h"
