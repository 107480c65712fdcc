// A throw-away album folder: a temporary folder that the program's rules take for the
// folder of the running program file, with helpers to put files into it.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mrl::test {

// The user AsOrdinaryUser becomes when the tests run as root ("nobody").
inline constexpr uid_t kOrdinaryUserId = 65534;

class AlbumFolder {
public:
    AlbumFolder();
    ~AlbumFolder();
    AlbumFolder(const AlbumFolder&) = delete;
    AlbumFolder& operator=(const AlbumFolder&) = delete;

    // The folder, ending with "/".
    QString path() const;
    QString file(const QString& relative) const { return path() + relative; }

    // Writes bytes to a file below the folder, creating its folders.
    QString write(const QString& relative, const QByteArray& bytes) const;
    // A solid-colour picture; the extension chooses JPEG or BMP.
    QString writePicture(const QString& relative, int width, int height,
                         const QColor& color = Qt::gray) const;
    // The five skin bitmaps in "mrl/".
    void writeSkin() const;
    void makeFolder(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// An album list naming the photos `names` (below "pic", Latin names) in order, without
// captions.
QByteArray albumListOf(const QStringList& names);

// True when the tests run as root: only root may hand a file to another user.
bool runsAsRoot();

// As root, hands `path` to the ordinary user that AsOrdinaryUser becomes. As an ordinary
// user the file already is that user's own, so nothing needs to change.
void giveToOrdinaryUser(const QString& path);

// Drops root's privileges for its lifetime, so permission checks bite as they do for a
// user; does nothing when the tests already run as an ordinary user.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool switched_ = false;
};

} // namespace mrl::test
