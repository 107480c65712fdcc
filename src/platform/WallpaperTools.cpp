/*
 * Runs desktop command-line tools, turns their failures into AppError, and builds the two
 * spellings of a picture path. A caller of runTool blocks until the program ends or the timeout
 * passes. Setters hand the stored value and both spellings to freshValue, then write what it
 * returns.
 */
#include "platform/WallpaperTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mrl::wallpaper {
namespace {

constexpr int kToolTimeoutMs = 15000;

QString firstLines(const QByteArray& text) {
    return QString::fromLocal8Bit(text).trimmed().section(QLatin1Char('\n'), 0, 2);
}

} // namespace

AppError wallpaperError(const QString& reason) {
    return AppError(QStringLiteral("Не удалось установить обои рабочего стола: %1").arg(reason));
}

bool toolExists(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString runTool(const QString& program, const QStringList& arguments) {
    if (!toolExists(program))
        throw wallpaperError(QStringLiteral("не найдена программа «%1».").arg(program));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // A QProcess must not be destroyed while its program still runs, so the killed one is
        // waited for before the throw.
        process.waitForFinished();
        throw wallpaperError(QStringLiteral("программа «%1» не ответила.").arg(program));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString details = firstLines(process.readAllStandardError());
        throw wallpaperError(QStringLiteral("программа «%1» сообщила об ошибке.%2")
                                 .arg(program, details.isEmpty() ? QString() : "\n" + details));
    }
    QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Callers compare this output with the value they wrote, so a line break left here would make
    // equal values differ.
    while (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    return output;
}

QString fileUri(const QString& path) {
    return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString otherSpelling(const QString& path) {
    // "/pics/a.bmp" becomes "/pics/./a.bmp".
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/./") + info.fileName();
}

QString freshValue(const QString& current, const QString& plain, const QString& other) {
    return current == plain ? other : plain;
}

} // namespace mrl::wallpaper
