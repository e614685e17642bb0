#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/gfx/DeviceContext.h"
#include "tests/support/TestBed.h"

// A bundled scenario run once through simhost for a test suite, and the
// pictures it wrote, read back.
class ScenarioPictures {
public:
    explicit ScenarioPictures(const std::string& scenario) {
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out_.path() + " " + SCENARIO_DIR + "/" +
                                    scenario + " > " + out_.path() + "/run.txt 2>&1";
        ran_ = std::system(command.c_str()) == 0;
    }
    bool ran() const { return ran_; }
    std::string log() const { return out_.read("run.txt"); }
    std::unique_ptr<platform::gfx::DeviceContext> picture(const std::string& name) const {
        auto dc = platform::gfx::DeviceContext::readPng(out_.path() + "/" + name);
        EXPECT_TRUE(dc && dc->valid()) << name;
        return dc;
    }

private:
    TempFolder out_;
    bool ran_ = false;
};

// A test suite over one scenario's pictures: the scenario (Suite::SCENARIO)
// runs once for the suite, and each test first checks that it ran.
template <class Suite>
class ScenarioPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run() = new ScenarioPictures(Suite::SCENARIO); }
    static void TearDownTestSuite() {
        delete run();
        run() = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(run()->ran()) << run()->log(); }
    static std::unique_ptr<platform::gfx::DeviceContext> picture(const std::string& name) {
        return run()->picture(name);
    }

private:
    static ScenarioPictures*& run() {
        static ScenarioPictures* scenario = nullptr;
        return scenario;
    }
};

// A pixel near a colour: each channel within the tolerance (anti-aliased edges).
inline bool closeTo(platform::gfx::ARGB a, platform::gfx::ARGB b, int tolerance = 40) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

inline int countNear(const platform::gfx::DeviceContext& dc, platform::gfx::ARGB color, int x0, int y0, int x1,
                     int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += closeTo(dc.pixel(x, y), color);
    return n;
}

// The README's pictures (docs/pictures) that a run no longer draws as they
// stand: each named with how many of its pixels differ, or that the run drew
// none of that name. Empty when every one matches pixel for pixel.
inline std::string stalePictures(const std::string& runFolder) {
    std::string stale;
    for (const auto& entry : std::filesystem::directory_iterator(PICTURES_DIR)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        const auto kept = platform::gfx::DeviceContext::readPng(entry.path().string());
        const auto drawn = platform::gfx::DeviceContext::readPng(runFolder + "/" + name);
        if (!drawn->valid()) {
            stale += name + ": not drawn by the run\n";
            continue;
        }
        if (!kept->valid() || kept->width() != drawn->width() || kept->height() != drawn->height()) {
            stale += name + ": not a picture of the display's size\n";
            continue;
        }
        long differing = 0;
        for (int y = 0; y < drawn->height(); ++y)
            for (int x = 0; x < drawn->width(); ++x) differing += kept->pixel(x, y) != drawn->pixel(x, y);
        if (differing) stale += name + ": " + std::to_string(differing) + " pixels differ\n";
    }
    return stale;
}
