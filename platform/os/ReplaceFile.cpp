/*
 * Writes the text to a fresh temporary beside the target, gives it the old file's mode or the
 * umask-filtered default, and renames it over the target only after a full write and close;
 * otherwise the temporary is unlinked and the failing step is reported.
 */
#include "platform/os/ReplaceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::os {

namespace {

bool failed(std::string* why, const std::string& step, int error) {
    if (why) *why = step + ": " + (error ? std::strerror(error) : "nothing was written");
    return false;
}

}  // namespace

bool replaceFile(const std::string& hostPath, const std::string& text, std::string* why) {
    std::size_t slash = hostPath.find_last_of('/');
    // Parent folder: "." for a bare name, "/" for a path like "/x", else everything before the
    // last slash.
    std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return failed(why, "no folder " + dir, errno);
    if (!S_ISDIR(st.st_mode)) return failed(why, dir + " is not a folder", ENOTDIR);

    mode_t mode = 0666;
    bool existed = ::stat(hostPath.c_str(), &st) == 0;
    if (existed) mode = st.st_mode & 07777;

    std::string tmp = hostPath + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return failed(why, "cannot create a file in " + dir, errno);
    int error = 0;
    std::string step;
    std::size_t done = 0;
    while (step.empty() && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // Interrupted before writing anything: try the same write again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write returning 0 sets no errno, so failed then reports that nothing was written.
            error = n < 0 ? errno : 0;
            step = "write cut short after " + std::to_string(done) + " of " + std::to_string(text.size()) + " bytes";
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (step.empty()) {
        if (!existed) {
            // The umask can be read only by setting it, so the old mask is restored at once.
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode &= ~mask;
        }
        ::fchmod(fd, mode);
    }
    // The descriptor is closed even after a failed write; its error counts only when nothing
    // failed earlier.
    if (::close(fd) != 0 && step.empty()) {
        error = errno;
        step = "cannot close the written file";
    }
    if (step.empty() && ::rename(tmp.c_str(), hostPath.c_str()) != 0) {
        error = errno;
        step = "cannot rename the written file over " + hostPath;
    }
    if (step.empty()) return true;
    ::unlink(tmp.c_str());
    return failed(why, step, error);
}

}  // namespace platform::os
