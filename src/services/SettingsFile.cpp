// The settings file and the album list file as the rest of the program reaches them: each
// routine opens the file by name, parses it once and lets it go before it returns.
#include "services/SysDocs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/AppError.h"
#include "platform/ProgramFile.h"
#include "services/FontCodec.h"
#include "services/IniDocument.h"

namespace SysDocs {
namespace {

// The default passed to every text lookup; a value that reads back as exactly this counts
// as absent.
const QString kAbsent = QStringLiteral("ERROR");

// The presence test compares names exactly, although lookups ignore the case of A-Z.
bool isMissing(const mrl::IniDocument& settings, const QString& section, const QString& key) {
    return !settings.sectionNames().contains(section, Qt::CaseSensitive) ||
           !settings.keyNames(section).contains(key, Qt::CaseSensitive);
}

// The integer read with default 0: empty text or text that is no number gives 0 as well.
int settingInt(const mrl::IniDocument& settings, const QString& section, const QString& key) {
    return mrl::parseIntegerOrZero(settings.value(section, key).value_or(QString()));
}

} // namespace

QString SettingsFilePath() {
    const QString program = mrl::programFilePath();
    // The extension is what follows the last dot of the file name itself, not of a folder.
    const qsizetype nameStart = program.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = program.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? program.left(dot) : program;
    return stem + QStringLiteral(".ini");
}

bool SettingIsMissing(const QString& section, const QString& key) {
    return isMissing(mrl::IniDocument::load(SettingsFilePath()), section, key);
}

bool ReadSettingInt(const QString& section, const QString& key, int& value) {
    const mrl::IniDocument settings = mrl::IniDocument::load(SettingsFilePath());
    value = settingInt(settings, section, key);
    return !isMissing(settings, section, key);
}

bool ReadSettingBool(const QString& section, const QString& key, bool& value) {
    const mrl::IniDocument settings = mrl::IniDocument::load(SettingsFilePath());
    value = settingInt(settings, section, key) != 0;
    return !isMissing(settings, section, key);
}

bool ReadSettingFont(const QString& section, const QString& key, mrl::FontSpec& font) {
    const mrl::IniDocument settings = mrl::IniDocument::load(SettingsFilePath());
    const QString line = settings.value(section, key).value_or(kAbsent);
    if (line == kAbsent)
        return false;
    mrl::decodeFont(line, font);
    return true;
}

void WriteSettingBool(const QString& section, const QString& key, bool value) {
    mrl::writeIniValue(SettingsFilePath(), section, key,
                       value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteSettingFont(const QString& section, const QString& key, const mrl::FontSpec& font) {
    mrl::writeIniValue(SettingsFilePath(), section, key, mrl::encodeFont(font));
}

bool ReadListValue(const QString& file, const QString& section, const QString& key,
                   QString& value) {
    value = mrl::IniDocument::load(file).value(section, key).value_or(kAbsent);
    return value != kAbsent;
}

void WriteListValue(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    mrl::writeIniValue(file, section, key, value);
}

void CreateEmptyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // A file without any write bit is read-only for root as well, as it is for everyone.
    struct stat status {};
    int error = 0;
    if (stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & 0222) == 0) {
        error = EACCES;
    } else if (const int fd =
                   open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
               fd < 0) {
        error = errno;
    } else if (close(fd) != 0) {
        error = errno;
    }
    if (error != 0)
        throw mrl::AppError(QStringLiteral("Не удалось создать пустой файл %1: %2.")
                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace SysDocs
