#include "platform/PortableRuntime.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QList>
#include <QString>

#include "platform/BundleFolder.h"
#include "platform/ProgramFile.h"

namespace mrl {
namespace {

bool fromRuntime = false;
bool newAlbum = false;
// What the album's launcher sets GLIBC_TUNABLES to where the host set none.
constexpr char kLauncherTunables[] = "glibc.malloc.hugetlb=1";

// A variable as it was before the program changed it, to be given back.
struct SavedVariable {
    const char* name;
    bool wasSet;
    QByteArray value;
};
QList<SavedVariable>& savedVariables() {
    static QList<SavedVariable> saved;
    return saved;
}

void setForStartUp(const char* name, const QByteArray& value) {
    savedVariables().append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv(name, value);
}

void unsetForStartUp(const char* name) {
    savedVariables().append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qunsetenv(name);
}

// fontconfig without a configuration draws every text as boxes; a host that has its own keeps
// it, with the album's faces added to it.
bool hostHasFontConfiguration() {
    return qEnvironmentVariableIsSet("FONTCONFIG_FILE") ||
           QFileInfo::exists(QStringLiteral("/etc/fonts/fonts.conf"));
}

} // namespace

bool startedAsNewAlbum() {
    return newAlbum;
}

void prepareRuntime() {
    // Said once: programs this one starts must not take themselves for new albums.
    newAlbum = qEnvironmentVariableIsSet(kNewAlbumVariable);
    qunsetenv(kNewAlbumVariable);
    const QByteArray launcher = qgetenv("MRL_PROGRAM_FILE");
    if (launcher.isEmpty())
        return;
    fromRuntime = true;
    qunsetenv("MRL_PROGRAM_FILE");
    setProgramFilePathFromLauncher(QFile::decodeName(launcher));
    // The start script runs the program from a copy of the runtime where the album's medium
    // forbids running programs.
    if (qEnvironmentVariableIsSet("MRL_RUNTIME_FOLDER")) {
        setBundleFolder(QFile::decodeName(qgetenv("MRL_RUNTIME_FOLDER")));
        qunsetenv("MRL_RUNTIME_FOLDER");
    }
    if (qEnvironmentVariableIsSet("MRL_HOST_LD_PRELOAD")) {
        qputenv("LD_PRELOAD", qgetenv("MRL_HOST_LD_PRELOAD"));
        qunsetenv("MRL_HOST_LD_PRELOAD");
    }
    // The launcher's malloc setting is for this program only.
    if (qEnvironmentVariableIsSet("MRL_HOST_GLIBC_TUNABLES")) {
        qputenv("GLIBC_TUNABLES", qgetenv("MRL_HOST_GLIBC_TUNABLES"));
        qunsetenv("MRL_HOST_GLIBC_TUNABLES");
    } else if (qgetenv("GLIBC_TUNABLES") == kLauncherTunables) {
        qunsetenv("GLIBC_TUNABLES");
    }

    const QString runtime = bundleFolder();
    QCoreApplication::setLibraryPaths({runtime + QStringLiteral("plugins")});
    // The album carries the X11 platform only: a host's choice of another one (or of its
    // own plug-in folders) would find nothing that loads into the album's Qt.
    setForStartUp("QT_QPA_PLATFORM", "xcb");
    unsetForStartUp("QT_QPA_PLATFORM_PLUGIN_PATH");
    unsetForStartUp("QT_PLUGIN_PATH");
    if (!hostHasFontConfiguration())
        setForStartUp("FONTCONFIG_FILE", QFile::encodeName(runtime + "fonts/fonts.conf"));
}

void finishRuntime() {
    if (!fromRuntime)
        return;
    const QDir fonts(bundleFolder() + QStringLiteral("fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    for (const SavedVariable& variable : savedVariables()) {
        if (variable.wasSet)
            qputenv(variable.name, variable.value);
        else
            qunsetenv(variable.name);
    }
    savedVariables().clear();
}

} // namespace mrl
