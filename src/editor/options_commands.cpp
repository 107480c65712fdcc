// The editor's commands that reach files: the caption font, the stay-on-top option, a
// photo's date, saving the album, and the close query.
#include "editor/options.h"
#include "editor/WebBookUpdate.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QTimeEdit>

#include "editor/PhotoDate.h"
#include "editor/add_pic.h"
#include "forms/ProgramIcon.h"
#include "platform/AppError.h"
#include "services/album/AlbumFonts.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumList.h"
#include "services/album/AlbumPaths.h"
#include "services/album/AlbumSave.h"
#include "services/album/AlbumWriteGuard.h"
#include "services/album/IconFile.h"
#include "services/page/NewGraph.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/FileTimes.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/BusyCursor.h"
#include "ui/Messages.h"

namespace {

// The stored font for a font the dialog chose; what the dialog cannot choose (the colour,
// the character set) stays as it was.
mrl::StoredFont storedFontOf(const QFont& chosen, mrl::StoredFont font) {
    font.name = chosen.family();
    if (chosen.pointSize() > 0)
        font.setSize(chosen.pointSize());
    else if (chosen.pixelSize() > 0)
        font.setHeight(-chosen.pixelSize());
    font.pitch = chosen.fixedPitch() ? mrl::FontPitch::Fixed : mrl::FontPitch::Default;
    font.style = (chosen.bold() ? mrl::kStyleBold : 0) | (chosen.italic() ? mrl::kStyleItalic : 0) |
                 (chosen.underline() ? mrl::kStyleUnderline : 0) |
                 (chosen.strikeOut() ? mrl::kStyleStrikeOut : 0);
    return font;
}

QString cameraDatesReport(const mrl::CameraDatesOutcome& outcome) {
    QString text = QStringLiteral("Даты из фотоаппарата взяты для фоток: %1.").arg(outcome.set);
    if (outcome.withoutDate > 0)
        text +=
            QStringLiteral("\nБез даты съёмки, оставлены как были: %1.").arg(outcome.withoutDate);
    if (outcome.notSet > 0)
        text += QStringLiteral("\nНе удалось изменить (файл только для чтения или дата "
                               "раньше 1980 года): %1.")
                    .arg(outcome.notSet);
    return text;
}

} // namespace

void TfrmOptions::showSampleFont() {
    pnlFont->setFont(mrl::toQFont(sampleFont_));
}

