// The editor's photos from anywhere: the tool button and its file dialog, files dropped on
// the list, and the copy into the photo folder that runs in the background.
#include "editor/options.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

#include "editor/StatusProgress.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumPaths.h"
#include "services/album/PhotoImport.h"
#include "services/sysdocs/SysDocs.h"
#include "services/work/BackgroundWork.h"
#include "ui/HandlerGuard.h"
#include "ui/Messages.h"

namespace {

// The file dialog's filter: the photo masks the album is made of.
QString photoFilter() {
    // Qt's name filter wants its patterns separated by spaces, so masks of the form "a;b" become
    // "a b". The filter carries them a second time in upper case, for file names whose case
    // counts.
    QString masks = mrl::AlbumPaths::kPhotoMasks;
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("Фотографии (%1 %2);;Все файлы (*)").arg(masks, masks.toUpper());
}

// Several files, or with "Вся папка" the folder the dialog shows.
QStringList askForPhotos(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Добавить фото с диска"), QDir::homePath(),
                       photoFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog); // for the whole-folder button
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Добавить"));
    QStringList chosen;
    auto* wholeFolder = new QPushButton(QStringLiteral("Вся папка"), &dialog);
    wholeFolder->setToolTip(QStringLiteral("Добавить все фото открытой папки и её подпапок"));
    // The captures are references to locals, which holds because the button can be clicked only
    // while exec() below is running.
    QObject::connect(wholeFolder, &QPushButton::clicked, &dialog, [&] {
        chosen = {dialog.directory().absolutePath()};
        // The base class's accept is called by name: QFileDialog's own would look at the selected
        // files and, with none selected, leave the dialog open.
        dialog.QDialog::accept();
    });
    // Qt's own dialog lays itself out in a grid; rowCount() is the first free row, so the button
    // lands below everything else.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(wholeFolder, grid->rowCount(), 0);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // `chosen` is filled only by the whole-folder button; otherwise the ordinary selection counts.
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

// Empty text means there is nothing to tell, and importFinished then shows no message. The parts
// are independent: one outcome can report a stop and unreadable files together.
QString outcomeReport(const mrl::ImportOutcome& outcome) {
    QStringList lines;
    if (outcome.cancelled)
        lines << QStringLiteral("Добавление фото прервано. Уже скопированные фото (%1) добавлены "
                                "в список.")
                     .arg(outcome.photos.size());
    if (!outcome.failure.isEmpty())
        lines << outcome.failure
              << QStringLiteral("Остальные фото не скопированы; скопированные (%1) добавлены в "
                                "список.")
                     .arg(outcome.photos.size());
    if (!outcome.unreadable.isEmpty()) {
        lines << QStringLiteral("Эти файлы программа прочитать не может, они не скопированы "
                                "(%1):")
                     .arg(outcome.unreadable.size());
        // Keeps the message box on the screen: of 13 unreadable files 10 are named and the last
        // line counts the other 3.
        constexpr int kShown = 10;
        for (qsizetype n = 0; n < outcome.unreadable.size() && n < kShown; ++n)
            lines << QStringLiteral("%1 (%2)").arg(
                QDir::toNativeSeparators(outcome.unreadable[n].path), outcome.unreadable[n].reason);
        if (outcome.unreadable.size() > kShown)
            lines << QStringLiteral("и ещё %1.").arg(outcome.unreadable.size() - kShown);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Needs the import action, the item model and the progress display to exist already. It also sets
// choosePhotosToImport, so a replacement has to be assigned after this call.
void TfrmOptions::addGiveAwayCommands() {
    connect(tbnImport, &QAction::triggered, this,
            mrl::ui::guarded(this, [this] { tbnImportClick(); }));
    connect(items_, &mrl::AlbumItemModel::filesDropped, this,
            [this](const QStringList& paths, int row) {
                mrl::ui::runHandler(this, [&] { importPhotos(paths, row); });
            });
    // Only raises the flag; the worker reads it at its next progress report, so the copying does
    // not stop at once.
    connect(pgsWork, &mrl::StatusProgress::cancelled, this, [this] {
        if (cancelWork_)
            *cancelWork_ = true;
    });
    choosePhotosToImport = [this] { return askForPhotos(this); };
}

// Checked before the dialog opens, so nobody picks photos only to be refused. importPhotos checks
// again because dropped files reach it directly.
void TfrmOptions::tbnImportClick() {
    if (working_)
        return;
    const QStringList chosen = choosePhotosToImport();
    if (!chosen.isEmpty())
        importPhotos(chosen);
}

bool TfrmOptions::isWorking() const {
    return working_;
}

void TfrmOptions::importPhotos(const QStringList& paths, int row) {
    if (working_) {
        mrl::ui::showPlainMessage(
            this, QStringLiteral("Дождитесь конца добавления фото или прервите его."));
        return;
    }
    if (!albumFolderIsThere())
        return;
    const QString photoFolder = mrl::AlbumPaths(SysDocs::AppDir()).photoFolder();
    const QList<mrl::ImportSource> sources = mrl::photosToImport(paths, photoFolder);
    if (sources.isEmpty()) {
        mrl::ui::showPlainMessage(this, QStringLiteral("Среди выбранного нет фотографий."));
        return;
    }
    working_ = true;
    // Each job gets a flag of its own, shared with the worker, so a late cancel of one job cannot
    // stop the next.
    cancelWork_ = std::make_shared<std::atomic_bool>(false);
    pgsWork->start(QStringLiteral("Добавление фото"), int(sources.size()));
    auto* watcher = new QFutureWatcher<mrl::ImportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, pgsWork, [this](int done) {
        pgsWork->setDone(done,
                         QStringLiteral("%1 из %2").arg(done).arg(pgsWork->pgbDone->maximum()));
    });
    // Runs in the window's thread once the worker is done. `working_` is cleared before
    // importFinished because that may open a message box, whose event loop must not find the
    // editor still busy.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, row] {
        watcher->deleteLater();
        const mrl::ImportOutcome outcome = watcher->result();
        working_ = false;
        pgsWork->finish();
        mrl::ui::runHandler(this, [&] { importFinished(outcome, row); });
    });
    // The worker gets copies, since this method returns long before it ends. Cancelling goes
    // through the shared flag and not QFuture::cancel, so the outcome with the photos copied so
    // far still arrives as a result.
    const auto work = mrl::runInBackground(
        [sources, photoFolder, cancel = cancelWork_](QPromise<mrl::ImportOutcome>& promise) {
            promise.setProgressRange(0, int(sources.size()));
            promise.addResult(mrl::importPhotos(sources, photoFolder, [&](int done) {
                promise.setProgressValue(done);
                return !*cancel;
            }));
        });
    // Kept without its result type, so that waiting does not depend on what kind of job runs.
    work_ = QFuture<void>(work);
    // Set after the connections, so that even a job that ends at once has its signals heard.
    watcher->setFuture(work);
}

