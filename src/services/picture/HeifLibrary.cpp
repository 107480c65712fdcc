/*
 * Loads libheif at run time and fills a table of function pointers from it. The first call of
 * heifLibrary does the loading, and its outcome, a complete table or an error text, is kept for
 * later calls. A table with a gap is never handed out, so callers need not check the pointers.
 */
#include "services/picture/HeifLibrary.h"

#include <dlfcn.h>

#include <variant>

#include <QString>

#include "platform/AppError.h"

namespace mrl {
namespace {

constexpr char kHeifSoname[] = "libheif.so.1";

std::variant<HeifLibrary, QString> openHeifLibrary() {
    // Never closed: the decoders it loads keep threads and tables for the program's lifetime.
    void* handle = ::dlopen(kHeifSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return QStringLiteral("Не удалось загрузить библиотеку для снимков HEIF и AVIF (%1): %2")
            .arg(QString::fromLatin1(kHeifSoname), QString::fromLocal8Bit(::dlerror()));
    HeifLibrary library;
    QString missing;
// Only the first missing name is kept for the message, though the remaining lookups still run.
#define MRL_HEIF_RESOLVE(name)                                                                     \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    if (library.name == nullptr && missing.isEmpty())                                              \
        missing = QStringLiteral(#name);
    MRL_HEIF_FUNCTIONS(MRL_HEIF_RESOLVE)
#undef MRL_HEIF_RESOLVE
    if (!missing.isEmpty())
        return QStringLiteral("В библиотеке для снимков HEIF и AVIF (%1) нет функции %2.")
            .arg(QString::fromLatin1(kHeifSoname), missing);
    return library;
}

} // namespace

const HeifLibrary& heifLibrary() {
    // Initialised once even when threads race here; a failure is kept too, so later calls throw
    // the same text without trying again.
    static const std::variant<HeifLibrary, QString> opened = openHeifLibrary();
    if (const QString* error = std::get_if<QString>(&opened))
        throw AppError(*error);
    return std::get<HeifLibrary>(opened);
}

} // namespace mrl
