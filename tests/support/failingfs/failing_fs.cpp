// A file system for tests of media that fail: it passes everything through to a folder and,
// as a rules file says, fails chosen reads with EIO, makes files or folders vanish, delays
// reads, or fails writes.
//
// Usage: mrl_failing_fs SOURCE MOUNTPOINT RULES [fuse options...]
// It runs in the foreground until it is unmounted. RULES is read again whenever it changes
// (replace it with a rename to change the rules at one instant); a missing file means no
// rules. One rule a line, PATH relative to the mount's root ("." for the whole tree); a rule
// holds for PATH and everything below it:
//   eio PATH OFFSET      reads that reach byte OFFSET or later fail with EIO
//   vanish PATH          PATH is not there (ENOENT); reads of files open already fail (EIO)
//   delay PATH SECONDS   every read waits SECONDS first (released early when the rule goes)
//   failwrite PATH       writes, new files, renames and removals fail with EIO
// Files that are not executable are read without the kernel's cache, so that every read the
// program makes reaches the rules at its own offset; executables keep the cache, which their
// mapping needs.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rule {
    enum class Kind { Eio, Vanish, Delay, FailWrite } kind;
    std::string path;  // relative, without a leading "/"; "." is the whole tree
    double number = 0; // the offset of eio, the seconds of delay
};

int rootFolder = -1;
std::string rulesFile;

std::mutex rulesMutex;
std::vector<Rule> rules;
struct timespec rulesTime {};
ino_t rulesInode = 0;
off_t rulesSize = -1;

// The path the kernel gives ("/pic/a.jpg") as the source folder's entry ("pic/a.jpg"; "."
// for the root).
std::string relative(const char* path) {
    while (*path == '/')
        ++path;
    return *path == '\0' ? std::string(".") : std::string(path);
}

bool covers(const std::string& rulePath, const std::string& path) {
    if (rulePath == ".")
        return true;
    return path == rulePath ||
           (path.size() > rulePath.size() && path.compare(0, rulePath.size(), rulePath) == 0 &&
            path[rulePath.size()] == '/');
}

void reloadRulesIfChanged() {
    struct stat info {};
    const bool present = ::stat(rulesFile.c_str(), &info) == 0;
    const std::lock_guard lock(rulesMutex);
    if (!present) {
        rules.clear();
        rulesSize = -1;
        return;
    }
    if (info.st_ino == rulesInode && info.st_size == rulesSize &&
        info.st_mtim.tv_sec == rulesTime.tv_sec && info.st_mtim.tv_nsec == rulesTime.tv_nsec)
        return;
    rulesInode = info.st_ino;
    rulesSize = info.st_size;
    rulesTime = info.st_mtim;
    rules.clear();
    std::ifstream in(rulesFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, path;
        double number = 0;
        if (!(words >> kind >> path))
            continue;
        words >> number;
        while (path.size() > 1 && path.front() == '/')
            path.erase(0, 1);
        if (path == "/" || path.empty())
            path = ".";
        if (kind == "eio")
            rules.push_back({Rule::Kind::Eio, path, number});
        else if (kind == "vanish")
            rules.push_back({Rule::Kind::Vanish, path, 0});
        else if (kind == "delay")
            rules.push_back({Rule::Kind::Delay, path, number});
        else if (kind == "failwrite")
            rules.push_back({Rule::Kind::FailWrite, path, 0});
        else
            std::fprintf(stderr, "mrl_failing_fs: unknown rule '%s'\n", line.c_str());
    }
}

// The first rule of `kind` that covers `path`, as the rules stand now.
std::optional<Rule> ruleFor(Rule::Kind kind, const std::string& path) {
    reloadRulesIfChanged();
    const std::lock_guard lock(rulesMutex);
    for (const Rule& rule : rules)
        if (rule.kind == kind && covers(rule.path, path))
            return rule;
    return std::nullopt;
}

bool vanished(const std::string& path) {
    return path != "." && ruleFor(Rule::Kind::Vanish, path).has_value();
}

bool writesFail(const std::string& path) {
    return ruleFor(Rule::Kind::FailWrite, path).has_value();
}

