/*
 * Tries the folders in order and installs the first translation that loads, leaving later folders
 * untouched.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "platform/BundleFolder.h"

namespace mrl::ui {

QTranslator* installQtTranslations(QCoreApplication& application) {
    const QStringList folders = {
        mrl::bundleFolder() + QStringLiteral("translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    // The application is the parent because installTranslator takes no ownership, and the
    // translator must live as long as it is installed.
    auto* translator = new QTranslator(&application);
    for (const QString& folder : folders) {
        // "qtbase_ru" holds the standard dialogs' and buttons' texts.
        if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return translator;
        }
    }
    // Nothing was installed, so the translator goes now instead of lingering as a child of the
    // application.
    delete translator;
    return nullptr;
}

} // namespace mrl::ui
