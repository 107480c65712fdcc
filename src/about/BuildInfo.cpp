/*
 * Turns four macros that the build can define into QStrings, reading their bytes as UTF-8. Each
 * macro has a fallback definition here, so the functions compile without them.
 */
#include "about/BuildInfo.h"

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
