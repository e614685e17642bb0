#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/LinkedModule.h"
#include "host/Module.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"

using host::linkedModule;

// A fresh simulator folder under /tmp, removed again at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the folder (slashes; directories are created).
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// The stand-in simulator with the module attached, and a small builder for
// starting states. Each bed has its own simulator folder.
class TestBed {
public:
    explicit TestBed(const host::ModuleHandle& module = linkedModule());
    ~TestBed();

    host::Simulator& sim() { return *sim_; }
    // The root object of the linked module (null for a loaded build or before init).
    Aircraft* aircraft() const;
    IAircraft* root() const { return sim_->aircraft(); }
    const TempFolder& folder() const { return folder_; }

    // Writes a preference into the module's preferences file before the first tick.
    TestBed& preference(const std::string& section, const std::string& key, const std::string& value);

    TestBed& start();
    TestBed& runFor(double seconds);
    // Frames of random length (20 to 200 ms), each followed by a timer call.
    TestBed& runUneven(double seconds, unsigned seed = 1);
    TestBed& frame(double seconds);
    TestBed& pause(bool on);

    std::vector<std::string> logLines() const;
    void detach();

private:
    TempFolder folder_;
    std::unique_ptr<host::Simulator> sim_;
    bool attached_ = false;
};