// Waits as the delay rule for `path` says, in short steps, so that a test that takes the rule
// away (or unmounts) never waits for a long delay to run out.
// Each delay is told on the standard error, so that a test knows a read is held up now.
// False when the reading process was killed meanwhile: as a disc's driver gives up a read for
// a process that is ending, the read then ends at once (the kernel waits for our answer
// before the process can go).
bool delayRead(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    for (bool told = false;; told = true) {
        const std::optional<Rule> delay = ruleFor(Rule::Kind::Delay, path);
        if (!delay)
            return true;
        if (fuse_interrupted() != 0)
            return false;
        if (!told)
            std::fprintf(stderr, "mrl_failing_fs: delaying a read of %s\n", path.c_str());
        const auto due = start + std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::duration<double>(delay->number));
        const auto now = std::chrono::steady_clock::now();
        if (now >= due)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            due - now, std::chrono::milliseconds(50)));
    }
}

struct OpenFile {
    int fd;
    std::string path;
};

OpenFile* openFileOf(const fuse_file_info* info) {
    return reinterpret_cast<OpenFile*>(info->fh);
}

int errorOr(int result) {
    return result < 0 ? -errno : result;
}

void* onInit(fuse_conn_info*, fuse_config* config) {
    // Nothing is remembered by the kernel: every look-up and every attribute reaches the
    // rules as they are at that moment.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->hard_remove = 1;
    config->use_ino = 1;
    // Mounted through sudo for an ordinary user: the files are written as that user.
    if (::geteuid() == 0) {
        const char* gid = std::getenv("SUDO_GID");
        const char* uid = std::getenv("SUDO_UID");
        if (gid != nullptr && uid != nullptr && std::atoi(uid) != 0) {
            if (::setgid(static_cast<gid_t>(std::atoi(gid))) != 0 ||
                ::setuid(static_cast<uid_t>(std::atoi(uid))) != 0)
                std::perror("mrl_failing_fs: giving up root");
        }
    }
    return nullptr;
}

int onGetattr(const char* path, struct stat* info, fuse_file_info*) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    return errorOr(::fstatat(rootFolder, name.c_str(), info, AT_SYMLINK_NOFOLLOW));
}

int onReadlink(const char* path, char* buffer, size_t size) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    const ssize_t length = ::readlinkat(rootFolder, name.c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int onReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    const int fd = ::openat(rootFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return -errno;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string child = name == "." ? entry->d_name : name + "/" + entry->d_name;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            vanished(child))
            continue;
        struct stat info {};
        info.st_ino = entry->d_ino;
        info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &info, 0, fuse_fill_dir_flags{}) != 0)
            break;
    }
    ::closedir(folder);
    return 0;
}

int openWith(const char* path, fuse_file_info* info, int flags, mode_t mode) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    const bool writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    if (writing && writesFail(name))
        return -EIO;
    const int fd = ::openat(rootFolder, name.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    struct stat status {};
    ::fstat(fd, &status);
    info->direct_io = (status.st_mode & 0111) == 0;
    info->fh = reinterpret_cast<uint64_t>(new OpenFile{fd, name});
    return 0;
}

int onOpen(const char* path, fuse_file_info* info) {
    return openWith(path, info, info->flags & ~O_NOFOLLOW, 0);
}

int onCreate(const char* path, mode_t mode, fuse_file_info* info) {
    return openWith(path, info, info->flags | O_CREAT, mode);
}

int onRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const OpenFile* file = openFileOf(info);
    if (!delayRead(file->path))
        return -EINTR;
    if (vanished(file->path))
        return -EIO;
    if (const std::optional<Rule> eio = ruleFor(Rule::Kind::Eio, file->path);
        eio && static_cast<double>(offset) + static_cast<double>(size) > eio->number)
        return -EIO;
    return errorOr(static_cast<int>(::pread(file->fd, buffer, size, offset)));
}

int onWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const OpenFile* file = openFileOf(info);
    if (vanished(file->path) || writesFail(file->path))
        return -EIO;
    return errorOr(static_cast<int>(::pwrite(file->fd, buffer, size, offset)));
}

int onFlush(const char*, fuse_file_info* info) {
    const OpenFile* file = openFileOf(info);
    return vanished(file->path) ? -EIO : 0;
}

int onFsync(const char*, int dataOnly, fuse_file_info* info) {
    const OpenFile* file = openFileOf(info);
    if (vanished(file->path) || writesFail(file->path))
        return -EIO;
    return errorOr(dataOnly ? ::fdatasync(file->fd) : ::fsync(file->fd));
}

int onRelease(const char*, fuse_file_info* info) {
    OpenFile* file = openFileOf(info);
    ::close(file->fd);
    delete file;
    return 0;
}

