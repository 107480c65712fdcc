// Answers the message boxes that a window shows while a test drives it, and remembers what
// they said. Also catches what the program hands to the desktop to open.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace mrl::test {

class ModalCatcher : public QObject {
    Q_OBJECT

public:
    // Every message box that comes up is answered with `answer` (its default button when
    // NoButton).
    explicit ModalCatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton);
    ~ModalCatcher() override;

    QStringList texts;      // text of each message box, in order
    QStringList titles;     // its window title
    QList<QUrl> openedUrls; // what the program asked the desktop to open

public slots:
    void openUrl(const QUrl& url) { openedUrls.append(url); }

private:
    void answerVisibleBox();
    QMessageBox::StandardButton answer_;
    QTimer poll_;
};

} // namespace mrl::test