void TfrmOptions::importFinished(const mrl::ImportOutcome& outcome, int row) {
    // A photo the list holds already is not listed twice.
    QStringList listed;
    for (const QString& item : items_->items())
        listed.append(mrl::ItemPath(item));
    QStringList added;
    for (const QString& photo : outcome.photos) {
        // `listed` grows with each photo taken, so a path that occurs twice in the outcome is also
        // added once.
        if (!listed.contains(photo)) {
            listed.append(photo);
            added.append(mrl::MakeItem(photo, QString()));
        }
    }
    if (!added.isEmpty()) {
        // The list may have shrunk during the copying: a drop at row 8 of a list that now has 5
        // rows goes to the end, row 5, as does -1.
        const int first = row < 0 || row > items_->rowCount() ? items_->rowCount() : row;
        items_->insert(first, added);
        selectRow(first);
        MarkModified();
    }
    const QString report = outcomeReport(outcome);
    if (!report.isEmpty())
        mrl::ui::showPlainMessage(this, report);
}

// Waiting for the future alone is not enough: `working_` is cleared by the finished handler, which
// reaches this thread as an event. The loop therefore handles events until that has run.
void TfrmOptions::waitForBackgroundWork() {
    while (working_) {
        work_.waitForFinished();
        QCoreApplication::processEvents();
    }
}

void TfrmOptions::stopBackgroundWork() {
    if (!working_)
        return;
    // The flag goes up before the wait, otherwise the wait would last until every photo is copied.
    // The finished handler still runs inside it and lists what was copied.
    if (cancelWork_)
        *cancelWork_ = true;
    waitForBackgroundWork();
}
