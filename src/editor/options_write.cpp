// The editor's give-away commands: writing the album to a stick or a folder, and making a new
// album beside this one. The copy runs in the background with its progress in the status bar.
#include "editor/options.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>

#include "editor/StatusProgress.h"
#include "platform/AppError.h"
#include "platform/PortableRuntime.h"
#include "services/album/AlbumFonts.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumPaths.h"
#include "services/album/AlbumWriter.h"
#include "services/album/AutorunScript.h"
#include "services/sysdocs/SysDocs.h"
#include "services/work/BackgroundWork.h"
#include "ui/HandlerGuard.h"
#include "ui/Messages.h"

namespace {

// Callers append file and folder names straight to the result, so the slash is added here. A path
// that already ends in one, such as "/", comes back unchanged.
QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The estimate takes the average speed so far as the speed of the rest. With 50 MB of 200 done in
// 10 s, the other 150 MB need 30 s and the text says 31. During the first second, and before any
// byte is done, the answer is empty, which also keeps `done` from dividing by zero.
QString timeLeft(qint64 done, qint64 total, qint64 elapsedMs) {
    if (done <= 0 || elapsedMs < 1000)
        return QString();
    // Multiplying before dividing keeps the fraction that integer division would drop.
    const qint64 seconds = (total - done) * elapsedMs / done / 1000;
    // The added one keeps the text from ever promising zero: 0 s reads as 1 s, and 90 s reads as 2
    // minutes.
    return seconds >= 60 ? QStringLiteral(", ещё ~%1 мин").arg(seconds / 60 + 1)
                         : QStringLiteral(", ещё ~%1 с").arg(seconds + 1);
}

} // namespace

