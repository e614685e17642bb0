/*
 * Maps a whole regular file read-only after turning its Windows-style path into a host path. The
 * view is unmapped on close or destruction.
 */
#include "platform/os/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/Paths.h"

namespace platform::os {

FileMapping::~FileMapping() { close(); }

bool FileMapping::open(const std::string& windowsPath) {
    // Any earlier view is dropped first, so a failed open leaves nothing mapped.
    close();
    int fd = ::open(toHostPath(windowsPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Empty files are refused because mmap of length zero fails. Directories and devices are
    // refused too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    // The view keeps the file's pages; the descriptor is no longer needed.
    ::close(fd);
    if (view == MAP_FAILED) return false;
    view_ = view;
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
}

void FileMapping::close() {
    if (view_) ::munmap(view_, size_);
    view_ = nullptr;
    size_ = 0;
}

}  // namespace platform::os
