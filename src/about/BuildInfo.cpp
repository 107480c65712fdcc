#include "about/BuildInfo.h"

#include <QFileInfo>

#include "platform/ProgramFile.h"

#ifndef MRL_VERSION_TEXT
#define MRL_VERSION_TEXT ""
#endif
#ifndef MRL_AUTHOR_CREDIT
#define MRL_AUTHOR_CREDIT ""
#endif
#ifndef MRL_CONTACT_EMAIL
#define MRL_CONTACT_EMAIL ""
#endif
#ifndef MRL_PHONE_1
#define MRL_PHONE_1 ""
#endif
#ifndef MRL_PHONE_2
#define MRL_PHONE_2 ""
#endif

namespace SysDocs {

QString GetFileVersionText(const QString& programPath) {
    // Only the running program's version is known: it is compiled in, not read from the file.
    if (programPath.isEmpty() || QFileInfo(programPath) != QFileInfo(mrl::programFilePath()))
        return {};
    return QString::fromUtf8(MRL_VERSION_TEXT);
}

} // namespace SysDocs

namespace mrl::about {

QString authorCredit() {
    return QString::fromUtf8(MRL_AUTHOR_CREDIT);
}

QString contactEmail() {
    return QString::fromUtf8(MRL_CONTACT_EMAIL);
}

QString contactPhone() {
    return QString::fromUtf8(MRL_PHONE_1);
}

QString answeringMachinePhone() {
    return QString::fromUtf8(MRL_PHONE_2);
}

} // namespace mrl::about
