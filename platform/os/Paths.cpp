#include "platform/os/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::os {

namespace {

std::string& rootStorage() {
    static std::string root = ".";
    return root;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A directory's names, read once and reused while the directory is unchanged:
// the module names its files in any case, and every open of a sound or ini
// would otherwise read the folders on its path again. A listing read within
// a moment of the directory's last change is not trusted, since a second
// change within the clock's grain would leave the time as it was.
struct Listing {
    timespec changed{};
    ino_t inode = 0;
    std::vector<std::string> names;
};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool settledBefore(const timespec& changed, const timespec& read) {
    constexpr long long SETTLED_NS = 20'000'000;
    const long long age = (long long)(read.tv_sec - changed.tv_sec) * 1'000'000'000LL + (read.tv_nsec - changed.tv_nsec);
    return age > SETTLED_NS;
}

// The directory entry that matches name without regard to case, or name itself.
std::string matchComponent(const std::string& dir, const std::string& name) {
    if (name == "." || name == ".." || exists(dir + "/" + name)) return name;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return name;
    auto match = [&](const std::vector<std::string>& names) {
        for (const std::string& entry : names)
            if (::strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
        return name;
    };

    static std::mutex lock;
    static std::unordered_map<std::string, Listing> listings;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = listings.find(dir);
        if (it != listings.end() && it->second.inode == st.st_ino && sameTime(it->second.changed, st.st_mtim))
            return match(it->second.names);
    }
    timespec read{};
    ::clock_gettime(CLOCK_REALTIME, &read);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return name;
    Listing listing;
    listing.changed = st.st_mtim;
    listing.inode = st.st_ino;
    while (dirent* e = ::readdir(d)) listing.names.emplace_back(e->d_name);
    ::closedir(d);
    std::string found = match(listing.names);
    if (settledBefore(st.st_mtim, read)) {
        std::lock_guard<std::mutex> guard(lock);
        // Folders come and go (a test's scratch roots): all are forgotten
        // once there are many.
        constexpr std::size_t MAX_LISTINGS = 256;
        if (listings.size() >= MAX_LISTINGS) listings.clear();
        listings[dir] = std::move(listing);
    }
    return found;
}

}  // namespace

void setSimulatorRoot(const std::string& dir) {
    std::string root = dir.empty() ? std::string(".") : dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    rootStorage() = root;
}

const std::string& simulatorRoot() { return rootStorage(); }

std::string executablePath() { return "C:\\fs9.exe"; }

void splitDriveAndFolder(const std::string& path, std::string& drive, std::string& folder) {
    size_t start = 0;
    drive.clear();
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        start = 2;
    }
    size_t lastSep = path.find_last_of("\\/");
    if (lastSep == std::string::npos || lastSep < start)
        folder.clear();
    else
        folder = path.substr(start, lastSep - start + 1);
}

std::string executableDriveAndFolder() {
    std::string drive, folder;
    splitDriveAndFolder(executablePath(), drive, folder);
    return drive + folder;
}

std::string toHostPath(const std::string& windowsPath) {
    std::string rest = windowsPath;
    if (rest.size() >= 2 && rest[1] == ':') rest = rest.substr(2);
    std::vector<std::string> parts;
    std::string cur;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    std::string path = simulatorRoot();
    for (const std::string& part : parts) {
        std::string component = matchComponent(path, part);
        path += '/';
        path += component;
    }
    return path;
}

bool fileExists(const std::string& windowsPath) {
    struct stat st;
    return ::stat(toHostPath(windowsPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const std::string& windowsPath) { return exists(toHostPath(windowsPath)); }

bool deleteFile(const std::string& windowsPath) { return ::unlink(toHostPath(windowsPath).c_str()) == 0; }

bool moveFileReplacing(const std::string& fromWindowsPath, const std::string& toWindowsPath) {
    const std::string to = toHostPath(toWindowsPath);
    // A folder in the way is never replaced (rename would take an empty one).
    struct stat st;
    if (::stat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return std::rename(toHostPath(fromWindowsPath).c_str(), to.c_str()) == 0;
}

std::FILE* openFile(const std::string& windowsPath, const char* mode) {
    return std::fopen(toHostPath(windowsPath).c_str(), mode);
}

}  // namespace platform::os
