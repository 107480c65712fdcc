// Telling a changed album list from the one loaded, and the texts about albums that cannot
// be written.
#include "services/album/AlbumWriteGuard.h"

#include <QDir>

namespace mrl {

// Sorts the difference between two stamps of the album list into a ListChange, which
// listChangeQuestion turns into the question put before overwriting. The other functions word the
// messages for an album folder that is gone or cannot be written. Nothing here touches the disk or
// keeps state: the results depend on the arguments alone.
ListChange listChangeSince(const FileStamp& loaded, const FileStamp& now) {
    using State = FileStamp::State;
    if (loaded.state == State::Missing && now.state == State::Missing)
        return ListChange::None;
    if (loaded.state == State::Missing && now.state == State::Present)
        return ListChange::Appeared;
    if (loaded.state == State::Present && now.state == State::Missing)
        return ListChange::Vanished;
    // Reached when both stamps are Present, or when either has a state other than Missing and
    // Present; sameAs then decides.
    return loaded.sameAs(now) ? ListChange::None : ListChange::Changed;
}

QString listChangeQuestion(ListChange change, const QString& listFile) {
    QString what;
    switch (change) {
    case ListChange::Appeared:
        what = QStringLiteral("появился, пока был открыт редактор");
        break;
    case ListChange::Vanished:
        what = QStringLiteral("удалён, пока был открыт редактор");
        break;
    // None would also get this wording, so ask only after a real change.
    default:
        what = QStringLiteral("изменён другой программой, пока был открыт редактор");
        break;
    }
    // Both values go in with one arg call, so a "%2" inside the folder name stays as it is.
    return QStringLiteral("Файл списка альбома %1 %2.\nЗаменить его списком из редактора? "
                          "То, что в нём сейчас, будет потеряно.")
        .arg(QDir::toNativeSeparators(listFile), what);
}

QString albumFolderGoneText(const QString& albumFolder) {
    return QStringLiteral("Папка альбома %1 не найдена: её переименовали или переместили, "
                          "или носитель с ней отключён.\nВерните папку на место и откройте "
                          "редактор снова.")
        .arg(QDir::toNativeSeparators(albumFolder));
}

// Unlike albumFolderGoneText, this promises that the pages return without reopening anything.
QString albumFolderGoneForPagesText(const QString& albumFolder) {
    return QStringLiteral("Папка альбома %1 не найдена: её переименовали или переместили, "
                          "или носитель с ней отключён.\nВерните папку на место, и страницы "
                          "альбома снова будут видны.")
        .arg(QDir::toNativeSeparators(albumFolder));
}

QString readOnlyAlbumText(const QString& albumFolder, FolderWriteState state) {
    // Any state but ReadOnlyFileSystem gives the missing-right reason, even one that allows
    // writing.
    const QString why =
        state == FolderWriteState::ReadOnlyFileSystem
            ? QStringLiteral("носитель защищён от записи или подключён только для чтения")
            : QStringLiteral("у вас нет права изменять папку %1")
                  .arg(QDir::toNativeSeparators(albumFolder));
    return QStringLiteral("Этот альбом можно только смотреть: %1.\nЧтобы изменить альбом, "
                          "скопируйте его папку туда, где её можно изменять (например, в "
                          "домашнюю папку), и откройте альбом оттуда.")
        .arg(why);
}

} // namespace mrl