void TfrmOptions::ShowStatusHint(const QString& hint) {
    // A hint may carry a short and a long part separated by "|": the panel shows the long one.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    statusPanels[0]->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

void TfrmOptions::btnFontClick() {
    const std::optional<QFont> chosen = chooseFont(pnlFont->font());
    if (!chosen)
        return;
    const mrl::StoredFont font = storedFontOf(*chosen, sampleFont_);
    mrl::Settings::setCaptionFont(font);
    sampleFont_ = font;
    showSampleFont();
    // The album carries its caption font when it is saved or written, but only a face whose
    // licence lets it be given away.
    const mrl::CaptionFace face = mrl::captionFace(SysDocs::AppDir(), font);
    if (face.carriage == mrl::FontCarriage::UnknownLicence)
        mrl::ui::showPlainMessage(
            this, QStringLiteral("Шрифт «%1» (%2) установлен не из пакетов системы, и неизвестно, "
                                 "можно ли его раздавать. С альбомом он не копируется: на "
                                 "компьютере без этого шрифта подписи будут нарисованы другим.")
                      .arg(font.name, QDir::toNativeSeparators(face.file)));
}

void TfrmOptions::chxStayOnTopClick() {
    try {
        mrl::Settings::setStayOnTop(chxStayOnTop->isChecked());
    } catch (...) {
        // The box shows what is stored: a setting that could not be written did not change.
        chxStayOnTop->setChecked(!chxStayOnTop->isChecked());
        throw;
    }
}

void TfrmOptions::sbnSetDTClick() {
    if (!editedItem_.isValid())
        return;
    // The time picker's value on the date picker's day, seconds included. A photo that keeps
    // its old time is reported: the person would otherwise believe the page shows the new one.
    const QString photo = mrl::ItemPath(items_->items().at(editedItem_.row()));
    if (mrl::setPhotoDateTime(photo, dtpDate->date(), dtpTime->time()))
        return;
    const bool inRange =
        mrl::fitsDosDateTime(QDateTime(dtpDate->date(), dtpTime->time(), Qt::LocalTime));
    throw mrl::AppError(
        QStringLiteral("Дату фото %1 изменить не удалось: %2. У фото осталась прежняя дата.")
            .arg(QDir::toNativeSeparators(photo),
                 inRange ? QStringLiteral("файл только для чтения или носитель защищён от записи")
                         : QStringLiteral("дата должна быть не раньше 1980 и не позже 2107 "
                                          "года")));
}

void TfrmOptions::sbnCameraDatesClick() {
    const QStringList& items = items_->items();
    if (items.isEmpty())
        return;
    mrl::ui::ConfirmationBox question(
        this,
        QStringLiteral("Взять даты и время всех фоток списка из фотоаппарата?\nДаты файлов, "
                       "у которых они записаны, будут заменены."),
        QMessageBox::Yes | QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    QStringList paths;
    for (const QString& item : items)
        paths.append(mrl::ItemPath(item));
    mrl::CameraDatesOutcome outcome;
    {
        const mrl::ui::BusyCursor busy;
        outcome = mrl::takeCameraDates(paths);
    }
    // The pickers show the selected photo's time as it now is on disk.
    if (editedItem_.isValid()) {
        const QDateTime taken =
            SysDocs::GetFileDateTime(mrl::ItemPath(items_->items().at(editedItem_.row())));
        dtpDate->setDate(taken.date());
        dtpTime->setTime(taken.time());
    }
    mrl::ui::showPlainMessage(this, cameraDatesReport(outcome));
}

void TfrmOptions::tbnSaveClick() {
    if (saveAlbumList())
        ClearModified();
}

bool TfrmOptions::albumFolderIsThere() {
    const QString appDir = SysDocs::AppDir();
    if (QFileInfo(appDir).isDir())
        return true;
    mrl::ui::showPlainMessage(this, mrl::albumFolderGoneText(appDir));
    ClearModified();
    close();
    return false;
}

bool TfrmOptions::saveAlbumList() {
    const QString appDir = SysDocs::AppDir();
    if (!QFileInfo(appDir).isDir())
        throw mrl::AppError(mrl::albumFolderGoneText(appDir) +
                            QStringLiteral("\nСписок не сохранён."));
    const QString listFile = mrl::AlbumPaths(appDir).listFile();
    if (listUnread_)
        throw mrl::AppError(mrl::albumListUnreadableText(listFile));
    const mrl::ListChange change = mrl::listChangeSince(loadedListStamp_, mrl::stampFile(listFile));
    if (change != mrl::ListChange::None) {
        mrl::ui::ConfirmationBox question(this, mrl::listChangeQuestion(change, listFile),
                                          QMessageBox::Yes | QMessageBox::No);
        question.setDefaultButton(QMessageBox::No);
        question.setEscapeButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return false;
    }
    {
        const mrl::ui::BusyCursor busy;
        // The caption font first: a list saved without the face it needs would show otherwise
        // on a machine without it.
        mrl::carryCaptionFont(appDir, sampleFont_);
        mrl::saveAlbum(appDir, items_->items());
    }
    loadedListStamp_ = mrl::stampFile(listFile);
    // The icon the autorun description names; the album works without it.
    mrl::writeIconFileIfMissing(appDir, mrl::forms::albumIcon());
    webBook->start(appDir, SysDocs::SettingsFilePath());
    return true;
}

void TfrmOptions::tbnAddClick() {
    // While the dialog fills its list, events still run: a second click must not open it again
    // inside its own opening.
    if (frmAddPic_ == nullptr || frmAddPic_->isVisible())
        return;
    const QStringList chosen = frmAddPic_->choosePhotos(items());
    for (const QString& path : chosen)
        items_->append(mrl::MakeItem(path, QString()));
    if (!chosen.isEmpty())
        MarkModified();
}

void TfrmOptions::tbnCloseClick() {
    close();
}

bool TfrmOptions::FormCloseQuery() {
    if (!isModified())
        return true;
    mrl::ui::ConfirmationBox question(
        this, QStringLiteral("Список был изменен.\nВы хотите его сохранить?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Yes:
        ClearModified();
        try {
            if (saveAlbumList())
                return true;
        } catch (const mrl::AppError&) {
            MarkModified(); // the changes are still unsaved: the next close asks again
            throw;
        }
        MarkModified(); // the list on disk was kept: the editor stays open with the changes
        return false;
    case QMessageBox::No:
        ClearModified();
        return true;
    default:
        return false;
    }
}
