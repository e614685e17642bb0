#include "host/NavDbBuild.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

bool readSqlFile(const std::string& path, SqlText& sql, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sql.name = path;
    sql.text = text.str();
    return true;
}

namespace {

// The file's data on the disk.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

bool buildNavDatabase(const std::vector<SqlText>& sql, const std::string& out, std::string& error) {
    namespace fs = std::filesystem;
    std::string aside = out + ".building";
    std::error_code ec;
    // The folders of the output are made; one that cannot be is named.
    const fs::path folder = fs::path(out).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        std::error_code again;  // create_directories' error, if any, is the one named
        if (!fs::is_directory(folder, again)) {
            error = "cannot make the folder " + folder.string() + " for " + out + ": " +
                    (ec ? ec.message() : std::string("something else stands there"));
            return false;
        }
    }
    fs::remove(aside, ec);
    fs::remove(aside + "-journal", ec);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot create " + aside + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // The file is new and renamed into place only once whole: a rollback
    // journal and a sync at every step would guard nothing the rename does
    // not (a failed build leaves the old database, and its own file goes).
    // Its data are synced once, before the rename.
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr,
                           nullptr) == SQLITE_OK;
    for (const SqlText& s : sql) {
        if (!ok) break;
        char* message = nullptr;
        if (sqlite3_exec(db, s.text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = s.name + ": " + (message ? message : sqlite3_errmsg(db));
            ok = false;
        }
        sqlite3_free(message);
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = std::string("cannot commit: ") + sqlite3_errmsg(db);
        ok = false;
    }
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        error = "cannot close " + aside;
        ok = false;
    }
    if (ok && !syncFile(aside)) {
        error = "cannot write " + aside + " to the disk";
        ok = false;
    }
    if (ok) {
        fs::rename(aside, out, ec);
        if (ec) {
            error = "cannot rename " + aside + " to " + out + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        fs::remove(aside, ec);
        fs::remove(aside + "-journal", ec);
    }
    return ok;
}

}  // namespace host
