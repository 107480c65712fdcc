// The thumbnail cache: 30 x 30 bitmaps of the photos, one file per photo path and album, kept
// in a folder of the user's temporary folder that outlives the program run.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace mrl {

inline constexpr QSize kThumbnailSize{30, 30};

// TempDir + "mrl": the cache folder, without a trailing "/".
QString thumbnailCacheFolder();

// The thumbnail file of a photo, given the program folder and the temporary folder (both
// ending with "/"). Each album has a sub-folder of the cache, "album-" and a hash of its
// program folder's path; a photo below appDir + "pic/" keeps its place below it with its
// extension replaced by ".bmp" (appended when the name has none). Any other path, and one
// whose part below the photo folder holds "..", gets a name made from a hash of the whole path
// in the cache folder's sub-folder "outside": the same name for the same path, always inside.
QString thumbnailFileNameIn(const QString& photoPath, const QString& appDir,
                            const QString& tempDir);
// The same with the program's own folders.
QString ThumbnailFileName(const QString& photoPath);

// The sub-folder of the cache that holds one album's thumbnails of the photos in its photo
// folder (no trailing "/"): what the album may offer to delete without touching other albums'.
QString albumThumbnailFolderIn(const QString& appDir, const QString& tempDir);
QString albumThumbnailFolder();

// Creates the cache folder when missing, mode 0700. True only when it is then a real folder
// (not a symbolic link) of the current user that no one else can open. A folder the user owns
// with a wider mode is not used either: others may have put links or files in it.
bool prepareThumbnailCacheFolder(const QString& folder);

// The photo stretched to 30 x 30 without keeping proportions, with a smooth filter. JPEGs are
// decoded at a reduced DCT scale first, HEIF files from a thumbnail of their own when they carry
// one large enough. Throws AppError when the photo cannot be read.
QImage makeThumbnail(const QString& photoPath);

enum class ThumbnailState {
    Ready,         // the picture comes from the thumbnail file
    PhotoMissing,  // neither photo nor thumbnail file existed: a white thumbnail was written
    Undecodable,   // the photo could not be read: no file written, `picture` is null
    CacheUnusable, // the thumbnail could not be stored: `picture` is made but not cached
};

struct Thumbnail {
    ThumbnailState state = ThumbnailState::Ready;
    QImage picture;
    QString error; // the decoder's message for Undecodable
};

// Where a photo's thumbnail is kept. The program's folders are read once, on the calling
// thread, so that the work with the files can then run on any thread.
struct ThumbnailPlace {
    QString cacheFolder; // thumbnailCacheFolder()
    QString file;        // ThumbnailFileName(photo)
};
ThumbnailPlace thumbnailPlace(const QString& photoPath);

// The thumbnail file at `place` when it is a complete 30 x 30 bitmap that still shows the
// photo, otherwise a null image. Still showing it: the photo it was made from (the photo
// itself, or a.jpg for a.bmp when they share the file) has the size and modification time it
// had then; while the photo is missing, the file is used as it is. Only reads a small file and
// the photo's times (creating the cache folder when missing): cheap enough for a paint.
QImage readStoredThumbnail(const QString& photoPath, const ThumbnailPlace& place);

// The thumbnail of a photo for drawing its row: read from its file when that still shows the
// photo (see readStoredThumbnail), otherwise made and stored. A file that is not a complete
// 30 x 30 bitmap counts as missing. No symbolic link below the cache folder is followed, and a
// file is stored complete or not at all (see platform/AtomicReplace.h).
Thumbnail obtainThumbnail(const QString& photoPath);
// The same at a place computed before. Safe on any thread and for several calls at once, also
// for one photo: every call has its own decoder and writes its own new file.
Thumbnail obtainThumbnailAt(const QString& photoPath, const ThumbnailPlace& place);

} // namespace mrl
