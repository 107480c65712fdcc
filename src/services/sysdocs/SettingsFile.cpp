// The settings file and the album list file as the rest of the program reaches them: each
// routine opens the file by name, parses it once and lets it go before it returns.
#include "services/sysdocs/SysDocs.h"

#include <cerrno>
#include <cstring>

#include <QFile>

#include "platform/AppError.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFile.h"
#include "platform/WriteAccess.h"
#include "services/ini/FontCodec.h"
#include "services/ini/IniDocument.h"
#include "services/ini/SettingsSnapshot.h"

namespace SysDocs {

QString SettingsFilePath() {
    const QString program = mrl::programFilePath();
    // The extension is what follows the last dot of the file name itself, not of a folder.
    const qsizetype nameStart = program.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = program.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? program.left(dot) : program;
    return stem + QStringLiteral(".ini");
}

bool SettingIsMissing(const QString& section, const QString& key) {
    return mrl::SettingsSnapshot(SettingsFilePath()).isMissing(section, key);
}

bool ReadSettingInt(const QString& section, const QString& key, int& value) {
    return mrl::SettingsSnapshot(SettingsFilePath()).readInt(section, key, value);
}

bool ReadSettingBool(const QString& section, const QString& key, bool& value) {
    return mrl::SettingsSnapshot(SettingsFilePath()).readBool(section, key, value);
}

bool ReadSettingFont(const QString& section, const QString& key, mrl::StoredFont& font) {
    return mrl::SettingsSnapshot(SettingsFilePath()).readFont(section, key, font);
}

void WriteSettingBool(const QString& section, const QString& key, bool value) {
    mrl::writeIniValue(SettingsFilePath(), section, key,
                       value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteSettingFont(const QString& section, const QString& key, const mrl::StoredFont& font) {
    mrl::writeIniValue(SettingsFilePath(), section, key, mrl::encodeFont(font));
}

bool ReadListValue(const QString& file, const QString& section, const QString& key,
                   QString& value) {
    return mrl::SettingsSnapshot(file).readText(section, key, value);
}

void WriteListValue(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    mrl::writeIniValue(file, section, key, value);
}

void CreateEmptyFile(const QString& path) {
    // A file without any write bit stays as it is, also when root runs the program.
    mrl::FileStatus status;
    const bool readOnly = mrl::statusAt(path, status) == 0 &&
                          status.kind == mrl::FileKind::Regular && mrl::isReadOnlyByMode(status);
    const int error = readOnly ? EACCES : mrl::truncateOrCreate(path);
    if (error != 0)
        throw mrl::AppError(QStringLiteral("Не удалось создать пустой файл %1: %2.")
                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace SysDocs
