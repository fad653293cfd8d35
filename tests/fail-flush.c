/* A disk that fails its flushes: preloaded into Wine by tests/with-failing-flush.sh, it
 * makes fsync and fdatasync fail with EIO for every file whose path holds the text in
 * QUORVINT_FLUSH_FAILS, and passes every other call on. Built for this machine, not
 * for Windows. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int flush_fails(int fd)
{
    const char* marker = getenv("QUORVINT_FLUSH_FAILS");
    char link[64], path[4096];
    ssize_t length;
    if (!marker || !*marker)
        return 0;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    return strstr(path, marker) != NULL;
}

/* The named call of the C library, unless the file's flush is to fail. */
static int flush_or_fail(const char* call, int fd)
{
    int (*next)(int) = (int (*)(int))dlsym(RTLD_NEXT, call);
    if (flush_fails(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int fsync(int fd)
{
    return flush_or_fail("fsync", fd);
}

int fdatasync(int fd)
{
    return flush_or_fail("fdatasync", fd);
}