// The changes to names and attributes: each refused under a vanished or failing path.
int changing(const char* path, int (*change)(const std::string&)) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    if (writesFail(name))
        return -EIO;
    return errorOr(change(name));
}

int onMkdir(const char* path, mode_t mode) {
    static thread_local mode_t wanted;
    wanted = mode;
    return changing(
        path, [](const std::string& name) { return ::mkdirat(rootFolder, name.c_str(), wanted); });
}

int onUnlink(const char* path) {
    return changing(
        path, [](const std::string& name) { return ::unlinkat(rootFolder, name.c_str(), 0); });
}

int onRmdir(const char* path) {
    return changing(path, [](const std::string& name) {
        return ::unlinkat(rootFolder, name.c_str(), AT_REMOVEDIR);
    });
}

int onRename(const char* from, const char* to, unsigned int flags) {
    const std::string source = relative(from), target = relative(to);
    if (vanished(source) || vanished(target))
        return -ENOENT;
    if (writesFail(source) || writesFail(target))
        return -EIO;
    if (flags != 0)
        return -EINVAL;
    return errorOr(::renameat(rootFolder, source.c_str(), rootFolder, target.c_str()));
}

int onChmod(const char* path, mode_t mode, fuse_file_info*) {
    static thread_local mode_t wanted;
    wanted = mode;
    return changing(path, [](const std::string& name) {
        return ::fchmodat(rootFolder, name.c_str(), wanted, 0);
    });
}

int onChown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
    static thread_local uid_t wantedUid;
    static thread_local gid_t wantedGid;
    wantedUid = uid;
    wantedGid = gid;
    return changing(path, [](const std::string& name) {
        return ::fchownat(rootFolder, name.c_str(), wantedUid, wantedGid, AT_SYMLINK_NOFOLLOW);
    });
}

int onTruncate(const char* path, off_t size, fuse_file_info* info) {
    if (info != nullptr) {
        const OpenFile* file = openFileOf(info);
        if (vanished(file->path) || writesFail(file->path))
            return -EIO;
        return errorOr(::ftruncate(file->fd, size));
    }
    static thread_local off_t wanted;
    wanted = size;
    return changing(path, [](const std::string& name) {
        const int fd = ::openat(rootFolder, name.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        const int result = ::ftruncate(fd, wanted);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return result;
    });
}

int onUtimens(const char* path, const struct timespec times[2], fuse_file_info*) {
    static thread_local struct timespec wanted[2];
    wanted[0] = times[0];
    wanted[1] = times[1];
    return changing(path, [](const std::string& name) {
        return ::utimensat(rootFolder, name.c_str(), wanted, AT_SYMLINK_NOFOLLOW);
    });
}

int onStatfs(const char* path, struct statvfs* info) {
    const std::string name = relative(path);
    if (vanished(name))
        return -ENOENT;
    return errorOr(::fstatvfs(rootFolder, info));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Usage: %s SOURCE MOUNTPOINT RULES [fuse options...]\n", argv[0]);
        return 2;
    }
    rootFolder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFolder < 0) {
        std::perror(argv[1]);
        return 2;
    }
    rulesFile = argv[3];
    if (rulesFile.front() != '/') { // the daemon's own working folder may change
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr)
            rulesFile = std::string(here) + "/" + rulesFile;
    }

    fuse_operations operations{};
    operations.init = onInit;
    operations.getattr = onGetattr;
    operations.readlink = onReadlink;
    operations.readdir = onReaddir;
    operations.open = onOpen;
    operations.create = onCreate;
    operations.read = onRead;
    operations.write = onWrite;
    operations.flush = onFlush;
    operations.fsync = onFsync;
    operations.release = onRelease;
    operations.mkdir = onMkdir;
    operations.unlink = onUnlink;
    operations.rmdir = onRmdir;
    operations.rename = onRename;
    operations.chmod = onChmod;
    operations.chown = onChown;
    operations.truncate = onTruncate;
    operations.utimens = onUtimens;
    operations.statfs = onStatfs;

    // fuse_main gets the mount point and the options, in the foreground.
    std::vector<char*> fuseArguments = {argv[0], argv[2], const_cast<char*>("-f")};
    for (int n = 4; n < argc; ++n)
        fuseArguments.push_back(argv[n]);
    return fuse_main(static_cast<int>(fuseArguments.size()), fuseArguments.data(), &operations,
                     nullptr);
}