// The click handlers reach the folder dialogs and the program start through the three callables
// set here, so this has to run before either command is triggered.
void TfrmOptions::addWriteCommands() {
    connect(tbnWrite, &QAction::triggered, this,
            mrl::ui::guarded(this, [this] { tbnWriteClick(); }));
    connect(tbnNewAlbum, &QAction::triggered, this,
            mrl::ui::guarded(this, [this] { tbnNewAlbumClick(); }));
    chooseTargetFolder = [this] {
        return QFileDialog::getExistingDirectory(
            this, QStringLiteral("Куда записать альбом (флешка или папка)"), QDir::homePath());
    };
    chooseNewAlbumFolder = [this] {
        QFileDialog dialog(this, QStringLiteral("Папка нового альбома (пустая или новая)"),
                           QDir::homePath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // An empty string stands for a dismissed dialog, and tbnNewAlbumClick then stops without
        // touching the disk.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    startAlbum = [](const QString& programFile) {
        // The new album opens in its editor rather than explaining that it has no photos.
        QProcess album;
        album.setProgram(programFile);
        album.setWorkingDirectory(QFileInfo(programFile).path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable goes into a copy of the environment handed to the new process; this
        // program's own environment stays as it was.
        environment.insert(QString::fromLatin1(mrl::kNewAlbumVariable), QStringLiteral("1"));
        album.setProcessEnvironment(environment);
        // A detached process outlives this one. Quitting is asked for only after the start
        // succeeded, so a failed start leaves the editor open and reports the error.
        if (album.startDetached())
            qApp->quit();
        else
            throw mrl::AppError(QStringLiteral("Не удалось запустить %1.")
                                    .arg(QDir::toNativeSeparators(programFile)));
    };
}

// Starts the copy and arranges for `done` to be called later in the editor's thread, after this
// method has returned. Whatever `done` needs must therefore be captured by value. The method does
// not look at working_ itself: callers check it first.
void TfrmOptions::writeInBackground(
    const QString& what, const QList<mrl::AlbumFile>& files, const QString& target,
    const std::function<void(const QString& failure, bool cancelled)>& done) {
    const qint64 total = mrl::totalSize(files);
    // A 3 GB album is 3221225472 bytes, too many for an int, but only 3145728 steps.
    constexpr qint64 kStep = 1024; // the progress counts kilobytes: an int holds them
    working_ = true;
    // Each run gets a fresh flag, so an earlier cancel cannot stop a new copy. Editor and work
    // share ownership of it, so it lives as long as either needs it.
    cancelWork_ = std::make_shared<std::atomic_bool>(false);
    pgsWork->start(what, int(total / kStep));
    auto* watcher = new QFutureWatcher<mrl::WriteOutcome>(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The clock is shared with the lambda because progress arrives after this method has returned.
    connect(watcher, &QFutureWatcherBase::progressValueChanged, pgsWork,
            [this, total, clock](int kilobytes) {
                const qint64 bytes = qint64(kilobytes) * kStep;
                // The done amount keeps only what stands before its first space, so the unit is
                // written once, after the total.
                pgsWork->setDone(kilobytes,
                                 QStringLiteral("%1 из %2%3")
                                     .arg(mrl::megabytes(bytes).section(QLatin1Char(' '), 0, 0),
                                          mrl::megabytes(total),
                                          timeLeft(bytes, total, clock->elapsed())));
            });
    // working_ is cleared and the progress closed before `done` runs, because `done` may throw or
    // hold a dialog open. In the other order an error there would leave both commands blocked.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done] {
        // The deletion waits for the event loop, so the result can still be read on the next line.
        watcher->deleteLater();
        const mrl::WriteOutcome outcome = watcher->result();
        working_ = false;
        pgsWork->finish();
        mrl::ui::runHandler(this, [&] { done(outcome.failure, outcome.cancelled); });
    });
    const QString source = SysDocs::AppDir();
    // The work holds copies of the file list and both folders and does not capture the editor, so
    // nothing it reads changes under it while the user goes on editing.
    const auto work = mrl::runInBackground(
        [files, source, target, cancel = cancelWork_, total](QPromise<mrl::WriteOutcome>& promise) {
            promise.setProgressRange(0, int(total / kStep));
            // The callback serves two ends: it reports the bytes done and answers false once the
            // cancel flag is set.
            promise.addResult(mrl::writeAlbumFiles(files, source, target, [&](qint64 bytes) {
                promise.setProgressValue(int(bytes / kStep));
                return !*cancel;
            }));
        });
    // work_ is a second handle on the same run, without its result type.
    work_ = QFuture<void>(work);
    // The future is attached last, after both signals are connected, so that a very quick copy
    // cannot finish unheard.
    watcher->setFuture(work);
}

// Everything that needs an answer from the user comes first, then the checks, and the background
// copy last. Answering No to the save question goes on with the list as last saved, and the editor
// keeps its changes and the modified marker.
void TfrmOptions::tbnWriteClick() {
    if (working_ || !albumFolderIsThere())
        return;
    if (isModified()) {
        mrl::ui::ConfirmationBox question(
            this, QStringLiteral("Список был изменен.\nСохранить его перед записью альбома?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        question.setDefaultButton(QMessageBox::Yes);
        question.setEscapeButton(QMessageBox::Cancel);
        const int answer = question.exec();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes) {
            // A save that did not succeed ends the command here with the marker still set.
            if (!saveAlbumList())
                return;
            ClearModified();
        }
    }
    const QString chosen = chooseTargetFolder();
    if (chosen.isEmpty())
        return;
    const QString target = withSlash(QDir(chosen).absolutePath());
    // The start script goes as this program writes it, also for an album never saved here: an
    // older one may not start from a stick whose files lost their execute bits.
    mrl::writeAutorunScript(SysDocs::AppDir());
    // The album as it is saved: the photos its list on disk names.
    QStringList photos;
    for (const QString& item : mrl::loadAlbumItems(SysDocs::AppDir()))
        photos.append(mrl::ItemPath(item));
    QList<mrl::AlbumFile> files = mrl::albumFilesToWrite(SysDocs::AppDir(), photos);
    // The caption font goes with the album even when the album itself does not hold it yet.
    files += mrl::captionFontToWrite(SysDocs::AppDir(), sampleFont_);
    // An empty answer means no objection; otherwise the text is shown as the error and no copy is
    // started.
    if (const QString why = mrl::whyNotWritable(files, SysDocs::AppDir(), target); !why.isEmpty())
        throw mrl::AppError(why);
    const qint64 size = mrl::totalSize(files);
    writeInBackground(
        QStringLiteral("Запись альбома"), files, target,
        [this, target, size](const QString& failure, bool cancelled) {
            // Cancelling is tested before failure, so a copy the user stopped is not reported as
            // an error.
            if (cancelled) {
                mrl::ui::showPlainMessage(this, QStringLiteral("Запись альбома прервана. "
                                                               "Записанное убрано."));
            } else if (!failure.isEmpty()) {
                throw mrl::AppError(failure + QStringLiteral("\nАльбом записан не полностью."));
            } else {
                mrl::ui::showPlainMessage(
                    this, QStringLiteral("Альбом записан в %1 и проверен (%2).\nФлешку можно "
                                         "извлечь.")
                              .arg(QDir::toNativeSeparators(target), mrl::megabytes(size)));
            }
        });
}

// The target must be empty before the copy starts. The photo folder is made after a successful
// copy, and only then is the user asked whether to move over to the new album.
void TfrmOptions::tbnNewAlbumClick() {
    if (working_ || !albumFolderIsThere())
        return;
    const QString chosen = chooseNewAlbumFolder();
    if (chosen.isEmpty())
        return;
    const QString target = withSlash(QDir(chosen).absolutePath());
    // mkpath also succeeds for a folder that already exists, so an existing choice passes on to
    // the test for emptiness.
    if (!QDir().mkpath(target))
        throw mrl::AppError(
            QStringLiteral("Папку %1 создать не удалось.").arg(QDir::toNativeSeparators(target)));
    // Hidden entries are counted too; without that flag a folder holding nothing but dot files
    // would pass as empty.
    if (!QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        throw mrl::AppError(QStringLiteral("Папка %1 не пуста: выберите пустую или новую папку.")
                                .arg(QDir::toNativeSeparators(target)));
    const QList<mrl::AlbumFile> files = mrl::newAlbumFiles(SysDocs::AppDir());
    if (const QString why = mrl::whyNotWritable(files, SysDocs::AppDir(), target); !why.isEmpty())
        throw mrl::AppError(why);
    writeInBackground(
        QStringLiteral("Новый альбом"), files, target,
        [this, target](const QString& failure, bool cancelled) {
            if (cancelled)
                return;
            if (!failure.isEmpty())
                throw mrl::AppError(failure);
            if (!QDir().mkpath(target + mrl::AlbumPaths::kPhotoFolderName))
                throw mrl::AppError(
                    QStringLiteral("Папку %1 создать не удалось.")
                        .arg(QDir::toNativeSeparators(target + mrl::AlbumPaths::kPhotoFolderName)));
            mrl::ui::ConfirmationBox question(
                this,
                QStringLiteral("Новый альбом готов в папке %1.\nОткрыть его? Этот альбом "
                               "закроется.")
                    .arg(QDir::toNativeSeparators(target)),
                QMessageBox::Yes | QMessageBox::No);
            if (question.exec() != QMessageBox::Yes)
                return;
            // The close query comes before the start because a successful start quits this
            // program. If it refuses, the new album stays ready on disk and this one stays open.
            if (!FormCloseQuery())
                return;
            startAlbum(target + QStringLiteral("mrl.bin"));
        });
}
