// What the wallpaper setters share: starting desktop tools and the spellings of a path.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/AppError.h"

namespace mrl::wallpaper {

// "Не удалось установить обои рабочего стола: <reason>"
AppError wallpaperError(const QString& reason);

bool toolExists(const QString& program);

// Runs the program with these arguments (no shell) and returns its standard output without
// the trailing line break. Throws wallpaperError when the program is missing, does not end
// within a few seconds or exits with an error.
QString runTool(const QString& program, const QStringList& arguments);

// "file://" and the percent-encoded path.
QString fileUri(const QString& path);

// Desktops reload a picture only when its setting changes. The same file has a second
// spelling, with "./" before its name: whichever of the two the setting does not hold now
// is the one to write, so the desktop always sees a new value and loads the file afresh.
QString otherSpelling(const QString& path);
QString freshValue(const QString& current, const QString& plain, const QString& other);

} // namespace mrl::wallpaper
