/* The album's program file. It starts the real program through the dynamic loader and the
 * libraries that the album carries in its runtime folder, so that the album runs on systems
 * whose C library is older or newer than the one it was built with. It is linked statically:
 * it needs nothing from the system it runs on.
 *
 * The real program learns the path of this file (its album folder and settings file) from
 * MRL_PROGRAM_FILE. A preload list of the host's is kept aside in MRL_HOST_LD_PRELOAD, since
 * the host's libraries cannot load into the album's C library; the program puts both back as
 * it found them before it starts any other program. So it does with GLIBC_TUNABLES, which the
 * launcher extends (MRL_HOST_GLIBC_TUNABLES keeps the host's own). */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kRuntimeFolder[] = "mrl-runtime";
static const char kHugePages[] = "glibc.malloc.hugetlb=1";

static int fail(const char* what, const char* path) {
    fprintf(stderr, "mrl.bin: %s %s: %s\n", what, path, strerror(errno));
    return 127;
}

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return fail("cannot find its own file", "/proc/self/exe");
    self[length] = '\0';
    const int folderLength = (int)(strrchr(self, '/') - self);

    char loader[PATH_MAX], libraries[PATH_MAX], program[PATH_MAX];
    if (snprintf(loader, sizeof loader, "%.*s/%s/lib/ld-linux-x86-64.so.2", folderLength, self,
                 kRuntimeFolder) >= (int)sizeof loader ||
        snprintf(libraries, sizeof libraries, "%.*s/%s/lib", folderLength, self, kRuntimeFolder) >=
            (int)sizeof libraries ||
        snprintf(program, sizeof program, "%.*s/%s/mrl", folderLength, self, kRuntimeFolder) >=
            (int)sizeof program) {
        errno = ENAMETOOLONG;
        return fail("cannot start from", self);
    }

    setenv("MRL_PROGRAM_FILE", self, 1);
    const char* preload = getenv("LD_PRELOAD");
    if (preload) {
        setenv("MRL_HOST_LD_PRELOAD", preload, 1);
        unsetenv("LD_PRELOAD");
    }

    /* A page is an 8 MB picture and a photo's rows more: the C library backs its large blocks
     * with huge pages where the system gives them on request, which spares the program most of
     * the page faults of its first page. The host's own settings are kept aside and go first. */
    const char* tunables = getenv("GLIBC_TUNABLES");
    if (tunables && *tunables) {
        setenv("MRL_HOST_GLIBC_TUNABLES", tunables, 1);
        char* combined = malloc(strlen(tunables) + sizeof kHugePages + 1);
        if (!combined)
            return fail("cannot start", program);
        sprintf(combined, "%s:%s", tunables, kHugePages);
        setenv("GLIBC_TUNABLES", combined, 1);
        free(combined);
    } else {
        setenv("GLIBC_TUNABLES", kHugePages, 1);
    }

    char** arguments = calloc((size_t)argc + 4, sizeof *arguments);
    if (!arguments)
        return fail("cannot start", program);
    arguments[0] = loader;
    arguments[1] = "--library-path";
    arguments[2] = libraries;
    arguments[3] = program;
    for (int i = 1; i < argc; ++i)
        arguments[i + 3] = argv[i];
    execv(loader, arguments);
    return fail("cannot start", loader);
}
