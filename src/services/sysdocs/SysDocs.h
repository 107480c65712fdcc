// The shared services every window reaches the files through: the settings file, the album
// list file, the program and temporary folders, the photo search and file times.
// Paths are native ("/"); folders returned here end with "/".
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "platform/Wallpaper.h"
#include "services/ini/StoredFont.h"

namespace SysDocs {

// ---- Settings file: the program file's path with its extension replaced by ".ini". ----
QString SettingsFilePath();

// True when the settings file has no section spelled exactly like `section` (letter case
// included) or that section has no key spelled exactly like `key`.
bool SettingIsMissing(const QString& section, const QString& key);

// Each reader delivers its value whether or not the key was found (0, false when absent,
// or when the text is no number) and returns the found flag (= !SettingIsMissing).
bool ReadSettingInt(const QString& section, const QString& key, int& value);
bool ReadSettingBool(const QString& section, const QString& key, bool& value);

// False, font untouched, when the value is absent or reads "ERROR". Otherwise decodes the
// font line into `font` field by field; throws mrl::AppError("'x' is not a valid integer
// value") on a bad number, after the fields before it were applied.
bool ReadSettingFont(const QString& section, const QString& key, mrl::StoredFont& font);

// Writes "1" or "0". Throws mrl::AppError("Unable to write to <file>") when the file
// cannot be written; the old file then stays as it was.
void WriteSettingBool(const QString& section, const QString& key, bool value);
void WriteSettingFont(const QString& section, const QString& key, const mrl::StoredFont& font);

// ---- Album list file and other INI files named by the caller. ----

// The value read with default "ERROR", stored in `value` in every case; found when it
// differs from "ERROR".
bool ReadListValue(const QString& file, const QString& section, const QString& key, QString& value);
// Writes one value, creating the file, section and key as needed (atomic replace).
void WriteListValue(const QString& file, const QString& section, const QString& key,
                    const QString& value);
// Creates the file or truncates it to zero length. Throws mrl::AppError on failure.
void CreateEmptyFile(const QString& path);

// ---- Folders, search and file times. ----

// Folder of the running program file, ending with "/".
QString AppDir();
// The user's temporary folder, ending with "/".
QString TempDir();
// Creates every missing folder on the way to the file `filePath`; false when one could not
// be created (those made before stay).
bool ForceFolders(const QString& filePath);
// Appends to `list` the full paths of the files in `folder` matching the ";"-separated
// wildcard masks (letter case ignored): sub-folders first (depth first, when `descend`),
// then the folder's own files pattern by pattern. Folders whose name begins with "." are
// not entered; files are listed in natural name order within a folder.
void FindFiles(QStringList& list, const QString& folder, const QString& masks, bool descend);
// Lowers Latin A-Z and Russian А-Я only (Ё and other letters stay).
QString LowerCaseRu(const QString& text);
// The file's modification time in local time, rounded down to two seconds. Throws
// mrl::AppError("Invalid argument to date encode") when the file cannot be read or its
// time lies outside 1980-2107.
QDateTime GetFileDateTime(const QString& path);
// The file's last-write time (local time, two-second steps) as the date in `dateFormat`,
// then `separator`, then the time in `timeFormat`, with the system locale's month names.
// Throws mrl::AppError("Invalid argument to date encode") when the file cannot be opened
// for reading or its time lies outside the years 1980 to 2107.
QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat);
// The same with the month names and digits of `locale`.
QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat,
                           const QLocale& locale);

// ---- The program file. ----

// The version of the program file at `programPath` ("2.1"): the version compiled into this
// program when the path names the running program file, otherwise empty. A build without a
// version gives the empty text.
QString GetFileVersionText(const QString& programPath);

// ---- Desktop wallpaper. ----

// The folder the wallpaper bitmap goes to, ending with "/": the user's backgrounds folder.
QString WindowsDir();
// Makes the photo the desktop wallpaper, laid out as `mode` says. False, changing nothing, when
// the photo does not exist; throws AppError when it cannot be read or the desktop cannot be set.
bool SetDesktopWallpaper(const QString& photoPath, mrl::WallpaperMode mode);

} // namespace SysDocs
