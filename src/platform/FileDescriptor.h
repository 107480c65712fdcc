// An open file or folder of the operating system, closed when it goes out of scope.
#pragma once

#include <utility>

namespace mrl {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // False when closing reports an error: a write may not have reached the file.
    bool close();
    // Hands the descriptor over to whoever closes it from now on (a stdio stream, say).
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace mrl
