/*
 * Compares the file-system type that statfs reports for a folder with the two disc types; a
 * replacement query, held in a function-local static, is asked instead while one is set.
 */
#include "platform/DiscFileSystem.h"

#include <sys/vfs.h>

#include <QFile>

namespace mrl {
namespace {
// An empty std::function tests false, which selects the real call.
StatfsFunction& injectedQuery() {
    static StatfsFunction query;
    return query;
}
} // namespace

bool isOnOpticalDisc(const QString& folder) {
    struct statfs info {};
    const QByteArray path = QFile::encodeName(folder);
    const int rc = injectedQuery() ? injectedQuery()(path.constData(), &info)
                                   : ::statfs(path.constData(), &info);
    if (rc != 0)
        return false;
    const long type = static_cast<long>(info.f_type);
    return type == kIso9660Magic || type == kUdfMagic;
}

void setStatfsForTesting(StatfsFunction query) {
    injectedQuery() = std::move(query);
}

} // namespace mrl
