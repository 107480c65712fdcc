#include "services/album/AutorunScript.h"

#include <QFile>
#include <QFileInfo>

#include "services/album/AlbumSave.h"
#include "services/ini/AtomicFile.h"

namespace mrl {

namespace {

// A stick's file system may have lost the files' execute bits (FAT mounted without them), or
// may forbid running anything from it (noexec). The album's own dynamic loader then starts
// the program from a copy in a private folder of the user's, and where the medium forbids
// running programs, the runtime folder is copied there too, since its libraries cannot be
// loaded from the medium either. The copy goes when the program ends. What the launcher hands
// the program (its file's path, a host's preload list) is handed over here the same way.
constexpr char kScript[] = R"script(#!/bin/sh
# Starts the photo album from the disc or stick it is on, also where the stick's files lost
# their execute bits or the stick forbids running programs.
dir=$(cd "$(dirname "$0")" && pwd -P) || exit 1
cd "$dir" || exit 1
if [ -x ./@PROGRAM@ ]; then
    exec ./@PROGRAM@ "$@"
fi
runtime=$dir/mrl-runtime
loader=ld-linux-x86-64.so.2
private=
trap '[ -n "$private" ] && rm -rf "$private"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
for base in "${XDG_RUNTIME_DIR:-}" "${TMPDIR:-/tmp}" "${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}"; do
    [ -n "$base" ] && mkdir -p "$base" 2>/dev/null || continue
    private=$(mktemp -d "$base/mrl-album.XXXXXX" 2>/dev/null) || { private=; continue; }
    if cp "$runtime/lib/$loader" "$private/$loader" 2>/dev/null &&
        chmod 0700 "$private/$loader" && "$private/$loader" --version >/dev/null 2>&1; then
        break
    fi
    rm -rf "$private"
    private=
done
if [ -z "$private" ]; then
    echo "autorun.sh: нет папки, из которой можно запустить альбом" >&2
    exit 126
fi
if ! "$private/$loader" --verify "$runtime/mrl" >/dev/null 2>&1; then
    cp -R "$runtime" "$private/mrl-runtime" || exit 126
    runtime=$private/mrl-runtime
    MRL_RUNTIME_FOLDER=$runtime/
    export MRL_RUNTIME_FOLDER
fi
MRL_PROGRAM_FILE=$dir/@PROGRAM@
export MRL_PROGRAM_FILE
if [ -n "${LD_PRELOAD+set}" ]; then
    MRL_HOST_LD_PRELOAD=$LD_PRELOAD
    export MRL_HOST_LD_PRELOAD
    unset LD_PRELOAD
fi
"$private/$loader" --library-path "$runtime/lib" "$runtime/mrl" "$@"
exit $?
)script";

} // namespace

QByteArray autorunScript() {
    return QByteArray(kScript).replace("@PROGRAM@", QFile::encodeName(kAutorunProgram));
}

void writeAutorunScript(const QString& appDir) {
    const QString path = appDir + kAutorunScriptName;
    QFile existing(path);
    if (QFileInfo(path).isExecutable() && existing.open(QIODevice::ReadOnly) &&
        existing.read(65536) == autorunScript())
        return;
    replaceExecutableFileAtomically(path, autorunScript());
}

} // namespace mrl
