#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/TestBed.h"

namespace fs = std::filesystem;

namespace {

// Saves the bed's flight in a child process whose files may grow to at most
// limit bytes, as a full disk cuts a write short; the child's result and error
// come back.
bool saveWithFileSizeLimit(TestBed& bed, const std::string& path, rlim_t limit, std::string& error) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Ignored, the signal leaves the write to fail with EFBIG.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
        std::string why;
        bool ok = bed.sim().saveFlight(path, why);
        (void)!::write(pipeEnds[1], why.data(), why.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    error.clear();
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) throw std::runtime_error("the saving child did not exit");
    return WEXITSTATUS(status) == 0;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FlightSave, AWriteCutShortKeepsTheOldFlightWholeAndSaysWhy) {
    TestBed bed;
    bed.start().runFor(1);
    TempFolder out;
    const std::string path = out.path() + "/cut.flt";
    std::string error;
    ASSERT_TRUE(bed.sim().saveFlight(path, error)) << error;
    const std::string old = out.read("cut.flt");
    ASSERT_GT(old.size(), 2000u);

    bed.runFor(5);  // the clock and the systems move on: the next flight differs
    EXPECT_FALSE(saveWithFileSizeLimit(bed, path, old.size() / 2, error));
    EXPECT_EQ(error.rfind("cannot write flight file " + path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    const std::string kept = out.read("cut.flt");
    EXPECT_TRUE(kept == old) << "the old flight stays whole: " << kept.size() << " bytes of " << old.size();
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"cut.flt"}) << "nothing left beside it";

    // Unlimited, the same save replaces it.
    EXPECT_TRUE(saveWithFileSizeLimit(bed, path, RLIM_INFINITY, error)) << error;
    EXPECT_FALSE(out.read("cut.flt") == old);
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"cut.flt"});

    // A folder that is not there is named.
    EXPECT_FALSE(bed.sim().saveFlight(out.path() + "/none/x.flt", error));
    EXPECT_NE(error.find("no folder " + out.path() + "/none"), std::string::npos) << error;
}
