#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot = platform::os::simulatorRoot();
        char tmpl[] = "/tmp/pathstest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        platform::os::setSimulatorRoot(root);
        std::filesystem::create_directories(root + "/Kovrant/B737");
    }
    void TearDown() override {
        platform::os::setSimulatorRoot(savedRoot);
        std::filesystem::remove_all(root);
    }
    void touch(const std::string& relative) { std::ofstream(root + "/" + relative) << "x"; }
    // Makes a directory look long unchanged, so that its names are kept.
    void age(const std::string& relative, time_t seconds = 3600) {
        timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, 0), 0);
    }

    std::string savedRoot;
    std::string root;
};

// The names a folder's listing gave are reused only while the folder is
// unchanged: a file added or renamed afterwards is found by its new name.
TEST_F(Paths, ANameIsMatchedWithoutRegardToCaseAfterTheFolderChanges) {
    touch("Kovrant/B737/Alpha.ini");
    age("Kovrant");
    age("Kovrant/B737");
    EXPECT_EQ(platform::os::toHostPath("C:\\kovrant\\b737\\ALPHA.INI"), root + "/Kovrant/B737/Alpha.ini");
    EXPECT_EQ(platform::os::toHostPath("C:\\kovrant\\b737\\beta.ini"), root + "/Kovrant/B737/beta.ini");

    touch("Kovrant/B737/Beta.ini");
    EXPECT_EQ(platform::os::toHostPath("C:\\kovrant\\b737\\beta.ini"), root + "/Kovrant/B737/Beta.ini");
    std::filesystem::rename(root + "/Kovrant/B737/Alpha.ini", root + "/Kovrant/B737/ALPHA.Ini");
    EXPECT_EQ(platform::os::toHostPath("C:\\kovrant\\b737\\alpha.ini"), root + "/Kovrant/B737/ALPHA.Ini");

    // A folder put in place of another of the same name is read afresh.
    std::filesystem::remove_all(root + "/Kovrant/B737");
    std::filesystem::create_directories(root + "/Kovrant/b737");
    touch("Kovrant/b737/Gamma.ini");
    age("Kovrant", 7200);
    age("Kovrant/b737", 7200);
    EXPECT_EQ(platform::os::toHostPath("C:\\KOVRANT\\B737\\gamma.INI"), root + "/Kovrant/b737/Gamma.ini");
}

}  // namespace
