/*
 * Ends the program with a readable message when there is no screen to use, in two stages.
 * guardDisplayConnection first checks the environment, then installs a message handler that turns
 * a fatal Qt message into the same exit. endDisplayGuard puts back the handler saved in
 * previousHandler, so it must come after the guard call.
 */
#include "ui/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace mrl::ui {
namespace {

QtMessageHandler previousHandler = nullptr;

[[noreturn]] void endWithoutDisplay(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // Skips static destructors and atexit handlers, and does not flush stdio either, hence the
    // explicit fflush.
    _exit(kNoDisplayExitCode);
}

// Qt reports a platform that cannot start as a fatal message and then aborts.
void onStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt's own text would advise reinstalling, which does not help: the screen is missing.
    if (type == QtFatalMsg)
        endWithoutDisplay(QStringLiteral("Фотоальбом: не удалось открыть экран DISPLAY=\"%1\" "
                                         "(cannot open the display).")
                              .arg(QString::fromLocal8Bit(qgetenv("DISPLAY"))));
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void guardDisplayConnection() {
    // A value of "xcb" counts as not chosen because that platform still needs a display;
    // "offscreen", for example, skips the environment check.
    const bool platformChosen =
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qgetenv("QT_QPA_PLATFORM") != "xcb";
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        endWithoutDisplay(QStringLiteral("Фотоальбом: нет экрана, на котором показать альбом: "
                                         "переменная DISPLAY не задана (no display: DISPLAY "
                                         "is not set)."));
    previousHandler = qInstallMessageHandler(onStartUpMessage);
}

void endDisplayGuard() {
    qInstallMessageHandler(previousHandler);
}

} // namespace mrl::ui
